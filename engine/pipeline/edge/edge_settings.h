// What the parameters say about a page's edge processing.
#pragma once

#include "engine/core/job/hs_ctrl.h"
#include "engine/pipeline/edge/geometric_edge_filter.h"

namespace tavo {

struct EdgeSettings {
  bool enabled = false;
  int32_t layerCount = 0;
  bool hasGeometricResolution = false;
  EdgeResolutions resolutions;
};

// Of a page that has not been checked; 0 when it has no image.
XY FirstImageResolution(const PageRecords& page);

// Runs at the start of every page, because it also turns the stored merge resolution of a stacked mode the same way
// round as the page's image.
EdgeSettings SettleEdgeSettings(CPRTInfoSet& params, const PageRecords& page);

}  // namespace tavo

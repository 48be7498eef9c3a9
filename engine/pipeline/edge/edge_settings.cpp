#include "engine/pipeline/edge/edge_settings.h"

#include <utility>

#include "engine/core/params/prt_info_set.h"

namespace tavo {
namespace {

XY ReadResolution(const CPRTInfoSet& params, Param x, Param y) { return {params.IntOr(x, 0), params.IntOr(y, 0)}; }

XY SettleMergeResolution(CPRTInfoSet& params, int32_t layerCount, XY image) {
  XY merge = ReadResolution(params, Param::MergedResX, Param::MergedResY);
  if (merge.x == 0 || merge.y == 0) return ReadResolution(params, Param::PrintResX, Param::PrintResY);
  if (layerCount > 1 && image.y < image.x && merge.x < merge.y) {
    std::swap(merge.x, merge.y);
    params.Overwrite(Param::MergedResX, merge.x);
    params.Overwrite(Param::MergedResY, merge.y);
  }
  return merge;
}

}  // namespace

XY FirstImageResolution(const PageRecords& page) {
  return page.images && page.imageCount > 0 ? XY{page.images[0].image_res_x, page.images[0].image_res_y} : XY{};
}

EdgeSettings SettleEdgeSettings(CPRTInfoSet& params, const PageRecords& page) {
  const int32_t layerCount = params.IntOr(Param::StackedLayers, 0);
  return {.enabled = params.IsOn(Param::GeometricEdgeSupported) && params.IsOn(Param::GeometricEdgeOn),
          .layerCount = layerCount,
          .hasGeometricResolution = params.Has(Param::GeometricResX) && params.Has(Param::GeometricResY),
          .resolutions = {.halftone = ReadResolution(params, Param::HalftoneResX, Param::HalftoneResY),
                          .geometric = ReadResolution(params, Param::GeometricResX, Param::GeometricResY),
                          .merge = SettleMergeResolution(params, layerCount, FirstImageResolution(page))}};
}

}  // namespace tavo

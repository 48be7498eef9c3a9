#pragma once

#include "engine/core/os/result.h"
#include "engine/pipeline/stages/working_band.h"

namespace tavo {

class ApiTraceLogger;

// What every job controller does first with a band: it checks the host's records and copies them into `band`, which
// comes empty. In skip mode the copy describes only the pixels and lines that are kept.
Result TakeBand(const Band& hostBand, const HSCtrl& job, ApiTraceLogger* logger, WorkingBand* band);

}  // namespace tavo

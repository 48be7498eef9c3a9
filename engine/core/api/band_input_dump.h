// Dumps of what a host hands in, while that category of diagnostics is on. They are written before the band is checked,
// so they leave out whatever cannot be what it claims.
#pragma once

#include "engine/core/api/engine_instance.h"

namespace tavo {

void DumpBandInput(EngineInstance& engine, const InterleavedBand& band);
void DumpBandInput(EngineInstance& engine, const PlanarBand& band);

}  // namespace tavo

// The tables of which a Printer is made, each for a given set of inks.
#pragma once

#include "sample/resources/printer.h"

namespace tavo::sample {

// The values of DotSizeMode.
enum : int32_t { kThreeDotSizes = 1, kOneDotSize = 2 };

std::vector<pmi::Param> Parameters(const Ints& inks);
pmi::Index PrintModeIndex(const Ints& inks);
commands::Groups CommandGroups();

// The same volumes twice: for the ink-amount module, and for the engine when it has none.
InkResourceWriter InkTables(const Ints& inks);
Ints DropletVolumes(const Ints& inks, int32_t bitsPerDot);

}  // namespace tavo::sample

// The screen tables that a printer which halftones by itself needs. Each of the module's handles gives its own as a
// list of records; the printer gets one list for all layers.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/os/result.h"

namespace tavo {

using ScreenList = std::span<const uint8_t>;

struct ScreenLists {
  ScreenList main;
  std::vector<ScreenList> layers;
  ScreenList second;          // of the handle for the second screen, when the page needs both
  bool mainIsSecond = false;  // the page needs the second screen alone, and the main handle was made for it
};

// The main list with the screen of every layer in place of its own. An empty main list gives an empty one.
// TAVO_ERR_PARAM when a list lacks its screen; a record that runs past the end of its list is the module's fault.
Result MergeScreens(const ScreenLists& lists, std::vector<uint8_t>* merged);

}  // namespace tavo

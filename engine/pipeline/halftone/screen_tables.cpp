/*
 * Joins the record lists of several handles into one, working on a copy of the main list.
 * FindRecords first locates the records and checks their lengths; then the layers' screens replace
 * the main one, and the first table of the second list is put in behind the main list's own.
 */
#include "engine/pipeline/halftone/screen_tables.h"

#include <algorithm>

#include "engine/core/os/byte_order.h"
#include "engine/pipeline/halftone/handle_table.h"

namespace tavo {
namespace {

constexpr uint32_t kTagEnd = 0;
constexpr uint32_t kTagFirstTable = 0x00001030;
constexpr uint8_t kSecondTableLowByte = 0x3A;
constexpr uint32_t kTagScreenInfo = 0x00040000;
constexpr uint32_t kTagScreen = 0x00040010;  // plus the layer

constexpr size_t kTagSize = 4;
constexpr size_t kHeaderSize = 8;
constexpr size_t kLayerCountAt = kHeaderSize + 4;  // in the screen information record
constexpr int32_t kMaxRecords = 255;

// The records that matter here, each with its header; empty when the list has none.
struct Records {
  ScreenList first;
  ScreenList info;
  ScreenList screen;
};

uint32_t TagOf(ScreenList record) { return LoadLittle<uint32_t>(record.data()); }

Result FindRecords(ScreenList list, Records* found) {
  for (int32_t count = 0; count < kMaxRecords && !list.empty(); ++count) {
    // Tested before the header size, because an end tag may stand alone in the last 4 bytes.
    if (list.size() >= kTagSize && TagOf(list) == kTagEnd) break;
    if (list.size() < kHeaderSize) return kErrModuleAnswer;
    const uint32_t length = LoadLittle<uint32_t>(list.data() + kTagSize);
    // The header is subtracted on the right, where it cannot wrap, instead of being added to a
    // length that the module chose.
    if (length > list.size() - kHeaderSize) return kErrModuleAnswer;

    const ScreenList record = list.first(kHeaderSize + length);
    if (count == 0) found->first = record;
    // When a tag occurs more than once, the last record counts.
    if (TagOf(record) == kTagScreenInfo) found->info = record;
    if (TagOf(record) == kTagScreen) found->screen = record;
    list = list.subspan(record.size());
  }
  return TAVO_OK;
}

// Returns where the bytes begin in the list.
size_t Append(std::vector<uint8_t>& list, ScreenList bytes) {
  list.insert(list.end(), bytes.begin(), bytes.end());
  return list.size() - bytes.size();
}

}  // namespace

Result MergeScreens(const ScreenLists& lists, std::vector<uint8_t>* merged) {
  // Stays empty on failure, since the result is built aside and moved in at the end.
  merged->clear();
  if (lists.main.empty()) return TAVO_OK;
  Records main;
  Records second;
  TAVO_TRY(FindRecords(lists.main, &main));
  TAVO_TRY(FindRecords(lists.second, &second));
  if (main.screen.empty()) return TAVO_ERR_PARAM;

  std::vector<uint8_t> screens;
  size_t statedSize = lists.main.size() + second.first.size();
  for (uint32_t layer = 0; layer < lists.layers.size(); ++layer) {
    Records records;
    TAVO_TRY(FindRecords(lists.layers[layer], &records));
    if (records.screen.empty()) return TAVO_ERR_PARAM;
    const size_t at = Append(screens, records.screen);
    // Each screen gets the tag of its layer, whatever its own list said: layer 2 becomes
    // 0x00040012.
    StoreLittle(&screens[at], kTagScreen + layer);
    // With a main list of 500 bytes, a second table of 40 and layer screens of 100, 120 and 110,
    // this comes to 770. If the main screen had 130 bytes, the real list has 740 and is padded
    // with 30 zeros.
    if (layer > 0) statedSize += records.screen.size();
  }

  std::vector<uint8_t> list(lists.main.begin(), lists.main.end());
  // Turns a record of the main list into its place in the copy, which holds only until the copy
  // changes size.
  const auto within = [&](ScreenList record) { return list.begin() + (record.data() - lists.main.data()); };
  if (main.info.size() > kLayerCountAt) within(main.info)[kLayerCountAt] = static_cast<uint8_t>(lists.layers.size());
  const auto screenAt = list.erase(within(main.screen), within(main.screen) + std::ssize(main.screen));
  list.insert(screenAt, screens.begin(), screens.end());

  // The first table lies ahead of the screens, so replacing them has not moved it.
  if (TagOf(main.first) == kTagFirstTable && !second.first.empty()) {
    *list.insert(list.begin() + std::ssize(main.first), second.first.begin(), second.first.end()) = kSecondTableLowByte;
  } else if (TagOf(main.first) == kTagFirstTable && lists.mainIsSecond) {
    // Tags are little-endian, so the first byte is the low one and 0x1030 becomes 0x103A.
    list.front() = kSecondTableLowByte;
  }

  // The length that printers are told counts the main list's screen for layer 0, even where that layer's is shorter.
  list.resize(std::max(list.size(), statedSize));
  *merged = std::move(list);
  return TAVO_OK;
}

}  // namespace tavo

#include "sample/halftone/print_mode.h"

#include <algorithm>
#include <stdexcept>

#include "sample/halftone/settings.h"

namespace sample::halftone {
namespace {

constexpr int32_t kLinearCurve = 100;
constexpr int32_t kMaxStackedLines = 2;
constexpr int32_t kMaxProcessLine = 64;
constexpr int32_t kMaxRowsPerLine = 8;
constexpr int64_t kMaxWidth = 1 << 20;

std::vector<int32_t> ReadList(const HtInitRecord& record, int32_t id) {
  const void* values = nullptr;
  int32_t elementSize = 0;
  int32_t type = 0;
  const int32_t count = record.get_param(record.get_context, id, &values, &elementSize, &type);
  if (count <= 0 || (type != TAVO_TYPE_SINT32 && type != TAVO_TYPE_SINT32_ARRAY)) return {};
  const auto* first = static_cast<const int32_t*>(values);
  return {first, first + count};
}

int32_t Read(const HtInitRecord& record, int32_t id, int32_t fallback) {
  const std::vector<int32_t> values = ReadList(record, id);
  return values.empty() ? fallback : values.front();
}

void Require(bool condition, const char* complaint) {
  if (!condition) throw std::invalid_argument(complaint);
}

}  // namespace

PrintMode::PrintMode(const HtInitRecord& record)
    : stacked(record.stacked_order != 0),
      makesDots(record.mode == HTIF_MODE_HALFTONE),
      bitsPerDot(Read(record, kParamBitsPerDot, 0)),
      processLine(Read(record, kParamProcessLine, 1)),
      rowsPerLine(makesDots ? Read(record, kParamRowsPerLine, 1) : 1),
      inkSet(ReadList(record, kParamInkSet)),
      curveA(ReadList(record, kParamCurveA)),
      curveB(ReadList(record, kParamCurveB)) {
  Require(bitsPerDot == 1 || bitsPerDot == 2, "a dot has 1 or 2 bits");
  Require(processLine >= 1 && processLine <= kMaxProcessLine, "the process line is out of range");
  Require(rowsPerLine >= 1 && rowsPerLine <= kMaxRowsPerLine, "the rows per line are out of range");
  if (stacked) processLine = std::min(processLine, kMaxStackedLines);

  std::erase_if(inkSet, [](int32_t ink) { return ink < 0; });
  Require(inkSet.size() <= TAVO_INK_NUM_MAX, "the ink set is too large");
  for (const int32_t ink : inkSet) codeBytes.push_back(static_cast<uint8_t>(ink - TAVO_CODE_INK_FIRST));
  curveA.resize(inkSet.size(), kLinearCurve);
  curveB.resize(inkSet.size(), kLinearCurve);

  const CONV_INFO& conv = (stacked ? record.images_or_convs : record.convs_or_image_num).convs[record.conv_index];
  const IMAGE_INFO& image = (stacked ? record.image_num_or_images : record.images_or_convs).images[conv.image_index];
  convInks.assign(conv.p_out_ink_code, conv.p_out_ink_code + conv.out_ink_num);
  channels.assign(image.p_data_ch_code, image.p_data_ch_code + image.data_ch_num);
  dataType = image.data_type;
  pixelBytes = image.bytes_for_next_pixel;
  imageResX = image.image_res_x;

  outputResX = stacked ? Read(record, kParamPrintResX, 0) : makesDots ? Read(record, kParamHalftoneResX, 0) : imageResX;
  const int64_t dots = int64_t{image.image_size_x} * outputResX / imageResX;
  Require(dots >= 1 && dots <= kMaxWidth, "the page width is out of range");
  width = static_cast<int32_t>(dots);
}

int32_t PrintMode::ChannelOf(int32_t ink) const {
  if (dataType == TAVO_DATA_CMYK) return ink >= kCyan && ink <= kBlack ? ink - kCyan : -1;
  const auto found = std::ranges::find(channels, ink);
  return found == channels.end() ? -1 : static_cast<int32_t>(found - channels.begin());
}

}  // namespace sample::halftone

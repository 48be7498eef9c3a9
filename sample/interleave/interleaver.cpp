/*
 * Collects raster lines into printer commands, one for each head pass, and writes them through the
 * engine's output callback. StartPage comes first, because it sets the callback, inks, layer place
 * and pass height that the rest relies on. AddLines extends the last held pass or opens another,
 * and Flush empties the queue when a pass reaches its last line. The line number after the latest
 * one is remembered, both to spot gaps and to number the pages of a banner.
 */
#include "sample/interleave/interleaver.h"

#include <cstdio>
#include <cstring>

namespace sample::interleave {
namespace {

// The engine's parameters that the module reads, and its own.
constexpr int32_t kParamBannerMode = 777;
constexpr int32_t kParamStackedLayers = 1610;
constexpr int32_t kParamSplitLayers = 1645;
constexpr int32_t kParamOutputWidth = 2341;
constexpr int32_t kParamPassHeight = 1792;

constexpr int32_t kColorBaseMode = 2;

constexpr uint8_t kEsc = 0x1B;
// Two command bytes, four place bytes and the four-byte top come before it, so it depends on the
// order in NewPass.
constexpr size_t kLineCountOffset = 10;  // in a pass

// 0 for a parameter that has no such number.
int32_t ReadNumber(const LsInitRecord& record, int32_t id) {
  const void* values = nullptr;
  int32_t size = 0;
  int32_t type = 0;
  int32_t number = 0;
  if (record.get_param(record.get_context, id, &values, &size, &type) > 0 && size == sizeof number) {
    std::memcpy(&number, values, sizeof number);
  }
  return number;
}

TAVO_RESULT Refuse(const LsInitRecord& record, const char* reason) {
  std::snprintf(record.message, record.message_size, "%s\n", reason);
  return TAVO_ERR_PARAM_NOT_SUPPORT;
}

void StoreNumber(uint8_t* at, int32_t number) {
  // Lowest byte first, whatever the host's own order: 300 is stored as 2C 01 00 00.
  for (size_t i = 0; i < sizeof number; ++i) at[i] = static_cast<uint8_t>(number >> 8 * i);
}

void AppendNumber(std::vector<uint8_t>& bytes, int32_t number) {
  bytes.resize(bytes.size() + sizeof number);
  StoreNumber(&bytes[bytes.size() - sizeof number], number);
}

}  // namespace

// `layer` counts from 0 and must be below the layer count. Four layers go round a two-by-two cell,
// so successive ones are neighbours. A count such as 3 gives null, which StartPage refuses.
const Interleaver::Place* Interleaver::FindPlace(int32_t layerCount, int32_t layer) {
  static constexpr Place kOne[] = {{1, 1, 0, 0}};
  static constexpr Place kTwo[] = {{1, 2, 0, 0}, {1, 2, 0, 1}};
  static constexpr Place kFour[] = {{2, 2, 0, 0}, {2, 2, 1, 0}, {2, 2, 1, 1}, {2, 2, 0, 1}};
  switch (layerCount) {
    case 0:
    case 1:
      return &kOne[layer];
    case 2:
      return &kTwo[layer];
    case 4:
      return &kFour[layer];
    default:
      return nullptr;
  }
}

TAVO_RESULT Interleaver::StartPage(LsInitRecord& record) {
  const int32_t splitLayers = ReadNumber(record, kParamSplitLayers);
  const int32_t stackedLayers = ReadNumber(record, kParamStackedLayers);
  const int32_t passHeight = ReadNumber(record, kParamPassHeight);
  // A split count takes precedence over a stacked one. Instances count from 1, so instance 3 is
  // layer 2, while 0 also means the first layer.
  const Place* place =
      FindPlace(splitLayers != 0 ? splitLayers : stackedLayers, record.instance > 0 ? record.instance - 1 : 0);
  if (!place) return Refuse(record, "The head prints one, two or four layers");
  // AddLines divides by the height, and ReadNumber gives 0 when the parameter is missing.
  if (passHeight < 1) return Refuse(record, "The print mode has no pass height");
  // Such a page is ejected without a closing step, and its last pass would come too late.
  if (ReadNumber(record, kParamBannerMode) == kColorBaseMode && !record.repeat_mode) {
    return Refuse(record, "The head does not print in colour-base mode");
  }

  // Members change only from here on, so a refused page leaves them as they were.
  output_ = record.output;
  outputContext_ = record.output_context;
  inks_.assign(record.ink_codes, record.ink_codes + record.ink_num);
  place_ = *place;
  record.pass_height = passHeight_ = passHeight;
  // In a banner the lines' numbers run on from page to page, except for stacked layers.
  pageTop_ = stackedLayers > 0 ? end_ : 0;

  // A split shares the page's dots out among the layers, while each stacked layer is a whole page.
  Bytes command = {kEsc, 'W'};
  // With an output width of 1000, four stacked layers give 2000, while four split layers keep
  // 1000.
  AppendNumber(command, ReadNumber(record, kParamOutputWidth) * (splitLayers != 0 ? 1 : place_.columns));
  return Write(command);
}

// It writes only on reaching the end of a pass, since the engine drops what a layer writes in other steps.
TAVO_RESULT Interleaver::AddLines(const LsStepRecord& step) {
  // AddLine divides by the plane count and NewPass by the number of inks, so neither may be 0.
  if (step.plane_num < 1 || inks_.empty()) return TAVO_OK;
  for (int32_t index = 0; index < step.line_num; ++index) {
    AddLine(step, index);
    if ((step.first_line + index + 1) % passHeight_ != 0) continue;
    if (const TAVO_RESULT result = Flush(); result != TAVO_OK) return result;
  }
  return TAVO_OK;
}

void Interleaver::AddLine(const LsStepRecord& step, int32_t index) {
  const int32_t lineInPass = (step.first_line + index) % passHeight_;
  const int32_t y = pageTop_ + step.first_line + index;
  const int32_t lineBytes = step.row_bytes / step.plane_num;
  const bool continuesPass = !held_.empty() && lineInPass > 0 && y == end_ &&
                             held_.back().planeCount == step.plane_num && held_.back().lineBytes == lineBytes;
  if (!continuesPass) held_.push_back(NewPass(y, step.plane_num, lineBytes, passHeight_ - lineInPass));

  Pass& pass = held_.back();
  for (int32_t plane = 0; plane < step.plane_num; ++plane) {
    const uint8_t* dots = step.data + ptrdiff_t{plane} * step.plane_bytes + ptrdiff_t{index} * lineBytes;
    pass.command.insert(pass.command.end(), dots, dots + lineBytes);
  }
  // The count is renewed with every line, so a held pass is complete whenever Flush comes.
  StoreNumber(&pass.command[kLineCountOffset], ++pass.lineCount);
  end_ = y + 1;
}

Interleaver::Pass Interleaver::NewPass(int32_t top, int32_t planeCount, int32_t lineBytes, int32_t room) const {
  Bytes command = {kEsc, 'i', place_.columns, place_.rows, place_.column, place_.row};
  for (const int32_t number : {top, 0, lineBytes}) AppendNumber(command, number);
  command.push_back(static_cast<uint8_t>(planeCount));
  // Inks repeat when there are more planes: with four inks, plane 5 uses ink 1.
  for (int32_t plane = 0; plane < planeCount; ++plane) AppendNumber(command, inks_[plane % inks_.size()]);
  command.reserve(command.size() + static_cast<size_t>(room) * planeCount * lineBytes);
  return {0, planeCount, lineBytes, std::move(command)};
}

TAVO_RESULT Interleaver::Flush() {
  // A pass is dropped only once it is written, so after a failure it stays at the front.
  for (; !held_.empty(); held_.pop_front()) {
    if (const TAVO_RESULT result = Write(held_.front().command); result != TAVO_OK) return result;
  }
  return TAVO_OK;
}

TAVO_RESULT Interleaver::Close() {
  // Stacked layers take their next page's top from this, so the numbering starts again at 0.
  end_ = 0;
  return Flush();
}

TAVO_RESULT Interleaver::Write(const Bytes& command) const {
  const bool taken = output_(outputContext_, command.data(), static_cast<int32_t>(command.size())) != 0;
  return taken ? TAVO_OK : TAVO_ERR_OUTPUT;
}

}  // namespace sample::interleave

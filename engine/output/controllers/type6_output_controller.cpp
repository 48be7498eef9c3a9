/*
 * Turns halftoned bands into little-endian records: a header that names the ink of a line, then
 * bit planes for the dots it has. A band passes through up to two merges, first of the head's
 * groups and then of the stacked layers, with the dots counted in between, before its lines are
 * written. MeasurePage publishes the output size that merging or splitting layers leads to, and
 * FinishPage fills the page with blank lines down to that height. The merge buffers are reused
 * from band to band and given back in EndJob.
 */
#include "engine/output/controllers/type6_output_controller.h"

#include <array>
#include <cstring>
#include <vector>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"
#include "engine/core/os/text.h"
#include "engine/output/controllers/bit_planes.h"
#include "engine/output/raster/layer_merge.h"

namespace tavo {
namespace {

// A record is its type, a length and its data.
enum class Record : uint32_t { LineHeader = 0x101, Dots = 0x201, HighBits = 0x401, LowBits = 0x402 };
constexpr int32_t kWordSize = sizeof(uint32_t);
constexpr int32_t kRecordHeadWords = 2;
constexpr int32_t kInkIdSize = 4;
// Dots of two bits are split into a plane of high bits and one of low bits, so a line needs at
// most two dot records.
constexpr int32_t kMaxBitPlanes = 2;

// Returns where the data go. A line header's length is in bytes, that of a bit plane in words.
uint8_t* StartRecord(uint8_t* at, Record type, int32_t length) { return StoreLittle(StoreLittle(at, type), length); }

// How many times finer the merged layers are than each of them.
std::optional<int32_t> MergeRatio(const CPRTInfoSet& params, Param mergedResolution, Param printResolution) {
  // For example, 1200 merged over 600 printed gives 2. A missing merged resolution gives no ratio,
  // which the callers treat as an error.
  const auto merged = params.Int(mergedResolution);
  return merged ? Rescale(*merged, 1, params.IntOr(printResolution, 0)) : std::nullopt;
}

}  // namespace

Result Type6OutputController::StartJob() {
  // Comes before the base starts the job, so that the name is in the parameters by then.
  TAVO_TRY(PublishJobName());
  return OutputController::StartJob();
}

Result Type6OutputController::EndJob() {
  merged_.Release();
  groupPlanes_.Release();
  // Its descriptors point into groupPlanes_, so they must not outlive that buffer.
  groupsMerged_ = {};
  return OutputController::EndJob();
}

Result Type6OutputController::PublishJobName() {
  const auto name = Params().Text(Param::JobName);
  // Both parameters are optional together: without a name, or a place for its length, the job goes
  // on unnamed.
  if (!name || !Params().Has(Param::JobNameLength)) return TAVO_OK;

  std::vector<uint16_t> units;
  OsUtf8ToUtf16(*name, units);
  std::vector<uint8_t> bytes(units.size() * sizeof(uint16_t));
  uint8_t* next = bytes.data();
  // Stored byte by byte in little-endian order, whatever the host's own order is: the letter A
  // becomes 41 00 in hexadecimal.
  for (const uint16_t unit : units) next = StoreLittle(next, unit);

  TAVO_TRY(IgnoreRefusal(Params().WriteBytes(Param::JobNameUtf16, bytes)));
  // The length is in UTF-16 units, not bytes: a name of five ASCII letters has 10 bytes and length
  // 5.
  Params().Overwrite(Param::JobNameLength, CountOf(units));
  return TAVO_OK;
}

Result Type6OutputController::MeasurePage() {
  const CPRTInfoSet& params = Params();
  // Stacked layers take precedence over split ones if both parameters are set.
  if (params.IntOr(Param::StackedLayers, 0) > 0) {
    const auto ratioX = MergeRatio(params, Param::MergedResX, Param::PrintResX);
    const auto ratioY = MergeRatio(params, Param::MergedResY, Param::PrintResY);
    TAVO_REQUIRE(ratioX && ratioY && params.Has(Param::BitsPerColor), TAVO_ERR_UNKNOWN);
    // The size is worked out at the print resolution and then multiplied: 3000 pixels at 300,
    // printed at 600 with a ratio of 2, give 6000 * 2 = 12000.
    return PublishOutputSize(params.Int(Param::PrintResX), params.Int(Param::PrintResY), *ratioX, *ratioY);
  }
  if (params.IntOr(Param::SplitLayers, 0) > 0) {
    TAVO_REQUIRE(params.Has(Param::PrintResX) && params.Has(Param::PrintResY), TAVO_ERR_UNKNOWN);
    // Split layers are measured at the halftone resolution and are not made finer, hence the
    // ratios of 1.
    return PublishOutputSize(params.Int(Param::HalftoneResX), params.Int(Param::HalftoneResY), 1, 1);
  }
  return TAVO_OK;  // the size at the print resolution is there already
}

Result Type6OutputController::PublishOutputSize(std::optional<int32_t> resolutionX, std::optional<int32_t> resolutionY,
                                                int32_t ratioX, int32_t ratioY) {
  TAVO_REQUIRE(resolutionX && resolutionY, TAVO_ERR_UNKNOWN);
  const IMAGE_INFO& image = FirstImage();
  // The -1 stands for a failed rescale and makes CheckedSize fail too, so one check covers that
  // and an overflowing product.
  const auto width = CheckedSize({Rescale(image.image_size_x, *resolutionX, image.image_res_x).value_or(-1), ratioX});
  const auto height = CheckedSize({Rescale(image.image_size_y, *resolutionY, image.image_res_y).value_or(-1), ratioY});
  TAVO_REQUIRE(width && height, TAVO_ERR_PARAM_OUTRANGE);
  // Written only when both sizes are valid, so a failure never leaves a new width beside an old
  // height.
  Params().WriteInt(Param::OutputWidth, *width);
  Params().WriteInt(Param::OutputHeight, *height);
  return TAVO_OK;
}

Result Type6OutputController::BandOut(const HalftoneOutput& given, const InkOrder& inks, bool last) {
  // The first layer decides for the whole band. A single group is used where it lies, without a
  // copy.
  const bool severalGroups = !given.layers.empty() && given.layers.front().groupDescs.size() > 1;
  if (severalGroups) TAVO_TRY(MergeGroups(given));
  const HalftoneOutput& band = severalGroups ? groupsMerged_ : given;
  // Counting sits between the two merges: a dot that two groups share counts once, but one in two
  // layers counts for each of them. It must also precede the next line, since dots are counted
  // even without command output.
  TAVO_TRY(OutputController::BandOut(band, inks, last));
  if (!IsCommandOutputOn()) return TAVO_OK;
  const std::vector<int32_t> outputInks = Params().Ints(Param::OutputInks);
  TAVO_REQUIRE(!outputInks.empty(), TAVO_ERR_UNKNOWN);

  HtPlaneDesc planes = band.layers.front().groupDescs.front();
  // The line numbers are replaced by those in the page, which the stream's blank lines are
  // reckoned from.
  planes.first_line = band.FirstLineInPage();
  planes.line_num = band.lineCount;
  if (PrintedLayers(band).size() > 1) TAVO_TRY(MergeLayers(band, planes));
  TAVO_TRY(PutEndMarker());
  return WriteLines(planes, outputInks);
}

// The stream has one line of each ink for the whole head, so the dots of its parts are ORed, and counted as sent.
// Every group is laid out as the first one, with inks that the first one has. The page's groups are not merged before
// halftoning, as for type 7, since each group takes its inks from its own conversions only.
Result Type6OutputController::MergeGroups(const HalftoneOutput& band) {
  const HtPlaneDesc& first = band.layers.front().groupDescs.front();
  const int32_t lineBytes = InkLineBytes(first);
  // The merged planes lie close together: 64 lines of 100 bytes make a plane of 6400 bytes, and
  // four inks a layer of 25,600.
  const auto planeBytes = CheckedSize({first.line_num, lineBytes});
  const auto layerBytes = CheckedSize({first.ink_num, planeBytes.value_or(-1)});
  const std::span<const HalftoneLayer> layers = PrintedLayers(band);
  TAVO_REQUIRE(layerBytes, TAVO_ERR_PARAM);
  // Zeroed for each band, because the groups are ORed in and dots of the band before would
  // otherwise show through.
  TAVO_REQUIRE(groupPlanes_.ReserveZeroed(CheckedSize({CountOf(layers), *layerBytes})), TAVO_ERR_MEMORY);

  groupsMerged_.firstLine = band.firstLine;
  groupsMerged_.lineCount = band.lineCount;
  groupsMerged_.pageTop = band.pageTop;
  // Keeps as many layers as the given band, though only the printed ones are filled below.
  groupsMerged_.layers.assign(band.layers.size(), HalftoneLayer());
  for (int32_t layer = 0; layer < CountOf(layers); ++layer) {
    HtPlaneDesc merged = first;
    // The offset is widened before it is multiplied, so many large layers do not overflow 32 bits.
    merged.buffer = groupPlanes_.Data() + ptrdiff_t{layer} * *layerBytes;
    merged.plane_bytes = *planeBytes;
    for (const HtPlaneDesc& group : layers[layer].groupDescs) {
      // Each plane is ORed as one run of bytes, which is right only if lines and line lengths
      // agree with the first group.
      TAVO_REQUIRE(group.line_num == first.line_num && InkLineBytes(group) == lineBytes, TAVO_ERR_PARAM);
      // A null buffer is accepted only where nothing would be read from it.
      TAVO_REQUIRE(*planeBytes == 0 || InksOf(group).empty() || group.buffer, TAVO_ERR_PARAM);
      for (int32_t plane = 0; plane < CountOf(InksOf(group)); ++plane) {
        // Planes are matched by ink, not by position: if the first group has inks {5, 9} and this
        // one only {9}, its plane 0 goes to plane 1.
        const int32_t to = FindInkIndex(InksOf(first), InksOf(group)[plane]);
        TAVO_REQUIRE(to >= 0, TAVO_ERR_PARAM);
        OsMemOr(InkLine(merged, to, 0), InkLine(group, plane, 0), *planeBytes);
      }
    }
    groupsMerged_.layers[layer].groupDescs = {merged};
  }
  return TAVO_OK;
}

// `planes` describes the first layer, and afterwards the merged band.
Result Type6OutputController::MergeLayers(const HalftoneOutput& band, HtPlaneDesc& planes) {
  const CPRTInfoSet& params = Params();
  const auto bitsPerDot = params.Int(Param::BitsPerColor);
  const auto ratioX = MergeRatio(params, Param::MergedResX, Param::PrintResX);
  const auto ratioY = MergeRatio(params, Param::MergedResY, Param::PrintResY);
  const auto width = Rescale(FirstImage().image_size_x, params.IntOr(Param::PrintResX, 0), FirstImage().image_res_x);
  // Added in 64 bits, so that a band near the end of the range fails the check below instead of
  // wrapping round.
  const auto bottom = ToInt32(int64_t{planes.first_line} + planes.line_num);
  TAVO_REQUIRE(bitsPerDot && ratioX && ratioY && width && bottom && params.Has(Param::OutputWidth), TAVO_ERR_UNKNOWN);

  std::vector<const uint8_t*> layers;
  // The first group stands for its layer; where there were several, MergeGroups has already made
  // them one.
  for (const HalftoneLayer& layer : PrintedLayers(band)) layers.push_back(layer.groupDescs.front().buffer);
  const PlaneLayout from{
      {0, planes.first_line, *width, *bottom}, planes.ink_num, *bitsPerDot, InkLineBytes(planes), planes.plane_bytes};
  PlaneLayout to;
  TAVO_TRY(LayerMerge(layers, from, *ratioX, *ratioY, merged_, &to));

  // From here on the descriptor points into merged_, so it is valid only until the next merge or
  // EndJob.
  planes.buffer = merged_.Data();
  planes.first_line = to.rect.top;
  planes.line_num = Height(to.rect);
  // A row covers one line of all the planes: four planes of 200 bytes give 800.
  planes.row_bytes = to.planeCount * to.lineBytes;
  planes.plane_bytes = to.planeBytes;
  return TAVO_OK;
}

Result Type6OutputController::WriteLines(const HtPlaneDesc& planes, std::span<const int32_t> inks) {
  ReadInkIds();
  // WriteEntry looks up ids by position without a check of its own, so there has to be one for
  // each ink.
  TAVO_REQUIRE(InkIdCount() >= CountOf(inks), TAVO_ERR_UNKNOWN);
  TAVO_REQUIRE(InksOf(planes).empty() || (planes.buffer && InkLineBytes(planes) > 0), TAVO_ERR_PARAM);
  oneBitDots_ = Params().Int(Param::BitsPerColor) == 1;
  // Sized for one bit per dot, the larger case, since at two bits each plane holds only half of
  // the line's bits. A plane of 25 words reserves 2 * (2 + 25) * 4 = 216 bytes.
  const int32_t recordWords = kRecordHeadWords + BitPlaneWords(InkLineBytes(planes), 1);
  TAVO_REQUIRE(records_.Reserve(CheckedSize({kMaxBitPlanes, recordWords, kWordSize})), TAVO_ERR_MEMORY);

  // The gap since the last line written has to be filled first, because the records carry no line
  // number.
  TAVO_TRY(WriteBlankLines(planes.first_line, CountOf(inks)));
  return WriteDotLines(planes, planes.first_line, planes.line_num, inks);
}

Result Type6OutputController::WriteEntry(int32_t position, std::span<const uint8_t> dots) {
  std::array<uint8_t, kRecordHeadWords * kWordSize + kInkIdSize> header;
  // The header is 12 bytes: type, length and the ink's id. Its length field is 4, the id's size in
  // bytes.
  std::memcpy(StartRecord(header.data(), Record::LineHeader, kInkIdSize), &inkIds_[position * kInkIdSize], kInkIdSize);
  TAVO_TRY(Sink().Send(header));
  // Without dots the header stands alone, which is how a blank line is sent.
  if (dots.empty()) return TAVO_OK;

  const int32_t words = BitPlaneWords(CountOf(dots), oneBitDots_ ? 1 : 2);
  const int32_t recordSize = (kRecordHeadWords + words) * kWordSize;
  const std::span<uint8_t> first = records_.Bytes().first(recordSize);
  if (oneBitDots_) {
    // A line whose dots are all empty sends no dot record, just like a blank one.
    return PackOneBitDots(dots, StartRecord(first.data(), Record::Dots, words)) ? Sink().Send(first) : TAVO_OK;
  }
  const std::span<uint8_t> second = records_.Bytes().subspan(recordSize, recordSize);
  const BitPlaneUse used = PackTwoBitDots(dots, StartRecord(first.data(), Record::HighBits, words),
                                          StartRecord(second.data(), Record::LowBits, words));
  // The planes are sent independently: a line with only low bits set has a LowBits record and no
  // HighBits one.
  if (used.high) TAVO_TRY(Sink().Send(first));
  return used.low ? Sink().Send(second) : TAVO_OK;
}

// Only a refused write stops here. ClosePage is then not reached, so the page's ink is still
// uncounted when EndPage is called again.
Result Type6OutputController::FinishPage(bool aborted, int32_t bannerMode) {
  // A printer without the parameters for the fill does without it.
  if (IsCommandOutputOn() && FillToPageEnd() == TAVO_ERR_OUTPUT) return TAVO_ERR_OUTPUT;
  TAVO_TRY(PutEndMarker());
  return ClosePage(aborted, bannerMode);
}

// Down to the height that the page's commands announced, which counts the lines of merged or split layers.
Result Type6OutputController::FillToPageEnd() {
  // Read here as well, since a page without bands never came through WriteLines.
  ReadInkIds();
  const auto height = Params().Int(Param::OutputHeight);
  TAVO_REQUIRE(InkIdCount() > 0 && height, TAVO_ERR_UNKNOWN);
  return WriteBlankLines(*height, InkIdCount());
}

void Type6OutputController::ReadInkIds() { inkIds_ = Params().Bytes(Param::OutputInkIds); }

// An incomplete id at the end does not count: 26 bytes hold 6 ids.
int32_t Type6OutputController::InkIdCount() const { return CountOf(inkIds_) / kInkIdSize; }

}  // namespace tavo

// A band's way through the interleave module, and the paper feeds between its passes.
#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/byte_order.h"
#include "engine/core/os/scope_exit.h"
#include "engine/core/os/thread.h"
#include "engine/output/controllers/lacestep_output_controller.h"

namespace tavo {
namespace {

// ESC ( v, the length of its argument, and the lines to move the paper by.
using FeedCommand = std::array<uint8_t, 9>;

FeedCommand MakeFeed(int32_t lines) {
  FeedCommand command = {0x1B, 0x28, 0x76, 0x04, 0x00};
  StoreLittle(command.data() + command.size() - sizeof lines, lines);
  return command;
}

// `count` lines of a layer, from the band's line `offset` on.
LsStepRecord MakeStep(const HalftoneOutput& band, const LayerPlanes& planes, int32_t offset, int32_t count) {
  const int32_t lineBytes = planes.rowBytes / planes.count;
  return {.plane_num = planes.count,
          .plane_bytes = planes.planeBytes,
          .data = planes.data + ptrdiff_t{offset} * lineBytes,
          .row_bytes = planes.rowBytes,
          .line_num = count,
          .first_line = band.firstLine + offset,
          .closing = 0};
}

HalftoneOutput AsLayers(const SplitBand& ready, int32_t layerCount) {
  const PlaneLayout& layout = ready.layout;
  HalftoneOutput band{layout.rect.top, Height(layout.rect), {}};
  band.Resize(0, 1, layerCount);
  for (int32_t layer = 0; layer < layerCount; ++layer) {
    HtPlaneDesc& desc = band.layers[layer].groupDescs.front();
    desc.buffer = ready.layers[layer];
    desc.ink_num = layout.planeCount;
    desc.row_bytes = layout.planeCount * layout.lineBytes;
    desc.plane_bytes = layout.planeBytes;
  }
  return band;
}

}  // namespace

Result LacestepOutputController::BandOut(const HalftoneOutput& band, const InkOrder& inks, bool last) {
  const bool hasLines = band.lineCount > 0;
  if (hasLines) {
    TAVO_REQUIRE(ToInt32(int64_t{band.firstLine} + band.lineCount), TAVO_ERR_PARAM);
    TAVO_TRY(OutputController::BandOut(band, inks, last));
  }
  if (!HasWriteCallback()) return hasLines ? DataOut(band, inks) : TAVO_OK;
  if (!IsCommandOutputOn()) return TAVO_OK;

  if (const int32_t layers = Params().IntOr(Param::SplitLayers, 0); layers > 0) return SplitAndRun(band, layers, last);
  return hasLines ? RunBand(band) : TAVO_OK;
}

Result LacestepOutputController::SplitAndRun(const HalftoneOutput& band, int32_t layerCount, bool last) {
  const CPRTInfoSet& params = Params();
  const auto bitsPerDot = params.Int(Param::BitsPerColor);
  const auto printResX = params.Int(Param::PrintResX);
  const auto halftoneResX = params.Int(Param::HalftoneResX);
  const auto halftoneResY = params.Int(Param::HalftoneResY);
  TAVO_REQUIRE(bitsPerDot && printResX && halftoneResX && halftoneResY, TAVO_ERR_UNKNOWN);
  TAVO_REQUIRE(params.Has(Param::PrintResY) && params.Has(Param::OutputWidth), TAVO_ERR_UNKNOWN);
  const auto width = Rescale(FirstImage().image_size_x, *printResX, FirstImage().image_res_x);
  TAVO_REQUIRE(width >= 0, TAVO_ERR_PARAM_OUTRANGE);

  PlaneLayout from{.bitsPerPixel = *bitsPerDot};
  const uint8_t* data = nullptr;
  if (band.lineCount > 0) {
    LayerPlanes planes;
    TAVO_TRY(PlanesOf(band, 0, &planes));
    const TAVO_RECT rect = {0, band.firstLine, *width, band.firstLine + band.lineCount};
    from = {rect, planes.count, *bitsPerDot, planes.rowBytes / planes.count, planes.planeBytes};
    data = planes.data;
  }
  SplitBand ready;
  TAVO_TRY(split_.Split(layerCount, *halftoneResX, *halftoneResY, data, from, last, &ready));
  return Height(ready.layout.rect) > 0 ? RunBand(AsLayers(ready, layerCount)) : TAVO_OK;
}

Result LacestepOutputController::RunBand(const HalftoneOutput& band) {
  // An instance created for one layer cannot follow a change to a stacked print mode.
  TAVO_REQUIRE(band.LayerCount() >= instanceCount_, TAVO_ERR_PARAM);
  std::array<LayerPlanes, kMaxInstances> layers;
  for (int32_t layer = 0; layer < instanceCount_; ++layer) TAVO_TRY(PlanesOf(band, layer, &layers[layer]));
  TAVO_TRY(PutEndMarker());
  TAVO_TRY(Sink().SetTag(OutputTag::Raster));
  return instanceCount_ == 1 ? Executed(RunOnlyInstance(band, layers[0]))
                             : RunChunks(band, std::span(layers).first(instanceCount_));
}

// The module takes all output groups of a layer as one set of planes, one group's after the other's. Groups that do
// not lie so in the band are gathered.
Result LacestepOutputController::PlanesOf(const HalftoneOutput& band, int32_t layer, LayerPlanes* planes) {
  const std::vector<HtPlaneDesc>& groups = band.layers[layer].groupDescs;
  TAVO_REQUIRE(!groups.empty() && groups.front().ink_num > 0, TAVO_ERR_PARAM);
  const HtPlaneDesc& first = groups.front();
  const int32_t groupCount = CountOf(groups);
  const int64_t groupBytes = int64_t{first.ink_num} * first.plane_bytes;
  bool backToBack = true;
  for (int32_t group = 1; group < groupCount; ++group) {
    const HtPlaneDesc& desc = groups[group];
    TAVO_REQUIRE(desc.ink_num == first.ink_num && desc.row_bytes == first.row_bytes, TAVO_ERR_PARAM);
    const int64_t offset = static_cast<int64_t>(reinterpret_cast<uintptr_t>(desc.buffer)) -
                           static_cast<int64_t>(reinterpret_cast<uintptr_t>(first.buffer));
    backToBack = backToBack && desc.plane_bytes == first.plane_bytes && offset == groupBytes * group;
  }
  const auto rowBytes = ToInt32(int64_t{first.row_bytes} * groupCount);
  TAVO_REQUIRE(rowBytes, TAVO_ERR_PARAM);
  *planes = {first.buffer, first.ink_num * groupCount, first.plane_bytes, *rowBytes};
  if (backToBack) return TAVO_OK;

  // Only the band's lines, each plane right behind the one before.
  const int32_t lineBytes = InkLineBytes(first);
  const auto planeBytes = CheckedSize({lineBytes, band.lineCount});
  ByteBuffer& gathered = gatheredGroups_[layer];
  TAVO_REQUIRE(planeBytes && gathered.Reserve(CheckedSize({*planeBytes, planes->count})), TAVO_ERR_MEMORY);
  for (int32_t group = 0; group < groupCount; ++group) {
    TAVO_REQUIRE(!std::cmp_less(groups[group].plane_bytes, *planeBytes), TAVO_ERR_PARAM);
    for (int32_t ink = 0; ink < first.ink_num; ++ink) {
      const int32_t plane = group * first.ink_num + ink;
      OsMemCopy(gathered.Data() + ptrdiff_t{plane} * *planeBytes, InkLine(groups[group], ink, 0), *planeBytes);
    }
  }
  *planes = {gathered.Data(), planes->count, *planeBytes, *rowBytes};
  return TAVO_OK;
}

Result LacestepOutputController::RunOnlyInstance(const HalftoneOutput& band, const LayerPlanes& planes) {
  LsStepRecord step = MakeStep(band, planes, 0, band.lineCount);
  Instance& instance = instances_.front();
  return instance.Outcome(module_->DoLaceStep(instance.handle, &step));
}

// A chunk is as high as a pass, and so completes at most one. The chunks behind a failed one still run.
Result LacestepOutputController::RunChunks(const HalftoneOutput& band, std::span<const LayerPlanes> layers) {
  Result result = TAVO_OK;
  for (int32_t done = 0; done < band.lineCount;) {
    const int32_t lines = std::min(passHeight_, band.lineCount - done);
    BoundedList<LsStepRecord, kMaxInstances> steps;
    for (const LayerPlanes& planes : layers) steps.Add(MakeStep(band, planes, done, lines));
    result = FirstFailure(result, Executed(RunInstancePool(steps)));
    done += lines;
  }
  return result;
}

Result LacestepOutputController::RunInstancePool(std::span<const LsStepRecord> steps) {
  for (Instance& instance : PageInstances()) instance.output.StartQueueing();
  const ScopeExit emptyQueues([this] {
    for (Instance& instance : PageInstances()) instance.output.StopQueueing();
  });

  const auto runInstance = [&](int32_t number, int32_t /*thread*/) { return InstanceWorker(number, steps[number]); };
  TAVO_TRY(FanOut(Params().IntOr(Param::ThreadCount, 1), instanceCount_, runInstance).First());

  // Modules count on it: what they write in a step that completes no pass is dropped.
  const bool completesPass = steps.front().first_line % passHeight_ + steps.front().line_num >= passHeight_;
  return completesPass ? WriteJoinedPass() : TAVO_OK;
}

// On a thread of the pool. Each instance is run by one thread, which alone fills its queue.
Result LacestepOutputController::InstanceWorker(int32_t number, LsStepRecord step) {
  Instance& instance = instances_[number];
  return instance.Outcome(module_->DoLaceStep(instance.handle, &step));
}

Result LacestepOutputController::WriteJoinedPass() {
  const FeedCommand feed = MakeFeed(passHeight_);
  int64_t size = feed.size();
  for (const Instance& instance : PageInstances()) size += std::ssize(instance.output.Queued());
  TAVO_REQUIRE(joinedPass_.Reserve(ToInt32(size)), TAVO_ERR_MEMORY);

  uint8_t* next = joinedPass_.Data();
  for (const Instance& instance : PageInstances()) next = std::ranges::copy(instance.output.Queued(), next).out;
  std::ranges::copy(feed, next);
  return ResultOfAnswer(Sink().WriteChecked(joinedPass_.Bytes()));
}

Result LacestepOutputController::Feed(int32_t fromLine, int32_t toLine) {
  if (!IsCommandOutputOn() || instanceCount_ < 2) return TAVO_OK;
  const auto resolution = Params().Int(Param::PrintResY);
  TAVO_REQUIRE(resolution, TAVO_ERR_UNKNOWN);
  const auto from = Rescale(fromLine, *resolution, FirstImage().image_res_y);
  const auto to = Rescale(toLine, *resolution, FirstImage().image_res_y);
  TAVO_REQUIRE(from && to, TAVO_ERR_PARAM_OUTRANGE);

  // A gap that ends in the same pass or the next is left to the module.
  const int32_t passes = *to / passHeight_ - *from / passHeight_;
  if (passes <= 1) return TAVO_OK;
  TAVO_TRY(Flush());
  return ResultOfAnswer(Sink().WriteChecked(MakeFeed(passes * passHeight_)));
}

Result LacestepOutputController::Executed(Result result) const {
  TAVO_REQUIRE(result == TAVO_OK, result, "Lacestep Execute fail\n");
  return TAVO_OK;
}

}  // namespace tavo

// How a halftone processor runs its workers over a band and merges what they made. Nothing that the module reports is
// used before it has been checked against the buffers. Workers do not log, since the logger takes no lock.
#include <algorithm>
#include <array>
#include <climits>

#include "engine/core/os/arithmetic.h"
#include "engine/pipeline/halftone/halftone_processor.h"
#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {

// Worker goes through its share step by step, while DirectWorker below converts it in one pass.
// Both use the same checks and the same merge.
Result HalftoneProcessor::Run() { return RunWorkers(&HalftoneProcessor::Worker, "Halftone process error\n"); }

Result HalftoneProcessor::RunDirect() {
  return RunWorkers(&HalftoneProcessor::DirectWorker, "Halftone Direct data process error\n");
}

Result HalftoneProcessor::RunWorkers(WorkerRoutine routine, const char* failureMessage) {
  // Cleared ahead of the checks, so that a band that fails shows no lines left over from the one
  // before.
  SetOutputLines(-1, 0);
  TAVO_REQUIRE(bandThreads_ > 0, TAVO_ERR_PARAM, " Thread num <= 0\n");
  TAVO_REQUIRE(!shares_.empty(), TAVO_ERR_STATE);

  // Tasks are numbered like the workers, so that the failure of the first worker is the one that counts.
  const int32_t count = shares_.Count();
  std::array<HtWorkerArgs, kMaxThreads> tasks;
  // A lone task runs on worker startWorker_, while several run on workers 0, 1, 2 and so on. So
  // workers_ is indexed by the task's worker, not by its number.
  for (int32_t number = 0; number < count; ++number) tasks[number] = {this, count == 1 ? startWorker_ : number};
  const FanOutResult run = FanOut(count, count, [&](int32_t number, int32_t) {
    HtWorkerArgs& task = tasks[number];
    task.result = (task.processor->*routine)(task.processor->workers_[task.worker]);
    return task.result;
  });
  // The converters' words go first, so that the host is told what was wrong rather than only where.
  for (int32_t number = 0; number < count; ++number) {
    const HalftoneWorker& worker = workers_[tasks[number].worker];
    if (tasks[number].result != TAVO_OK && worker.converterRefused) LogError(worker.message.data());
  }
  TAVO_TRY(run.threads);
  // Merging waits until the tasks have succeeded. A merge that refuses gets the same failure
  // message as a failed task, while a thread failure has already returned without it.
  const Result result = run.tasks != TAVO_OK ? run.tasks : MergeWorkers();
  TAVO_REQUIRE(result == TAVO_OK, result, "%s", failureMessage);
  if (dumping_) DumpConverted(output_);
  return TAVO_OK;
}

// Fetches the lines still held from earlier bands, with one worker and a share that has no input
// lines. When no lines have gone before or none are held, it succeeds and the output stays at 0
// lines.
Result HalftoneProcessor::FlushRemainder() {
  SetOutputLines(-1, 0);
  if (linesSoFar_ == 0) return TAVO_OK;
  TAVO_TRY(FindHeldLines());
  if (flow_.heldLines == 0) return TAVO_OK;
  if (flow_.heldLines > flow_.bufferLines) TAVO_TRY(AllocateBuffers(flow_.heldLines));
  ClearBandOutput();

  shares_.Clear();
  shares_.Add({.room = flow_.bufferLines});
  HalftoneWorker& worker = WorkerOf(0);
  worker.Begin(shares_[0]);
  // Begin has just blanked the descriptors, so they need their buffers again. NextLine() is 0
  // here, so a row length left from an earlier band cannot misplace them.
  PointAtNextLine(worker);
  TAVO_TRY(PullRemainder(worker));
  if (worker.Desc(0, 0).line_num == 0) return TAVO_OK;
  TAVO_TRY(TakeLines(worker));
  TAVO_TRY(MergeWorkers());
  if (dumping_) DumpConverted(output_);
  return TAVO_OK;
}

Result HalftoneProcessor::Worker(HalftoneWorker& worker) {
  TAVO_TRY(ReadRowBytes(worker));
  for (int64_t steps = 0; HasWorkLeft(worker, steps); ++steps) {
    PointAtNextLine(worker);
    TAVO_TRY(FromHalftone(ProcessLines(worker)));
    // A step without output may leave this descriptor blank, which CheckLines would refuse, so the
    // loop ends before TakeLines. MergeWorkers notices a share that fell short when lines follow
    // it.
    if (worker.Desc(0, 0).line_num == 0) break;
    TAVO_TRY(TakeLines(worker));
  }
  return TAVO_OK;
}

// Only conversion 0 is converted. The others keep their blank descriptors, which CheckLines passes
// over.
Result HalftoneProcessor::DirectWorker(HalftoneWorker& worker) {
  TAVO_TRY(ReadRowBytes(worker));
  PointAtNextLine(worker);
  TAVO_TRY(FromHalftone(DirectConvert(worker, 0)));
  return worker.Desc(0, 0).line_num == 0 ? TAVO_OK : TakeLines(worker);
}

int64_t HalftoneProcessor::OutputLinesOf(const LineShare& share) const {
  // The product is taken in 64 bits and the fraction is dropped: 25 lines at 50 percent give 12.
  return int64_t{share.end - share.begin} * flow_.percent / kUnscaled;
}

Result HalftoneProcessor::AskRows(HTIF_HANDLE handle, int32_t* rows) const {
  int32_t isSplit = 0;
  int32_t splitRows = 1;
  TAVO_TRY(module_->GetMsshtInfo(handle, &isSplit, &splitRows));
  *rows = isSplit ? splitRows : 1;
  // ReadRowBytes divides by this number, so zero must not get through.
  return *rows > 0 ? TAVO_OK : kErrModuleAnswer;
}

// Until the module has described some lines, their length follows from the size of the buffer that it asked for.
Result HalftoneProcessor::ReadRowBytes(HalftoneWorker& worker) const {
  TAVO_TRY(AskRows(handles_.At(0, 0, 0), &worker.rows));
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    const int32_t inks = std::max(job_->Convs()[conv].out_ink_num, 1);
    // A buffer of 4800 bytes for 10 lines and 4 inks gives 120 bytes for each line of an ink, or
    // 60 when the module splits a line into 2 rows.
    worker.rowBytes[conv] = CountOf(convBuffers_[conv][0]) / flow_.bufferLines / inks / worker.rows;
  }
  return TAVO_OK;
}

uint8_t* HalftoneProcessor::NextLine(const HalftoneWorker& worker, int32_t conv, int32_t layer) const {
  return convBuffers_[conv][layer].data() + worker.NextLine() * worker.rowBytes[conv];
}

// The rest of each descriptor stays as the module left it, which may go on from there.
void HalftoneProcessor::PointAtNextLine(HalftoneWorker& worker) const {
  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    for (int32_t conv = 0; conv < convCount_; ++conv) {
      HtPlaneDesc& desc = worker.Desc(conv, layer);
      desc.buffer = NextLine(worker, conv, layer);
      // This is the height of the whole buffer, not the worker's room, because the planes of the
      // inks lie that many lines apart. The room is checked separately.
      desc.buffer_lines = flow_.bufferLines;
    }
  }
}

Result HalftoneProcessor::DirectConvert(HalftoneWorker& worker, int32_t conv) const {
  int32_t rows = 0;
  const Result askedAgain = AskRows(handles_.At(0, 0, 0), &rows);
  const HtLineJob& job = worker.Job(conv, mainSlot_);
  HtPlaneDesc& desc = worker.Desc(conv, 0);
  // Set first, since a share with no lines left returns just below, and DirectWorker reads 0 as
  // nothing made.
  desc.line_num = 0;
  if (worker.lineCount >= job.line_num) return askedAgain;

  const auto inks = InksOf(job_->Convs()[conv]);
  const PlaneShape shape{worker.rowBytes[conv], worker.rowBytes[conv] * flow_.bufferLines, worker.rows};
  const PlaneConverter& converter = worker.converter;
  // Compared in bits, so that no partial byte is lost: a right edge of 1000 at 1 bit per pixel
  // just fits 125 bytes, and 1001 does not. Width and room are both checked before Convert writes
  // anything.
  const bool wideEnough = int64_t{job.clip.right} * converter.BitsPerPixel() <= int64_t{shape.lineBytes} * CHAR_BIT;
  TAVO_REQUIRE(wideEnough && job.line_num <= worker.Room(), kErrModuleAnswer);

  const Result converted =
      converter.Convert({job.planes, ChannelsOf(ImageOf(conv)), job.left, job.bytes_for_next_line},
                        {desc.buffer, inks, shape.lineBytes, shape.planeBytes, shape.rows}, job.clip);
  // Recorded before the return below, so that RunWorkers knows to log the message after the join.
  // The refusals above leave it unset, since the converter has not run by then.
  worker.converterRefused = converted != TAVO_OK;
  TAVO_TRY(converted);
  shape.Describe(desc, inks);
  desc.line_num = job.line_num;
  desc.first_line = job.first_line;
  return TAVO_OK;
}

// Layer 0 of conversion 0 says how many lines a step made, and in what shape. Any other may be blank.
Result HalftoneProcessor::CheckLines(HalftoneWorker& worker) const {
  const HtPlaneDesc& first = worker.Desc(0, 0);
  // The first step fixes the shape, and later steps must match it, since their lines lie in the
  // same buffers.
  const PlaneShape shape = worker.shape.value_or(ShapeOf(first));
  TAVO_REQUIRE(first.ink_num > 0 && first.first_line >= 0, kErrModuleAnswer);
  TAVO_REQUIRE(shape.Fits(flow_.bufferLines, groups_.Inks().Count(), GroupBuffer(0, 0).size()), kErrModuleAnswer);

  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    for (int32_t conv = 0; conv < convCount_; ++conv) {
      HtPlaneDesc& desc = worker.Desc(conv, layer);
      if (desc.ink_num == 0) desc.line_num = 0;
      if (desc.line_num == 0) continue;
      const auto buffer = convBuffers_[conv][layer];
      TAVO_REQUIRE(desc.line_num > 0 && desc.line_num <= worker.Room(), kErrModuleAnswer);
      TAVO_REQUIRE(desc.ink_num <= TAVO_INK_NUM_MAX && ShapeOf(desc) == shape, kErrModuleAnswer);
      TAVO_REQUIRE(shape.Fits(flow_.bufferLines, desc.ink_num, buffer.size()), kErrModuleAnswer);
      TAVO_REQUIRE(worker.NextLine() == 0 || worker.rowBytes[conv] == shape.lineBytes, kErrModuleAnswer);
      desc.buffer = NextLine(worker, conv, layer);
    }
  }
  worker.shape = shape;
  return TAVO_OK;
}

// Moves the lines of a step on to the groups.
Result HalftoneProcessor::TakeLines(HalftoneWorker& worker) const {
  TAVO_TRY(CheckLines(worker));
  const HtPlaneDesc& first = worker.Desc(0, 0);
  const PlaneShape& shape = *worker.shape;
  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    for (int32_t group = 0; group < groups_.Count(); ++group) {
      uint8_t* const to = GroupBuffer(layer, group).data() + worker.NextLine() * shape.lineBytes;
      groups_.CopyToGroupPlanes(group, worker.Layer(layer), shape, first.line_num, to);
    }
  }

  // Has to come before the count goes up, or the first step could not be told from later ones.
  // DescribeOutput takes the inks of each conversion from this copy.
  if (worker.lineCount == 0) {
    worker.firstLine = first.first_line;
    worker.firstDescs = worker.descs;
  }
  worker.lineCount += first.line_num;
  // The buffer of a conversion that has stayed blank has not been checked.
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    // From here on the length that the module reported replaces the estimate of ReadRowBytes, so
    // that the next step starts at the right byte. A buffer too small for this shape keeps its
    // estimate.
    const bool fits = shape.Fits(flow_.bufferLines, 1, convBuffers_[conv][0].size());
    if (fits) worker.rowBytes[conv] = shape.lineBytes;
  }
  return TAVO_OK;
}

Result HalftoneProcessor::MergeWorkers() {
  const HalftoneWorker& first = WorkerOf(0);
  int32_t firstLine = first.firstLine;
  int32_t lineCount = 0;
  for (int32_t share = 0; share < shares_.Count(); ++share) {
    const HalftoneWorker& worker = WorkerOf(share);
    // Each worker that made lines must start where the lines before it end. With offsets 0, 10 and
    // 20, a first worker that made only 9 lines has the second refused, as 10 is not 9. The last
    // one may fall short. If the first made none, its missing shape refuses the others.
    if (worker.lineCount == 0) continue;
    // Lines behind a worker that fell short of its share would be printed in the wrong place.
    TAVO_REQUIRE(worker.share.offset == lineCount && worker.shape == first.shape, kErrModuleAnswer);
    firstLine = std::min(firstLine, worker.firstLine);
    lineCount += worker.lineCount;
  }
  if (lineCount == 0) return TAVO_OK;

  // The line after the last one must still fit in 32 bits.
  TAVO_REQUIRE(ToInt32(int64_t{firstLine} + lineCount), kErrModuleAnswer);
  // This builds the descriptors anew, without line numbers, so SetOutputLines has to follow it.
  DescribeOutput(first);
  SetOutputLines(firstLine, lineCount);
  return TAVO_OK;
}

void HalftoneProcessor::DescribeOutput(const HalftoneWorker& worker) {
  const auto describe = [&](std::span<uint8_t> buffer, std::span<const int32_t> inks) {
    HtPlaneDesc desc{.buffer = buffer.data(), .buffer_lines = flow_.bufferLines};
    worker.shape->Describe(desc, inks);
    return desc;
  };
  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    for (int32_t conv = 0; conv < convCount_; ++conv) {
      const HtPlaneDesc& made = worker.firstDescs[layer * convCount_ + conv];
      // A conversion that was blank in the first worker's first step is described without inks.
      const auto inks = made.line_num > 0 ? InksOf(made) : std::span<const int32_t>();
      output_.layers[layer].convDescs[conv] = describe(convBuffers_[conv][layer], inks);
    }
    for (int32_t group = 0; group < groups_.Count(); ++group) {
      output_.layers[layer].groupDescs[group] = describe(GroupBuffer(layer, group), groups_.Inks());
    }
  }
}

void HalftoneProcessor::SetOutputLines(int32_t firstLine, int32_t lineCount) {
  output_.firstLine = firstLine;
  output_.lineCount = lineCount;
  output_.pageTop = Rescale(carriedLines_, flow_.percent, kUnscaled).value_or(INT32_MAX);
  // RunWorkers calls this before anything is described, when the output may have fewer layers than
  // the page.
  for (int32_t layer = 0; layer < std::min(layerCount_, output_.LayerCount()); ++layer) {
    for (auto* descs : {&output_.layers[layer].convDescs, &output_.layers[layer].groupDescs}) {
      for (HtPlaneDesc& desc : *descs) {
        desc.first_line = firstLine;
        desc.line_num = lineCount;
      }
    }
  }
}

}  // namespace tavo

#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>

#include "engine/core/diagnostics/raw_image_dump.h"
#include "engine/core/os/memory.h"
#include "engine/output/controllers/instance_output_queue.h"
#include "engine/output/controllers/output_controller.h"
#include "engine/output/raster/split_layer_buffer.h"
#include "engine/pipeline/modules/lacestep_module.h"

namespace tavo {

// The planes of a layer's output groups, as one instance of the interleave module takes them.
struct LayerPlanes {
  const uint8_t* data = nullptr;
  int32_t count = 0;
  int32_t planeBytes = 0;  // from one plane to the next
  int32_t rowBytes = 0;    // of one line of all planes
};

// Spool types 0 to 3. For the first two, the interleave module arranges the lines into passes of the head. A page in
// layers has one module instance for each, and the host gets their output joined, pass by pass. The other two types
// hand the host the planes as they are.
class LacestepOutputController final : public OutputController {
 public:
  ~LacestepOutputController() override { Release(); }

  Result Open(int32_t spoolType, TAVO_SPOOL_FUNC callback, void* user) override;
  void Release() override;

  Result StartJob() override;
  Result EndJob() override;
  Result StartPage(const HSCtrl& job, const InkOrder& inks, int32_t bannerMode) override;

  Result BandOut(const HalftoneOutput& band, const InkOrder& inks, bool last) override;
  Result Flush() override;
  Result Feed(int32_t fromLine, int32_t toLine) override;
  bool HasPendingOutput() const override { return split_.PendingLines() > 0; }

 private:
  static constexpr int32_t kMaxInstances = 16;

  // The module keeps the address of the queue, so an instance stays in place.
  struct Instance {
    LSIF_HANDLE handle = nullptr;
    InstanceOutputQueue output;

    // What a call of the module comes to. A refused block outranks the code, of which it is the likely cause.
    Result Outcome(Result moduleCode) { return FirstFailure(output.TakeFailure(), moduleCode); }
  };

  Result FinishPage(bool aborted, int32_t bannerMode) override;

  Result LoadModule();
  Result CheckModuleResource() const;
  int32_t ReadInstanceCount() const;
  Result StartDumps(int32_t instanceCount);
  LsInitRecord MakeInitRecord();
  Result InitializeInstances(int32_t count, const InkOrder& inks);
  // Calls every instance of the page, on this thread, and gives the first failure.
  template <typename Call>
  Result CallInstances(Call call);
  Result CloseInstances();
  Result CloseBanner();
  Result TerminateInstances();

  // In lacestep_bands.cpp
  Result SplitAndRun(const HalftoneOutput& band, int32_t layerCount, bool last);
  Result RunBand(const HalftoneOutput& band);
  Result PlanesOf(const HalftoneOutput& band, int32_t layer, LayerPlanes* planes);
  Result RunOnlyInstance(const HalftoneOutput& band, const LayerPlanes& planes);
  Result RunChunks(const HalftoneOutput& band, std::span<const LayerPlanes> layers);
  Result RunInstancePool(std::span<const LsStepRecord> steps);
  Result InstanceWorker(int32_t number, LsStepRecord step);
  Result WriteJoinedPass();
  Result Executed(Result result) const;

  // In lacestep_data_out.cpp
  Result DataOut(const HalftoneOutput& band, const InkOrder& inks);
  Result SendInkPlanes(const HtPlaneDesc& desc, int32_t inkCount, DataOutArgs args);
  Result SendDotPlanes(const HtPlaneDesc& desc, const InkOrder& inks, DataOutArgs args);

  std::span<Instance> PageInstances() { return std::span(instances_).first(instanceCount_); }

  std::unique_ptr<LacestepModule> module_;
  std::array<Instance, kMaxInstances> instances_;  // a handle lives from a page's start to the job's end
  int32_t instanceCount_ = 0;                      // of the last page that used the module
  int32_t passHeight_ = 0;                         // in lines; only for a page with several instances
  InkOrder pageInks_;                              // the module may point into it
  std::array<char, TAVO_MESSAGE_SIZE> moduleMessage_{};

  SplitLayerBuffer split_;
  ByteBuffer joinedPass_;
  std::array<ByteBuffer, kMaxInstances> gatheredGroups_;  // of a layer whose groups do not lie back to back

  bool dumping_ = false;
  std::map<std::string, RawImageDump> dumps_;  // by name; each counts its pages through the job
};

}  // namespace tavo

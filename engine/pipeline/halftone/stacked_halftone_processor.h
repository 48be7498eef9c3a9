#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/pipeline/halftone/derived_ink.h"
#include "engine/pipeline/halftone/halftone_processor.h"
#include "engine/pipeline/halftone/ink_limiter.h"

namespace tavo {

// Several layers: a main handle converts colours to ink data, which each layer halftones with a handle of its own.
// The page start is in stacked_setup.cpp, the bands are in stacked_band.cpp.
class StackedHalftoneProcessor final : public HalftoneProcessor {
 public:
  // A switchable processor gathers the module's screen tables at each page start, and halftones only those pages for
  // which raster output is selected.
  StackedHalftoneProcessor(bool stacked, bool switchable) : stacked_(stacked), switchable_(switchable) {}
  // The handles go before the records that they may point to.
  ~StackedHalftoneProcessor() override { TerminateHandles(); }

  Result EndPage() override { return TAVO_OK; }
  bool LimitsInk(const IMAGE_INFO& image) const override;
  Result ApplyInkLimit(uint8_t* pixels, const IMAGE_INFO& image, int32_t lineBytes, int32_t lines) override;

 private:
  // A main handle makes at most this many lines in one call.
  static constexpr int32_t kLinesPerStep = 2;

  // What the page's images are, as the module's screens tell them apart.
  enum class ImageMix : int32_t {
    Plain = 0,
    Mixed = 2,        // RGB or CMYK images beside others
    FourAndOnes = 3,  // no RGB or CMYK: one image of four channels, and one or two of one channel
  };

  // What one worker's handles for one conversion work in.
  struct WorkSpace {
    ByteBuffer input;
    ByteBuffer intent;
    ByteBuffer ccc;
    ByteBuffer layerInput;
  };

  // A conversion's ink data: for each worker, kLinesPerStep lines of one ink after another.
  struct InkData {
    SlicedBuffer lines;
    SlicedBuffer blankLine;
    int32_t lineBytes = 0;  // of all inks

    std::span<uint8_t> SliceOf(int32_t worker) const {
      return AsSpan(lines[worker * kLinesPerStep].data(), kLinesPerStep * lineBytes);
    }
  };

  enum class Purpose { Halftoning, Screens };

  bool WantsDumps() const override { return true; }
  Result ChooseLayers() override;
  Result StartHandles() override;
  Result StartDumps() override;
  void ReleasePageMemory() override;

  ImageMix ClassifyImages() const;
  bool NeedsBothScreens() const;
  bool IsSecondScreenSlot(int32_t conv, int32_t slot) const;
  // The handles of every worker, for halftoning...
  Result InitializeStacked() { return InitializeSlots(Purpose::Halftoning); }
  // ...and those of worker 0 alone, for the screen tables.
  Result InitializeScreens() { return InitializeSlots(Purpose::Screens); }
  Result InitializeSlots(Purpose purpose);
  // Ends the handles that gathered the screen tables, for those of the stacked page.
  Result ReinitializeHandles() { return handles_.Terminate(*module_, carry_); }
  void CopyImagesForHandles();
  void RetypeImage(int32_t conv, bool forSecondScreen);
  HtInitRecord StackedRecord(int32_t conv, int32_t worker, int32_t slot, int32_t sequenceWord, Purpose purpose);
  Result StartSlots(int32_t conv, int32_t worker);
  Result AskInputSize(HTIF_HANDLE handle, int32_t* size, int32_t* factor) const;
  Result SetupMainBuffers(HTIF_HANDLE handle, WorkSpace& space, HtLineJob& job) const;
  Result ReserveWorkSpace(ByteBuffer& buffer, int32_t size, int32_t factor, const char* failureMessage) const;
  Result AcquireScreens();
  Result GetScreens(int32_t conv, int32_t slot, std::span<const uint8_t>* list) const;
  std::vector<CurvePair> ReadCurves() const;
  void SetupInkLimiter(const std::vector<CurvePair>& curves);
  void BuildDerivedInkTables(const std::vector<CurvePair>& curves);
  Result StartChannelDumps(const std::function<std::string(int32_t)>& nameOf, const IMAGE_INFO& image,
                           std::span<const int32_t> codes, std::optional<int32_t> conv);

  BandScale ScaleOf(const IMAGE_INFO& image, int32_t height) const override;
  Result AllocConvBuffer(int32_t conv, int32_t lines) override { return AllocConvBuffers(conv, lines); }
  // The layers' dots and the main handle's ink data.
  Result AllocConvBuffers(int32_t conv, int32_t lines);
  int32_t BlockOf(const LineFlow& flow) const override { return flow.processLine; }
  Result SetJob(HalftoneWorker& worker, int32_t conv, const HtLineJob& job) override;
  bool HasWorkLeft(const HalftoneWorker& worker, int64_t steps) const override;
  Result ProcessLines(HalftoneWorker& worker) override;
  Result PullRemainder(HalftoneWorker& worker) override;

  HtPlaneDesc& NextInkDesc(HalftoneWorker& worker, int32_t conv) const;
  Result HalftoneLayers(HalftoneWorker& worker, int32_t conv, std::optional<int32_t> clipHeight) const;
  bool PrintsInLayer(int32_t conv, int32_t layer) const;
  void PointAtInkData(HtLineJob& job, int32_t worker, int32_t conv, int32_t layer) const;
  Result DeriveInk(HalftoneWorker& worker, int32_t conv) const;

  bool stacked_;
  const bool switchable_;
  ImageCopies mainImages_;             // what the initialisation records of the main handles point to...
  ImageCopies layerImages_;            // ...and those of the layers
  std::vector<WorkSpace> workSpaces_;  // for each worker and conversion
  std::array<InkData, TAVO_CONV_NUM_MAX> inkData_;
  InkLimiter inkLimiter_;
  std::unique_ptr<DerivedInk> derivedInk_;  // null while the feature is off
  int32_t derivedInkLayers_ = 0;            // that print the derived ink; 0 for all
};

}  // namespace tavo

/*
 * Takes one picture through the engine, from creating an instance to asking how much ink was used.
 * Print selects the mode and sets the parameters before the job, then PrintJob sends the picture
 * in bands. During these calls the engine hands its data to a callback, which writes it to the
 * caller's stream. Check turns a failed call into an EngineError, and the Instance deletes its
 * handle as the exception leaves.
 */
#include "sample/host/print.h"

#include <algorithm>

#include "sample/resources/ids.h"

namespace tavo::sample {
namespace {

constexpr int32_t kBandHeight = 128;

// The engine hands the printer's data to this function. Answering 0 fails the call in progress.
int32_t TAVO_CALL WriteToStream(void* stream, const uint8_t* data, int32_t length) {
  return static_cast<std::ostream*>(stream)->write(reinterpret_cast<const char*>(data), length) ? 1 : 0;
}

// Spool type 1 also says what each block belongs to. A file has no use for that.
int32_t TAVO_CALL WriteTaggedToStream(void* stream, const uint8_t* data, int32_t length, int32_t /*tag*/) {
  return WriteToStream(stream, data, length);
}

// The two callbacks take different arguments but are cast to one pointer type, so the compiler
// cannot notice a wrong pairing. The choice here must follow the spool type given to the engine.
TAVO_SPOOL_FUNC SpoolFunction(int32_t spoolType) {
  return spoolType == TAVO_SPOOL_INTERLEAVE_TAGGED ? reinterpret_cast<TAVO_SPOOL_FUNC>(&WriteTaggedToStream)
                                                   : reinterpret_cast<TAVO_SPOOL_FUNC>(&WriteToStream);
}

// An engine instance. It can be deleted in any state, so leaving by an exception is safe.
class Instance {
 public:
  Instance(const EngineLibrary& engine, const PrintSettings& settings, std::ostream& stream) : engine_(engine) {
    // The context pointer is that of a std::ostream, exactly the type WriteToStream casts it back
    // to, and the stream must outlive the instance.
    Check("TAVO_CreateInstance2", engine_.CreateInstance2(&handle_, settings.iniPath.c_str(), settings.spoolType,
                                                          SpoolFunction(settings.spoolType), &stream));
  }
  ~Instance() {
    if (engine_.DeleteInstance(handle_) != TAVO_OK) engine_.DeleteInstance(handle_);  // the second call frees it
  }
  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  void Set(int32_t id, int32_t value) { Check("TAVO_SetValue", engine_.SetValue(handle_, id, &value, 1)); }

  std::vector<int32_t> GetForEachInk(int32_t id) {
    int32_t values[TAVO_INK_NUM_MAX];
    // Goes in as the room in the array and comes back as the number of values.
    int32_t count = TAVO_INK_NUM_MAX;
    Check("TAVO_GetValue", engine_.GetValue(handle_, id, values, &count));
    return {values, values + count};
  }

  // The engine lists the modes that suit the spool type, but does not stop a host from selecting another.
  void SelectPrintMode(std::optional<int32_t> wanted) {
    int32_t count = 0;
    engine_.EnumPmIndex(handle_, nullptr, &count);  // without a buffer, it only counts
    // At least one element, since an empty vector may pass a null buffer, with which the call
    // would merely count again.
    std::vector<int32_t> modes(std::max(count, 1));
    Check("TAVO_EnumPmIndex", engine_.EnumPmIndex(handle_, modes.data(), &count));
    if (wanted && std::ranges::count(modes, *wanted) == 0) {
      throw std::runtime_error("the print mode does not suit the spool type");
    }
    Set(public_id::PrintMode, wanted.value_or(modes.front()));
  }

  // Sends the bands from top to bottom, the last one cut to fit: 300 lines go as 0 to 128, 128 to
  // 256 and 256 to 300. Progress is told only after a band is accepted, and ends at the picture's
  // height.
  void PrintJob(const Picture& picture, const PrintSettings& settings) {
    Check("TAVO_StartJob", engine_.StartJob(handle_));
    StartPage(picture, settings.resolution);
    for (int32_t top = 0; top < picture.height; top += kBandHeight) {
      const int32_t bottom = std::min(top + kBandHeight, picture.height);
      SendBand(picture, top, bottom);
      if (settings.progress) settings.progress(bottom);
    }
    Check("TAVO_EndPage", engine_.EndPage(handle_, TAVO_PAGE_COMPLETE));
    Check("TAVO_EndJob", engine_.EndJob(handle_));
  }

 private:
  // One RGB image, converted to all of the printer's inks.
  void StartPage(const Picture& picture, int32_t resolution) {
    const int32_t rgb = TAVO_CODE_RGB;
    const int32_t allInks = TAVO_CODE_INKSET_ALL;
    BASE_INFO base = {.paper_size_id = paper::kA4};
    const IMAGE_INFO image = {resolution,    resolution, picture.width, picture.height,
                              TAVO_DATA_RGB, 1,          &rgb,          sizeof(Pixel)};
    const CONV_INFO conversion = {0, 1, &allInks, reproduction::kPhoto};
    Check("TAVO_StartPage", engine_.StartPage(handle_, &base, 1, &image, 1, &conversion));
  }

  void SendBand(const Picture& picture, int32_t top, int32_t bottom) {
    const AREA_INFO area = {.band_rect = {0, top, picture.width, bottom}, .clip_rect = {-1, -1, -1, -1}};
    // Points straight into the picture, so its rows must lie one after another with no padding.
    const BANDBMP_INFO lines = {.p_bits = reinterpret_cast<const uint8_t*>(&picture.At(0, top)),
                                .bytes_for_next_line = picture.width * int32_t{sizeof(Pixel)}};
    Check("TAVO_BandOut", engine_.BandOut(handle_, 1, &area, 1, &lines));
  }

  // The code joins result, origin and detail. Without a handle there is nobody to ask, so the
  // result stands alone and the text stays empty. EngineError holds the text as its own string,
  // because the instance is gone by the time a handler reads it.
  void Check(const char* call, TAVO_RESULT result) {
    if (result == TAVO_OK) return;
    int32_t origin = 0;
    int32_t detail = 0;
    const char* text = "";
    if (handle_) engine_.GetErrDetails(handle_, &origin, &detail, &text);
    throw EngineError(call, result | origin | detail, text);
  }

  // Must outlive the instance, whose destructor still calls through it.
  const EngineLibrary& engine_;
  TAVO_HANDLE handle_ = nullptr;
};

}  // namespace

std::vector<InkAmount> Print(const EngineLibrary& engine, const PrintSettings& settings, const Picture& picture,
                             std::ostream& stream) {
  Instance instance(engine, settings, stream);
  instance.SelectPrintMode(settings.printMode);
  instance.Set(public_id::ThreadCount, settings.threads);
  instance.Set(public_id::InkAmountMode, ink_amounts::kWhilePrinting);

  instance.PrintJob(picture, settings);

  const std::vector<int32_t> inks = instance.GetForEachInk(public_id::InkSetAll);
  const std::vector<int32_t> amounts = instance.GetForEachInk(public_id::InkAmounts);
  std::vector<InkAmount> used;
  // Inks and amounts are paired by index, and the shorter list sets the length: four inks with
  // three amounts give three entries.
  for (size_t i = 0; i < std::min(inks.size(), amounts.size()); ++i) used.push_back({inks[i], amounts[i]});
  return used;
}

}  // namespace tavo::sample

// The page start of the stacked halftone processor.
#include <algorithm>

#include "engine/core/os/arithmetic.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/pipeline/halftone/screen_tables.h"
#include "engine/pipeline/halftone/stacked_halftone_processor.h"
#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {
namespace {

constexpr int32_t kCmykChannels = 4;
constexpr char kNoInputMemory[] = "StartPage: input memory alloc error\n";

}  // namespace

Result StackedHalftoneProcessor::ChooseLayers() {
  if (switchable_) stacked_ = parameters_->IsOn(Param::OutputSelection);
  const int32_t layers = parameters_->IntOr(Param::StackedLayers, -1);
  TAVO_REQUIRE(layers > 0 && (stacked_ || switchable_), TAVO_ERR_PARAM_NOT_SUPPORT);
  const int32_t mainSlots = switchable_ && NeedsBothScreens() ? 2 : 1;
  TAVO_REQUIRE(layers <= HandleTable::kSlots - mainSlots, TAVO_ERR_PARAM_OUTRANGE);
  layerCount_ = mainSlot_ = layers;
  return TAVO_OK;
}

Result StackedHalftoneProcessor::StartHandles() {
  workSpaces_.resize(workerCount_ * convCount_);
  if (switchable_) TAVO_TRY(AcquireScreens());
  if (switchable_ && stacked_) TAVO_TRY(ReinitializeHandles());
  if (stacked_) {
    TAVO_TRY(InitializeStacked());
    for (int32_t conv = 0; conv < convCount_; ++conv) {
      for (int32_t worker = 0; worker < workerCount_; ++worker) TAVO_TRY(StartSlots(conv, worker));
    }
  }
  const std::vector<CurvePair> curves = ReadCurves();
  BuildDerivedInkTables(curves);
  SetupInkLimiter(curves);
  return TAVO_OK;
}

void StackedHalftoneProcessor::ReleasePageMemory() {
  workSpaces_ = std::vector<WorkSpace>();
  for (InkData& data : inkData_) data = {};
}

// ---- Handles ----

StackedHalftoneProcessor::ImageMix StackedHalftoneProcessor::ClassifyImages() const {
  bool rgbOrCmyk = false;
  bool other = false;
  int32_t fourChannels = 0;
  int32_t oneChannel = 0;
  for (const IMAGE_INFO& image : job_->Images()) {
    if (IsRgbOrCmyk(image)) {
      rgbOrCmyk = true;
      continue;
    }
    other = true;
    if (image.data_ch_num == kCmykChannels) ++fourChannels;
    if (image.data_ch_num == 1) ++oneChannel;
  }
  if (rgbOrCmyk && other) return ImageMix::Mixed;
  const bool fourAndOnes = !rgbOrCmyk && fourChannels == 1 && (oneChannel == 1 || oneChannel == 2);
  return fourAndOnes ? ImageMix::FourAndOnes : ImageMix::Plain;
}

// Ink-direct images have a screen of their own. Beside RGB or CMYK images, that takes a slot behind the main one.
bool StackedHalftoneProcessor::NeedsBothScreens() const {
  return parameters_->IsOn(Param::SecondScreenOn) && ClassifyImages() == ImageMix::Mixed;
}

bool StackedHalftoneProcessor::IsSecondScreenSlot(int32_t conv, int32_t slot) const {
  if (NeedsBothScreens()) return slot == mainSlot_ + 1;
  return slot == mainSlot_ && parameters_->IsOn(Param::SecondScreenOn) &&
         ImageOf(conv).data_type == TAVO_DATA_INK_DIRECT;
}

Result StackedHalftoneProcessor::InitializeSlots(Purpose purpose) {
  const bool forScreens = purpose == Purpose::Screens;
  const int32_t workers = forScreens ? 1 : workerCount_;
  const int32_t slots = mainSlot_ + (forScreens && NeedsBothScreens() ? 2 : 1);
  SequenceWords words;
  TAVO_TRY(NumberConversions(&words));

  CopyImagesForHandles();
  for (int32_t conv = 0; conv < convCount_; ++conv) {
    RetypeImage(conv, forScreens && IsSecondScreenSlot(conv, slots - 1));
    for (int32_t worker = 0; worker < workers; ++worker) {
      for (int32_t slot = 0; slot < slots; ++slot) {
        const HtInitRecord record = StackedRecord(conv, worker, slot, words[conv], purpose);
        TAVO_TRY(handles_.Initialize(*module_, conv, worker, slot, record));
      }
    }
  }
  return TAVO_OK;
}

void StackedHalftoneProcessor::CopyImagesForHandles() {
  layerImages_.Assign(images_.All());
  mainImages_.Assign(images_.All());
  // A switchable processor gets its bands packed into pixels, with the inks in the order of the ink set.
  for (int32_t i = 0; switchable_ && i < CountOf(mainImages_.All()); ++i) {
    IMAGE_INFO& image = mainImages_[i];
    image.bytes_for_next_pixel = image.data_ch_num;
    const bool hasEveryInk = image.data_type == TAVO_DATA_INK_DIRECT && image.data_ch_num == inkSet_.Count();
    if (hasEveryInk) mainImages_.SetChannels(i, inkSet_);
  }
}

// To a layer, the conversion's image is the ink data that the main handle makes of it. A second screen is that of a
// CMYK image.
void StackedHalftoneProcessor::RetypeImage(int32_t conv, bool forSecondScreen) {
  const int32_t image = job_->Convs()[conv].image_index;
  layerImages_.SetChannels(image, job_->SrcInkAll());
  layerImages_[image].data_type = TAVO_DATA_INK_DIRECT;
  layerImages_[image].bytes_for_next_pixel = 1;
  if (!forSecondScreen) return;
  mainImages_[image].data_type = TAVO_DATA_CMYK;
  mainImages_[image].data_ch_num = kCmykChannels;
}

HtInitRecord StackedHalftoneProcessor::StackedRecord(int32_t conv, int32_t worker, int32_t slot, int32_t sequenceWord,
                                                     Purpose purpose) {
  const bool isLayer = slot < layerCount_;
  const auto images = (isLayer ? layerImages_ : mainImages_).All();
  HtInitRecord record = InitRecord(conv, worker, static_cast<int32_t>(int64_t{sequenceWord} + (isLayer ? slot : 0)));
  record.stacked_order = 1;
  record.convs_or_image_num = {.image_num = CountOf(images)};
  record.image_num_or_images = {.images = images.data()};
  record.images_or_convs = {.convs = job_->Convs().data()};
  record.slot = slot;
  record.gather_screens = purpose == Purpose::Screens;
  record.stacked_page = purpose == Purpose::Halftoning;
  if (!isLayer) record.mode = HTIF_MODE_CONVERT_ONLY;
  if (purpose == Purpose::Screens && IsSecondScreenSlot(conv, slot)) {
    record.sequence_word = parameters_->IntOr(Param::SecondScreenSequenceWord, 0);
    record.second_screen = 1;
  }
  return record;
}

Result StackedHalftoneProcessor::StartSlots(int32_t conv, int32_t worker) {
  const auto startPage = [&](int32_t slot) {
    return FromHalftone(module_->StartPage(handles_.At(conv, worker, slot), 0));
  };
  WorkSpace& space = workSpaces_[worker * convCount_ + conv];
  HtLineJob& mainJob = workers_[worker].Job(conv, mainSlot_);
  TAVO_TRY(startPage(mainSlot_));
  TAVO_TRY(SetupMainBuffers(handles_.At(conv, worker, mainSlot_), space, mainJob));

  // The layers run one after another, and so share one input buffer.
  TAVO_TRY(startPage(0));
  int32_t size = 0;
  int32_t factor = 0;
  TAVO_TRY(AskInputSize(handles_.At(conv, worker, 0), &size, &factor));
  TAVO_TRY(ReserveWorkSpace(space.layerInput, size, factor, kNoInputMemory));
  for (int32_t layer = 0; layer < layerCount_; ++layer) {
    workers_[worker].Job(conv, layer) = {.input_buffer = space.layerInput.Data(),
                                         .input_buffer_size = space.layerInput.Size(),
                                         .ccc_buffer_size = mainJob.ccc_buffer_size,
                                         .intent_buffer = mainJob.intent_buffer,
                                         .intent_buffer_size = mainJob.intent_buffer_size};
    if (layer > 0) TAVO_TRY(startPage(layer));
  }
  return TAVO_OK;
}

Result StackedHalftoneProcessor::AskInputSize(HTIF_HANDLE handle, int32_t* size, int32_t* factor) const {
  TAVO_TRY(FromHalftone(module_->GetInputBufferSize(handle, size, kLinesPerStep)));
  return FromHalftone(module_->GetInputBufferExpansion(handle, factor));
}

Result StackedHalftoneProcessor::SetupMainBuffers(HTIF_HANDLE handle, WorkSpace& space, HtLineJob& job) const {
  const auto answered = [&](Result status) {
    return status == TAVO_OK ? TAVO_OK : Fail(FromHalftone(status), "HT Getfunc wrong\n");
  };
  int32_t size = 0;
  int32_t factor = 0;
  TAVO_TRY(answered(AskInputSize(handle, &size, &factor)));
  TAVO_TRY(ReserveWorkSpace(space.input, size, factor, kNoInputMemory));
  TAVO_TRY(answered(module_->GetIntentBufferSize(handle, &size, kLinesPerStep)));
  TAVO_TRY(ReserveWorkSpace(space.intent, size, factor, "StartPage: intent memory alloc error\n"));
  TAVO_TRY(answered(module_->GetCCCBufferSize(handle, &size, kLinesPerStep)));
  TAVO_TRY(ReserveWorkSpace(space.ccc, size, CountOf(job_->Cccs()), "StartPage: CCC memory alloc error\n"));

  job = {.input_buffer = space.input.Data(),
         .input_buffer_size = space.input.Size(),
         .ccc_buffer = space.ccc.Data(),
         .ccc_buffer_size = space.ccc.Size(),
         .intent_buffer = space.intent.Data(),
         .intent_buffer_size = space.intent.Size()};
  return TAVO_OK;
}

Result StackedHalftoneProcessor::ReserveWorkSpace(ByteBuffer& buffer, int32_t size, int32_t factor,
                                                  const char* failureMessage) const {
  TAVO_REQUIRE(size >= 0 && factor >= 0, kErrModuleAnswer);
  TAVO_REQUIRE(buffer.ReserveZeroed(CheckedSize({size, factor})), TAVO_ERR_MEMORY, "%s", failureMessage);
  return TAVO_OK;
}

// ---- Screen tables ----

// A failure ends the page start: the printer would otherwise halftone with the tables of an earlier page, or none.
Result StackedHalftoneProcessor::AcquireScreens() {
  TAVO_TRY(InitializeScreens());
  int32_t chosen = 0;
  bool hasSecondScreen = false;
  for (int32_t conv = convCount_ - 1; conv >= 0; --conv) {
    if (ImageOf(conv).data_type == TAVO_DATA_CMYK) chosen = conv;
    if (IsSecondScreenSlot(conv, mainSlot_)) hasSecondScreen = true;
  }
  TAVO_TRY(StartSlots(chosen, 0));

  ScreenLists lists{.layers = std::vector<ScreenList>(layerCount_), .mainIsSecond = hasSecondScreen};
  for (int32_t layer = 0; layer < layerCount_; ++layer) TAVO_TRY(GetScreens(chosen, layer, &lists.layers[layer]));
  TAVO_TRY(GetScreens(chosen, mainSlot_, &lists.main));
  if (NeedsBothScreens()) TAVO_TRY(GetScreens(chosen, mainSlot_ + 1, &lists.second));

  std::vector<uint8_t> merged;
  TAVO_TRY(MergeScreens(lists, &merged));
  if (merged.empty()) return TAVO_OK;
  // A print mode that does not have the parameter has no command that needs it either.
  return IgnoreRefusal(parameters_->WriteBytes(Param::ScreenTables, merged));
}

Result StackedHalftoneProcessor::GetScreens(int32_t conv, int32_t slot, ScreenList* list) const {
  int32_t size = 0;
  const uint8_t* data = nullptr;
  TAVO_TRY(FromHalftone(module_->GetSlut(handles_.At(conv, 0, slot), &size, &data)));
  TAVO_REQUIRE(size == 0 || (size > 0 && data), kErrModuleAnswer);
  *list = AsSpan(data, size);
  return TAVO_OK;
}

// ---- Tone curves ----

// A module need not have curves: an ink that it gives no numbers for, even by failing, has the identity.
std::vector<CurvePair> StackedHalftoneProcessor::ReadCurves() const {
  std::array<int32_t, TAVO_INK_NUM_MAX> a{};
  std::array<int32_t, TAVO_INK_NUM_MAX> b{};
  module_->GetDoubleGamma(handles_.At(0, 0, mainSlot_), inkSet_.Count(), a.data(), b.data());
  std::vector<CurvePair> curves;
  for (int32_t ink = 0; ink < inkSet_.Count(); ++ink) curves.push_back({a[ink], b[ink]});
  return curves;
}

// Without a limit of its own, a page keeps the limit of the page before.
void StackedHalftoneProcessor::SetupInkLimiter(const std::vector<CurvePair>& curves) {
  const int32_t limit = parameters_->IntOr(Param::InkLimitPercent, -1);
  if (limit >= 0) inkLimiter_.Setup(limit, parameters_->Ints(Param::DensityUnits), curves);
}

void StackedHalftoneProcessor::BuildDerivedInkTables(const std::vector<CurvePair>& curves) {
  const DerivedInkSettings settings{.percent = parameters_->IntOr(Param::DerivedInkPercent, -1),
                                    .curves = curves,
                                    .weights = parameters_->Ints(Param::DensityUnits),
                                    .coefficients = parameters_->Ints(Param::InkMultipliers),
                                    .divisor = parameters_->IntOr(Param::InkDivisor, 0),
                                    .inkSet = {inkSet_.begin(), inkSet_.end()},
                                    .inkOrder = {groups_.Inks().begin(), groups_.Inks().end()},
                                    .sourceInks = {job_->SrcInkAll().begin(), job_->SrcInkAll().end()}};
  derivedInkLayers_ = std::max(parameters_->IntOr(Param::DerivedInkLayers, 0), 0);
  if (settings.percent < 0 || settings.coefficients.empty() || settings.divisor == 0) {
    derivedInk_.reset();
  } else if (!derivedInk_ || derivedInk_->Settings() != settings) {
    derivedInk_ = std::make_unique<DerivedInk>(settings);
  }
}

// ---- Dumps ----

Result StackedHalftoneProcessor::StartDumps() {
  const int32_t resX = parameters_->IntOr(Param::PrintResX, 0);
  const int32_t resY = parameters_->IntOr(Param::PrintResY, 0);
  const auto printed = [&](IMAGE_INFO image) {
    image.image_size_x = Rescale(image.image_size_x, resX, image.image_res_x).value_or(0);
    image.image_size_y = Rescale(image.image_size_y, resY, image.image_res_y).value_or(0);
    image.image_res_x = resX;
    image.image_res_y = resY;
    return image;
  };

  for (int32_t conv = 0; conv < convCount_; ++conv) {
    const IMAGE_INFO& image = ImageOf(conv);
    const auto input = [&](int32_t channel) { return Format("Indata_Conv%d_ch%d", conv, channel); };
    const auto converted = [&](int32_t ink) { return Format("convert_Conv%d_ch%d", conv, ink); };
    TAVO_TRY(StartChannelDumps(input, image, ChannelsOf(image), conv));
    TAVO_TRY(StartChannelDumps(converted, printed(image), inkSet_, conv));
    for (int32_t layer = 0; layer < layerCount_; ++layer) {
      const auto levels = [&](int32_t ink) { return Format("Stackedin_Conv%d_s%d_ch%d", conv, layer, ink); };
      const auto dots = [&](int32_t ink) { return Format("StackedHT_Conv%d_s%d_ch%d", conv, layer, ink); };
      TAVO_TRY(StartChannelDumps(levels, printed(image), inkSet_, conv));
      TAVO_TRY(StartChannelDumps(dots, printed(image), inkSet_, std::nullopt));
    }
  }
  for (int32_t group = 0; group < groups_.Count(); ++group) {
    for (int32_t layer = 0; layer < layerCount_; ++layer) {
      const auto dots = [&](int32_t ink) { return Format("OutLayer_g%d_s%d_ch%d", group, layer, ink); };
      TAVO_TRY(StartChannelDumps(dots, printed(images_[0]), inkSet_, std::nullopt));
    }
  }
  return TAVO_OK;
}

// One dump for each code: of a conversion's 8-bit samples, or without a conversion of dots.
Result StackedHalftoneProcessor::StartChannelDumps(const std::function<std::string(int32_t)>& nameOf,
                                                   const IMAGE_INFO& image, std::span<const int32_t> codes,
                                                   std::optional<int32_t> conv) {
  const int32_t bits = parameters_->IntOr(Param::BitsPerColor, 0);
  for (int32_t channel = 0; channel < CountOf(codes); ++channel) {
    const std::string name = nameOf(channel);
    const DumpPage page = DumpPageOf(name, image, codes.subspan(channel, 1));
    RawImageDump& dump = Dump(name);
    TAVO_TRY(CheckDumpStarted(conv ? dump.StartConvPage(page, *conv) : dump.StartHeadPageSingle(page, 1, bits)));
  }
  return TAVO_OK;
}

}  // namespace tavo

// Input: a script of calls for the engine with the sample printer; see calls.h.
#include "tests/fuzz/calls.h"

#include <dlfcn.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <atomic>

#include "engine/core/os/bounded_list.h"
#include "tests/fuzz/band_memory.h"
#include "tests/fuzz/memory_shortage.h"
#include "tests/fuzz/script.h"
#include "tests/fuzz/target.h"
#include "tests/system/page.h"

namespace tavo::test {
namespace {

namespace ink = sample::ink;
namespace param = sample::param;
namespace pmi = sample::pmi;

constexpr int32_t kMostSteps = 60;
constexpr int32_t kMostWrites = 5000;  // ends a vast page's blank lines
constexpr int32_t kListRecordSize = 16;
// The last mode serves as the count, so the modes have to run from 1 up to it without a gap.
constexpr int32_t kModeCount = sample::mode::kEdgeStacked;

// The limits of a script that is not vast.
constexpr int32_t kMostWidth = 160;
constexpr int32_t kMostHeight = 80;
constexpr int32_t kMostPixelBytes = 32;
constexpr int32_t kLeastResolution = 150;
constexpr int32_t kMostScale = 1200;
// Set() keeps the values of these within kMostScale unless the script is vast.
constexpr int32_t kScalingParameters[] = {
    param::PrintResX,  param::PrintResY,     param::HalftoneResX,  param::HalftoneResY, param::MergedResX,
    param::MergedResY, param::GeometricResX, param::GeometricResY, param::TargetSizeX,  param::TargetSizeY};

// ---- The files ----

const TempDir& Directory() {
  static const TempDir directory;
  return directory;
}

// WritePrinters() and WriteIni() both get the name from here, so that a run finds the files of its
// printer.
std::string PrinterDirectory(int32_t mode, int32_t inkSet) {
  return "printer-" + std::to_string(mode) + "-" + std::to_string(inkSet);
}

// Writes a printer for each pair of mode and ink set once, from SetUp(), so that a run only adds
// an ini file of its own. The places in inkSets are the values of InkSet.
void WritePrinters() {
  const Ints eightInks = sample::kCmyk + Ints{TAVO_INK_SPECIAL, TAVO_INK_WHITE, TAVO_INK_EXTRA, TAVO_INK_DERIVED};
  const Ints inkSets[kInkSetCount] = {sample::kCmyk, eightInks, {ink::kBlack}};
  for (int32_t inkSet = 0; inkSet < kInkSetCount; ++inkSet) {
    sample::Printer printer(inkSets[inkSet]);
    printer.layerTables = {pmi::StoredBytes({1, 1}), pmi::StoredBytes({2}), pmi::StoredBytes({3})};
    printer.ini["HT"] = BuiltLibrary("sample_halftone");
    printer.ini["LS"] = BuiltLibrary("sample_interleave");
    for (int32_t mode = 1; mode <= kModeCount; ++mode) {
      printer.Set(param::PrintMode, mode);
      printer.Write(Directory().MakeDirectory(PrinterDirectory(mode, inkSet)));
    }
  }
}

// The first line of a script. The spool type is taken as it stands, so the engine also meets types
// that do not exist; the other numbers are brought into range.
struct Options {
  explicit Options(Line line)
      : spoolType(line.Number()),
        mode(1 + line.Below(kModeCount)),
        inkSet(line.Below(kInkSetCount)),
        threads(1 + line.Below(4)),
        ringMegabytes(line.Below(2)),
        inkModule(line.Flag()),
        diagnostics(line.Below(kDiagnosticsCount)),
        vast(line.Flag()) {}

  // A dump is as large as the page.
  bool Dumps() const { return diagnostics == kTraceAndDumps && !vast; }
  // A vast script with kTraceAndDumps still traces, though it does not dump.
  bool Traces() const { return diagnostics == kApiTrace || diagnostics == kTraceAndDumps; }

  // Members are initialised in the order of their declaration, and each takes the next number of
  // the line. So this order is the script's format, and moving a member changes what stored
  // scripts mean.
  int32_t spoolType, mode, inkSet, threads, ringMegabytes;
  bool inkModule;
  int32_t diagnostics;
  bool vast;
};

constexpr char kLogDirectory[] = "log";

std::string WriteIni(const Options& options) {
  const std::string printer = PrinterDirectory(options.mode, options.inkSet);
  std::string text = ReadText(Directory().Path(printer + "/" + sample::kIniFile));
  const auto add = [&](const std::string& key, const std::string& value) { text += key + "=" + value + "\n"; };
  add("HT_ThreadNum", std::to_string(options.threads));
  add("LS_SpoolBufferSize", std::to_string(options.ringMegabytes));
  if (options.inkModule) add("AM", BuiltFile(TAVO_INK_MODULE_FILE));
  if (options.Traces()) add("OR", Directory().MakeDirectory(kLogDirectory));
  // Whatever dumps also traces, so the directory has been made by now.
  if (options.Dumps()) add("IB", Directory().Path(kLogDirectory));
  if (options.Dumps()) add("LogLevel", std::to_string(UINT16_MAX));
  return Directory().Write(printer + "/run.ini", text);
}

// ---- The output ----

// Looks at nothing but whether all that it is given may be read.
class Spooler {
 public:
  // The engine takes a single pointer type, but the arguments depend on the spool type, hence the
  // casts. A function has to match the type it is chosen for, or it would read the wrong
  // arguments. An unknown type gets the plain Write.
  static TAVO_SPOOL_FUNC FunctionFor(int32_t spoolType) {
    if (spoolType == TAVO_SPOOL_INTERLEAVE_TAGGED) return reinterpret_cast<TAVO_SPOOL_FUNC>(TaggedWrite);
    const bool planes = spoolType == TAVO_SPOOL_INK_PLANES || spoolType == TAVO_SPOOL_DOT_PLANES;
    return planes ? reinterpret_cast<TAVO_SPOOL_FUNC>(DataOut) : reinterpret_cast<TAVO_SPOOL_FUNC>(Write);
  }

  // The refused writes are counted from now on: after 10 writes, Refuse(3, 2) accepts numbers 10
  // to 12, refuses 13 and 14 and accepts again from 15. A later call replaces the range.
  void Refuse(int32_t after, int32_t count) {
    firstRefused_ = writes_ + after;
    endOfRefused_ = firstRefused_ + count;
  }

 private:
  // The size is tested first, since a negative one would turn into a huge unsigned length.
  // AddressSanitizer then looks for a poisoned byte without the data being read here.
  static void CheckReadable(const void* data, int64_t size) {
    FUZZ_CHECK(size >= 0 && !__asan_region_is_poisoned(const_cast<void*>(data), size));
  }

  // Returns 1 to accept a write and 0 to refuse it. Each write takes its own number, refused ones
  // too, so a range of refusals comes to an end. From kMostWrites on everything is refused for
  // good. Before any Refuse() the range is empty, as both its ends are 0.
  static int32_t Answer(void* user) {
    Spooler& self = *static_cast<Spooler*>(user);
    const int32_t number = self.writes_++;
    return number < kMostWrites && (number < self.firstRefused_ || number >= self.endOfRefused_);
  }

  static int32_t TAVO_CALL Write(void* user, const uint8_t* data, int32_t length) {
    CheckReadable(data, length);
    return Answer(user);
  }

  static int32_t TAVO_CALL TaggedWrite(void* user, const uint8_t* data, int32_t length, int32_t /*tag*/) {
    return Write(user, data, length);
  }

  static int32_t TAVO_CALL DataOut(void* user, const uint8_t* const* planes, int32_t inkCount, const int32_t* inks,
                                   const TAVO_RECT* rect, int32_t /*bits*/, int32_t bytesPerLine, int32_t /*group*/) {
    CheckReadable(inks, inkCount * int64_t{sizeof *inks});
    for (const uint8_t* plane : AsSpan(planes, inkCount)) {
      // A null plane is let through unchecked. The product is taken in 64 bits, and a rectangle
      // that is upside down gives a negative size, which fails the check.
      if (plane) CheckReadable(plane, (int64_t{rect->bottom} - rect->top) * bytesPerLine);
    }
    return Answer(user);
  }

  // Atomic, so that the numbers stay right even if writes come from another thread than the
  // script's calls.
  std::atomic<int32_t> writes_ = 0;
  std::atomic<int32_t> firstRefused_ = 0;
  std::atomic<int32_t> endOfRefused_ = 0;
};

// ---- The host ----

template <typename T>
Bytes Packed(const Ints& numbers) {
  // Narrows each number to the parameter's width: 300 becomes 44 as a byte.
  const std::vector<T> values(numbers.begin(), numbers.end());
  const auto* bytes = reinterpret_cast<const uint8_t*>(values.data());
  return {bytes, bytes + values.size() * sizeof(T)};
}

// The sample printer has no other widths.
Bytes ValuesOf(pmi::Type type, const Ints& numbers) {
  if (type == pmi::Type::Bytes || type == pmi::Type::Text) return Packed<uint8_t>(numbers);
  return type == pmi::Type::Long ? Packed<int64_t>(numbers) : Packed<int32_t>(numbers);
}

// Plays a script against one engine instance, which lives as long as the host. Some steps only
// change draft_; kStartPage turns it into records, and open_ then holds what the bands of that
// page need.
class Host {
 public:
  explicit Host(const Options& options) : options_(options) {
    const TAVO_SPOOL_FUNC function = Spooler::FunctionFor(options.spoolType);
    // The result is not looked at. Play() and the destructor go by handle_, which starts as null.
    TAVO_CreateInstance2(&handle_, WriteIni(options).c_str(), options.spoolType, function, &spooler_);
  }

  ~Host() {
    // Deleting may fail once, for instance with a job left open by the script, but the second try
    // must succeed. It is made only if the first one failed.
    FUZZ_CHECK(!handle_ || TAVO_DeleteInstance(handle_) == TAVO_OK || TAVO_DeleteInstance(handle_) == TAVO_OK);
  }

  void Play(Script& script) {
    for (int32_t i = 0; handle_ && i < kMostSteps && !script.AtEnd(); ++i) {
      Line line = script.NextLine();
      const auto step = static_cast<Step>(line.Below(kStepCount));
      // Each step may fail, but its result must have no bits outside the category mask. That is
      // why Take() has to return plain categories.
      FUZZ_CHECK((Take(step, line) & ~TAVO_CATEGORY_MASK) == 0);
    }
  }

 private:
  TAVO_RESULT Take(Step step, Line& line) {
    switch (step) {
      case kStartJob:
        return TAVO_StartJob(handle_);
      case kEndJob:
        return TAVO_EndJob(handle_);
      case kStartRepeatMode:
        return TAVO_StartRepeatMode(handle_);
      case kDoRepeat:
        return TAVO_DoRepeat(handle_);
      case kEndRepeatMode:
        return TAVO_EndRepeatMode(handle_);
      case kSet:
        return Set(line);
      case kQuery:
        return Query(line);
      case kRefuseWrites: {
        // Read in a statement of its own, because the order in which function arguments are
        // evaluated is not fixed. The braced lists elsewhere do read from left to right.
        const int32_t after = line.Below(kMostWrites);
        spooler_.Refuse(after, line.Below(kMostWrites));
        return TAVO_OK;
      }
      case kStartPage:
        return StartPage(line);
      case kLines:
      case kAreas:
        return BandOut(step, line);
      case kConvertPixels:
        return ConvertPixels(line);
      case kEndPage:
        return TAVO_EndPage(handle_, line.Number());
      default:
        Draft(step, line);
        return TAVO_OK;
    }
  }

  // The remainder keeps its sign, so negative numbers still reach the engine: with a limit of 160,
  // 161 becomes 0, 500 becomes 17 and -5 stays -5.
  int32_t Limited(int32_t number, int32_t most) const { return options_.vast ? number : number % (most + 1); }

  // A low resolution makes a small image large on paper, so 72 is raised to 150. Zero and negative
  // numbers pass through, for the engine to judge.
  int32_t Resolution(Line& line) const {
    const int32_t dpi = line.Number();
    return options_.vast || dpi <= 0 ? dpi : std::max(dpi, kLeastResolution);
  }

  TAVO_RESULT Set(Line& line) {
    const pmi::Param& parameter = line.OneOf(ScriptParameters());
    const auto id = static_cast<int32_t>(parameter.id.value);
    const bool privately = line.Flag();
    Ints numbers = line.Rest();
    for (int32_t& number : numbers) {
      if (id == param::SpoolRingMegabytes) number %= 2;
      if (Contains(kScalingParameters, id)) number = Limited(number, kMostScale);
    }
    const Bytes values = ValuesOf(parameter.type, numbers);
    // The record list is counted in records, not numbers: 35 numbers make 2 records, and the last
    // 3 are not counted.
    const int32_t count = id == param::RecordList ? CountOf(numbers) / kListRecordSize : CountOf(numbers);
    return privately ? TAVO_PrvSetValue(handle_, id, values.data(), count)
                     : TAVO_SetValue(handle_, *parameter.publicId, values.data(), count);
  }

  TAVO_RESULT Query(Line& line) {
    const pmi::Param& parameter = line.OneOf(ScriptParameters());
    const int32_t mode = line.Number();
    // The buffers have just the capacity that the calls are told, so that a write beyond it is
    // noticed.
    Ints numbers(line.Below(UINT8_MAX));
    Bytes values = ValuesOf(parameter.type, numbers);
    int32_t count = 0;
    // The calls take the capacity and return a count through the same variable, so it is set anew
    // for each.
    const auto capacity = [&] { return &(count = CountOf(numbers)); };
    // Joining the results with | lets a stray bit from any of the five calls reach the check in
    // Play().
    return TAVO_GetValue(handle_, *parameter.publicId, values.data(), capacity()) |
           TAVO_PrvGetValue(handle_, parameter.id.value, values.data(), capacity()) |
           TAVO_GetPmInfoValue(handle_, mode, *parameter.publicId, numbers.data(), capacity()) |
           TAVO_EnumPmIndex(handle_, numbers.data(), capacity()) |
           TAVO_EnumPmInfoID(handle_, numbers.data(), capacity());
  }

  void Draft(Step step, Line& line) {
    if (step == kNewPage) {
      // pixelSteps_ runs parallel to the draft's images, so both are emptied together. nextImage_
      // is kept, and kResize can change its size between two images.
      draft_ = {.conversions = {}};
      pixelSteps_.clear();
    }
    if (step == kNewPage || step == kResize) {
      nextImage_.width = Limited(line.Number(), kMostWidth);
      nextImage_.height = Limited(line.Number(), kMostHeight);
      nextImage_.resolutionX = Resolution(line);
      nextImage_.resolutionY = Resolution(line);
    } else if (step == kAddImage) {
      nextImage_.dataType = line.Number();
      pixelSteps_.push_back(Limited(line.Number(), kMostPixelBytes));
      nextImage_.channelCodes = line.Rest();
      draft_.images.push_back(nextImage_);
    } else if (step == kAddConversion) {
      draft_.conversions.push_back({.image = line.Number(), .reproduction = line.Number()});
      draft_.conversions.back().inks = line.Rest();
    } else if (step == kAddCustom && !draft_.conversions.empty()) {
      draft_.conversions.back().custom.push_back({*line.OneOf(ScriptParameters()).publicId, line.Rest()});
    } else if (step == kAddGroup) {
      // Allows one conversion more than the maximum, so that the engine's limit is tested too.
      // These numbers are read before the inks, as Rest() takes all that is left.
      const Ints conversions = line.Numbers(line.Below(TAVO_CONV_NUM_MAX + 2));
      draft_.groups.push_back({line.Rest(), conversions});
    } else if (step == kAddChannel) {
      const int32_t image = line.Number();
      const int32_t count = line.Below(TAVO_CONV_NUM_MAX + 2);
      draft_.conversionChannels.push_back({image, line.Numbers(count), line.Numbers(count)});
    }
  }

  TAVO_RESULT StartPage(Line& line) {
    // Works on a copy, so that one draft can start several pages.
    Page page = draft_;
    page.paperId = line.Number();
    page.paperWidth = line.Number();
    page.paperHeight = line.Number();
    PageRecords records(page);
    // Puts in the script's own pixel steps, which may be zero, negative or too small for the data
    // type.
    for (size_t i = 0; i < pixelSteps_.size(); ++i) records.images[i].bytes_for_next_pixel = pixelSteps_[i];

    const TAVO_RESULT result = TAVO_StartPage(handle_, &records.base, CountOf(records.images), records.images.data(),
                                              CountOf(records.conversions), records.conversions.data());
    // After a refusal open_ still describes the page before, and later bands go by that.
    if (result != TAVO_OK) return result;

    // Replaces the whole of the last page, so nextLine is back at 0. Taking the first image relies
    // on the engine accepting no page without one.
    open_ = {.width = page.images[0].width, .height = page.images[0].height};
    for (const IMAGE_INFO& image : records.images) open_.layouts.push_back(LayoutOf(image, handle_));
    // Moving a vector keeps its buffer, so the pointers that the engine was given stay good. All
    // other records die on return, and an engine that still reads them is caught.
    open_.channelRecords = std::move(records.conversionChannels);
    open_.channels = std::move(page.conversionChannels);
    for (Conversion& conversion : page.conversions) open_.custom.push_back(std::move(conversion.custom));
    return result;
  }

  TAVO_RECT Rectangle(Line& line) const {
    const auto next = [&] { return Limited(line.Number(), kMostWidth); };
    return {next(), next(), next(), next()};
  }

  AREA_INFO NextLines(Line& line) {
    // Adds in 64 bits and then wraps, since a vast script may go past the ends of int32_t, where
    // signed addition is undefined.
    const auto plus = [](int32_t a, int64_t b) { return static_cast<int32_t>(a + b); };
    const int32_t lines = Limited(line.Number(), kMostHeight);
    const int32_t top = plus(open_.nextLine, Limited(line.Number(), kMostHeight));
    open_.nextLine = lines == 0 ? open_.height : plus(top, lines);
    const int32_t left = Limited(line.Number(), kMostWidth);
    const int32_t right = plus(open_.width, -int64_t{Limited(line.Number(), kMostWidth)});
    return {{left, top, right, open_.nextLine}, line.AtEnd() ? Band().clip : Rectangle(line)};
  }

  TAVO_RESULT BandOut(Step step, Line& line) {
    const BandStyle style{static_cast<BandForm>(line.Below(kBandFormCount)), line.Number(),
                          Limited(line.Number(), kMostPixelBytes)};
    std::vector<AREA_INFO> areas;
    // Runs at least once, so SendBand() never gets an empty list of areas, by whose size it
    // divides.
    do {
      areas.push_back(step == kLines ? NextLines(line) : AREA_INFO{Rectangle(line), Rectangle(line)});
    } while (step == kAreas && !line.AtEnd());
    return SendBand(handle_, open_.layouts, areas, style);
  }

  // This call returns a whole result code.
  TAVO_RESULT ConvertPixels(Line& line) {
    const Bytes pixels(line.Below(UINT8_MAX), 0x55);
    // Room for every ink that a pixel can have.
    Bytes inks(pixels.size() * TAVO_INK_NUM_MAX);
    const TAVO_IDF_OUTPUT out{inks.data()};
    const TAVO_IDF_INPUT in{pixels.data(), CountOf(pixels)};
    return TAVO_PrvGetIDFData1(handle_, &out, &in) & TAVO_CATEGORY_MASK;
  }

  // Of the page's records, only those stay alive that a host has to keep.
  struct OpenPage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t nextLine = 0;
    std::vector<PixelLayout> layouts;
    std::vector<CCC> channelRecords;
    std::vector<ConversionChannel> channels;
    std::vector<std::vector<CustomParam>> custom;
  };

  const Options options_;
  // The engine gets the address of this member, so it has to stay in place until the instance is
  // deleted.
  Spooler spooler_;
  TAVO_HANDLE handle_ = nullptr;
  Page draft_{.conversions = {}};
  Ints pixelSteps_;
  Image nextImage_;
  OpenPage open_;
};

}  // namespace

// Scripts name a parameter by its place here, so a change of the list or its order gives stored
// scripts another meaning. The list is built once, and references into it stay good.
const std::vector<pmi::Param>& ScriptParameters() {
  static const std::vector<pmi::Param> parameters = [] {
    std::vector<pmi::Param> all = sample::Printer().index.params;
    std::erase_if(all, [](const pmi::Param& each) {
      return each.name.find("Path") != std::string::npos || each.name.ends_with("Directory");
    });
    return all;
  }();
  return parameters;
}

void SetUp() {
  // libFuzzer holds on to the counters of every module that it has seen, so none may ever be unloaded.
  for (const std::string& module :
       {BuiltLibrary("sample_halftone"), BuiltLibrary("sample_interleave"), BuiltFile(TAVO_INK_MODULE_FILE)}) {
    FUZZ_CHECK(dlopen(module.c_str(), RTLD_NOW));
  }
  WritePrinters();
}

void Run(std::span<const uint8_t> input) {
  Script script(input);
  const Options options(script.NextLine());
  {
    // Comes before the host and so ends after it: creating and deleting the instance happen under
    // the shortage too.
    const MemoryShortage shortage(options.vast);
    Host(options).Play(script);
  }
  // Only now is the instance gone that writes there. Without this the logs of all runs would pile
  // up.
  if (options.Traces()) std::filesystem::remove_all(Directory().Path(kLogDirectory));
}

}  // namespace tavo::test

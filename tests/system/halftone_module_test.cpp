// What a halftone module sees of the engine, and what becomes of a module that fails or misreports.
#include <gmock/gmock.h>
#include <tavo/halftone_module.h>

#include <algorithm>
#include <climits>
#include <deque>
#include <filesystem>
#include <map>
#include <mutex>
#include <set>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;
using testing::StartsWith;

// What the engine is expected to return when a module call succeeds but gives an impossible
// answer. ExpectRefused wants it together with the origin ERR_FROM_HALFTONE, which sets it apart
// from a failure status that the module returned itself.
constexpr TAVO_RESULT kMisreport = TAVO_ERR_RESOURCE;
constexpr TAVO_RESULT kInjectedFailure = TAVO_ERR_FILE_WRITE;  // which nothing else gives while printing

// A tap on the sample halftone module, whose listener hears of one call at a time.
class HalftoneSpy : public ModuleTap {
 public:
  HalftoneSpy() : ModuleTap("sample_halftone") {}

  // Points the host's "HT" setting at the tap, then runs the test's own change, which can
  // therefore still override it. The stored function keeps a pointer to this spy, so declare the
  // spy before the host that uses the options.
  HostOptions Watching(HostOptions options) const {
    // The old function is copied into the capture before the new one is assigned. Captured by
    // reference, it would end up calling itself.
    options.change = [this, change = options.change](Printer& printer) {
      printer.ini["HT"] = Path();
      if (change) change(printer);
    };
    return options;
  }

  // The listener comes after the module has answered.
  void Listen(std::function<void(const ModuleCall&)> listener) {
    // Installs a script in place of any earlier one. The module runs outside the lock, so workers
    // still overlap inside it and only the listeners take turns. As the listener runs before the
    // result goes back, whatever it writes through the call's pointers is what the engine reads as
    // the module's answer.
    SetScript([this, listener](const ModuleCall& call) {
      const TAVO_RESULT result = call.Proceed();
      const std::lock_guard guard(lock_);
      listener(call);
      return result;
    });
  }

 private:
  std::mutex lock_;
};

// Entries are named throughout without their "HTIF_" prefix.
bool Is(const ModuleCall& call, const std::string& entry) { return call.Entry() == "HTIF_" + entry; }
// The module answers through pointers, so this reference can both read an answer and falsify it.
// Index 1 suits most entries that return a number; GetMsshtInfo has a second number at index 2.
int32_t& Answer(const ModuleCall& call, int32_t index = 1) { return *call.Argument<int32_t*>(index); }
// The pointer that GetInkOrder and GetSlut hand back beside their number.
const uint8_t*& Data(const ModuleCall& call) { return *call.Argument<const uint8_t**>(2); }
HtLineJob& Job(const ModuleCall& call) { return *call.Argument<HtLineJob*>(1); }
HtInitRecord& Record(const ModuleCall& call) { return *call.Argument<HtInitRecord*>(1); }
// RemaindNormal takes no job, so its descriptor stands one place earlier than that of DoHalftone,
// DoConvertColor and RemaindStacked. Calling this for an entry without a descriptor would read an
// unrelated argument.
HtPlaneDesc& Out(const ModuleCall& call) { return *call.Argument<HtPlaneDesc*>(Is(call, "RemaindNormal") ? 1 : 2); }

struct JobResult {
  TAVO_RESULT result = TAVO_OK;
  ErrorDetails error;
};

// The first failure of a job's calls. The module behaves from then on, and the job is ended, as a host would end it.
JobResult TryJob(TestHost& host, ModuleTap& tap, const Page& page, const Bands& bands) {
  JobResult first;
  // Records the first failure with its error details at once, before any clean-up call is made.
  // Clearing the script lets the plain module serve the calls that end the job. Later failures
  // leave the record as it is.
  const auto passes = [&](TAVO_RESULT result) {
    if (result == TAVO_OK) return true;
    if (first.result == TAVO_OK) first = {result, host.Error()};
    tap.SetScript({});
    return false;
  };
  host.ClearOutput();
  host.Check(host.StartJob());
  if (passes(host.StartPage(page))) {
    // all_of stops at the first band that fails, so no further band is sent, and EndPage is then
    // told that the page is incomplete.
    const bool complete =
        std::ranges::all_of(bands, [&](const Band& band) { return passes(host.BandOut(page, band)); });
    // An end that fails is tried once more against the plain module, this time as an incomplete
    // page, and has to succeed. EndJob below is handled the same way, so the host can be used for
    // another job afterwards.
    if (!passes(host.EndPage(complete))) host.Check(host.EndPage(0));
  }
  if (!passes(host.EndJob())) host.Check(host.EndJob());
  return first;
}

// The entries in the order of their calls, with "*n" behind one that is called n times in a row.
class CallLog {
 public:
  // The spy keeps a listener that points at this log. Declare the log after the spy and before the
  // host, so that the host is gone before the log is. A later Listen or SetScript on the spy ends
  // the logging.
  explicit CallLog(HalftoneSpy& spy) {
    spy.Listen([this](const ModuleCall& call) {
      // std::size counts the terminating null, so it gives 5, the length of "HTIF_" with its
      // underscore: "HTIF_EndPage" is logged as "EndPage".
      const std::string entry(call.Entry().substr(std::size("HTIF")));
      if (runs_.empty() || runs_.back().first != entry) runs_.push_back({entry, 0});
      ++runs_.back().second;
    });
  }

  // Returns the calls since the last Take and starts afresh. Two calls of Initialize and one of
  // StartPage give "Initialize*2 StartPage". It takes no lock, so use it between host calls, not
  // while workers may be running.
  std::string Take() {
    std::string text;
    for (const auto& [entry, count] : std::exchange(runs_, {})) {
      text += (text.empty() ? "" : " ") + entry + (count > 1 ? "*" + std::to_string(count) : "");
    }
    return text;
  }

 private:
  std::vector<std::pair<std::string, int>> runs_;
};

TEST(HalftoneBinding, SaysWhatIsMissing) {
  // A path that is not set and a file that cannot be opened are file-open errors; a library that
  // loads but is no halftone module, and a resource file of the wrong kind, are resource errors.
  // The texts ending in "[" are only the start of what is logged.
  const struct {
    const char* key;
    std::string path;
    TAVO_RESULT result;
    const char* text;
  } cases[] = {
      {"HT", "", TAVO_ERR_FILE_OPEN, "HalftoneModule path = ZT_NULL\n"},
      {"HT", BuiltLibrary("no_such_module"), TAVO_ERR_FILE_OPEN, "Halftone module path wrong ["},
      {"HT", BuiltLibrary("sample_interleave"), TAVO_ERR_RESOURCE, "Halftone module wrong ["},
      {"HR", "", TAVO_ERR_FILE_OPEN, "Halftone resource path = ZT_NULL\n"},
      {"HR", sample::BesideIni(sample::kInterleaveFile), TAVO_ERR_RESOURCE, "Halftone resource file or path wrong ["},
  };
  for (const auto& test : cases) {
    const auto change = [&](Printer& printer) {
      // at() throws if the harness has not set the key, so a misspelt key cannot pass for a
      // missing path. An empty path stands for no entry at all, which is why the key is then
      // erased.
      printer.ini.at(test.key) = test.path;
      if (test.path.empty()) printer.ini.erase(test.key);
    };
    // The host is left uncreated so that the result of Create can be examined here.
    TestHost host({.change = change, .create = false});
    EXPECT_EQ(host.Create(), test.result) << test.text;
    EXPECT_THAT(host.Log("ErrStrInfo.log"), StartsWith(test.text));
  }
}

TEST(HalftoneCalls, OfASingleLayerPage) {
  HalftoneSpy spy;
  CallLog log(spy);
  // With two workers there are two handles. Calls made on both appear as "*2", while questions
  // such as GetProcessLine and GetInkOrder are put to one handle.
  TestHost host(spy.Watching({.mode = mode::kHeldLines, .threads = 2}));
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 9)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  EXPECT_EQ(log.Take(), "Initialize*2 StartPage*2 GetProcessLine SetVPosition*2 GetInkOrder");
  host.Check(host.BandOut(page, Lines(page, 0, 9)));
  EXPECT_EQ(log.Take(),
            "GetOutputBufferSize GetOutBufSizeInHtBuf GetOutputBufferSize GetUnprocessedLineNum*2 GetMsshtInfo "
            "DoHalftone*3");
  host.Check(host.EndPage());
  host.Check(host.EndJob());
  // Nine lines are not a whole number of process lines, so the rest has to be fetched with
  // RemaindNormal before the handles end the page. AFlushPullsOnlyHeldLines shows the same end
  // without a rest.
  EXPECT_EQ(log.Take(), "GetUnprocessedLineNum GetMsshtInfo RemaindNormal SetVPosition*2 EndPage*2 Terminate*2");
}

TEST(HalftoneCalls, OfAStackedPage) {
  HalftoneSpy spy;
  CallLog log(spy);
  // One worker has five handles here: one for each of the four layers, and the main handle, which
  // converts colours.
  TestHost host(spy.Watching({.mode = mode::kStacked}));
  // Three lines at two to a process line: the first two are converted and halftoned by all four
  // layers in BandOut. The third is taken in by the second DoConvertColor, but reaches the layers
  // only at the page's end, after RemaindStacked has given it back.
  host.Set(param::ProcessLine, 2);
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 3)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  EXPECT_EQ(log.Take(),
            "Initialize*5 StartPage GetInputBufferSize GetInputBufferExpansion GetIntentBufferSize GetCCCBufferSize "
            "StartPage GetInputBufferSize GetInputBufferExpansion StartPage*3 GetDoubleGamma GetProcessLine "
            "SetVPosition*5 GetInkOrder");
  host.Check(host.BandOut(page, Lines(page, 0, 3)));
  EXPECT_EQ(log.Take(),
            "GetOutputBufferSize GetInkBufferSize GetOutBufSizeInHtBuf GetOutputBufferSize GetUnprocessedLineNum "
            "GetMsshtInfo DoConvertColor DoHalftone*4 DoConvertColor");
  host.Check(host.EndPage());
  host.Check(host.EndJob());
  EXPECT_EQ(log.Take(), "GetUnprocessedLineNum GetMsshtInfo RemaindStacked DoHalftone*4 Terminate*5");
}

TEST(HalftoneCalls, AFlushPullsOnlyHeldLines) {
  HalftoneSpy spy;
  CallLog log(spy);
  TestHost host(spy.Watching({.mode = mode::kHeldLines}));
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 8)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 8)));
  // Drops the calls up to here, so that the expectation covers the page's end alone.
  log.Take();
  host.Check(host.EndPage());
  host.Check(host.EndJob());
  EXPECT_EQ(log.Take(), "GetUnprocessedLineNum SetVPosition EndPage Terminate") << "8 lines are whole process lines";
}

TEST(HalftoneCalls, ABandThatDoesNotFollowOnIsFlushedFirst) {
  HalftoneSpy spy;
  CallLog log(spy);
  TestHost host(spy.Watching({.mode = mode::kHeldLines}));
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 12)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));
  host.Check(host.BandOut(page, Lines(page, 0, 6)));
  log.Take();
  host.Check(host.BandOut(page, Lines(page, 6, 9)));
  EXPECT_THAT(log.Take(), testing::Not(testing::HasSubstr("RemaindNormal")));
  for (const int32_t top : {2, 9}) {
    host.Check(host.BandOut(page, Lines(page, top, 12)));
    EXPECT_THAT(log.Take(), StartsWith("GetUnprocessedLineNum GetMsshtInfo RemaindNormal GetOutputBufferSize "))
        << "a band from line " << top;
  }
  host.Check(host.EndPage());
  host.Check(host.EndJob());
}

TEST(HalftoneCalls, ARecordDescribesItsHandle) {
  const Page page{{TestImage(TAVO_DATA_RGB_16, 4, 2), TestImage(TAVO_DATA_MONO, 4, 2, 2, {TAVO_CODE_CCC})},
                  {Conversion(), Conversion()},
                  {},
                  {{1, {0}, {0}}}};
  HalftoneSpy spy;
  std::vector<Ints> records;
  std::vector<const char*> messages;
  // The record is read while the Initialize call is still under way, and its values are copied
  // out. Of the message buffers only the addresses are kept, for comparison.
  spy.Listen([&](const ModuleCall& call) {
    if (!Is(call, "Initialize")) return;
    const HtInitRecord& record = Record(call);
    const IMAGE_INFO& image = record.images_or_convs.images[0];
    messages.push_back(record.message);
    records.push_back({record.conv_index, record.conv_num, record.image_num_or_images.image_num, image.data_type,
                       image.bytes_for_next_pixel, record.ccc_num, record.mode, record.stacked_order});
    EXPECT_THAT(record.minus_one, testing::Each(-1));
    EXPECT_EQ(record.ccc, record.base->p_color_conv_ch_info);
    EXPECT_TRUE(record.debug_log && record.set_param && record.set_context == record.get_context);
  });
  TestHost host(spy.Watching({.threads = 2}));
  host.PrintJob(page);

  // The page's first image is TAVO_DATA_RGB_16, yet the module is told TAVO_DATA_RGB with 4 bytes
  // to a pixel: it sees the image as the engine hands it on. The two records differ only in the
  // conversion's index.
  const Ints first = {0, 2, 2, TAVO_DATA_RGB, 4, 1, 3, 0};
  const Ints second = {1, 2, 2, TAVO_DATA_RGB, 4, 1, 3, 0};
  // Both workers' handles are set up for the first conversion before any for the second, so
  // entries 0 and 2 belong to the same worker. The message check below relies on this order.
  ASSERT_THAT(records, ElementsAre(first, first, second, second));
  EXPECT_TRUE(messages[0] != messages[1] && messages[0] == messages[2]) << "one buffer for each worker";
}

TEST(HalftoneCalls, AJobDescribesTheWorkersShare) {
  const Page page{
      {TestImage(TAVO_DATA_RGB, 30, 40).At(300), TestImage(TAVO_DATA_MONO, 30, 40, 2, {TAVO_CODE_CCC}).At(300)},
      {Conversion()},
      {},
      {{1, {0}, {0}}}};
  HalftoneSpy spy;
  std::map<int32_t, Ints> jobs;
  std::mutex lock;
  // The job is noted before the module runs. A plain script is not serialised as Listen's
  // listeners are, so the workers need a lock of the test's own, and it is let go only after the
  // module's call.
  spy.SetScript([&](const ModuleCall& call) {
    if (!Is(call, "DoHalftone")) return call.Proceed();
    const std::lock_guard guard(lock);
    const HtLineJob& job = Job(call);
    jobs.try_emplace(job.first_line,
                     Ints{static_cast<int32_t>(job.planes[1] - page.images[0].data.data()), job.channel_num, job.width,
                          job.width_again, job.line_num, job.left, job.scale, job.clip.left, job.clip.top,
                          job.clip.right, job.clip.bottom, job.ccc_num, job.band_top,
                          job.ccc_bands[0].pp_bits[0] == &page.images[1].data[10 * 30 + 5]});
    return call.Proceed();
  });
  TestHost host(spy.Watching({.threads = 2}));
  host.PrintJob(page, {{{5, 10, 25, 30}, {1, 2, 18, 17}}});

  EXPECT_THAT(jobs[12], ElementsAre((12 * 30 + 5) * 4 + 1, 4, 20, 20, 8, 5, 200, 6, 12, 23, 20, 1, 10, true));
  // The second share begins where the first ended and stops at the clip's bottom, 10 + 17 = 27, so
  // it has 7 lines. The three clipped lines below are in neither share.
  EXPECT_THAT(jobs[20], ElementsAre((20 * 30 + 5) * 4 + 1, 4, 20, 20, 7, 5, 200, 6, 20, 23, 27, 1, 10, true));
}

TEST(HalftoneCalls, SequenceWordsRunOnOnlyThroughARepeat) {
  HalftoneSpy spy;
  Ints words;
  spy.Listen([&](const ModuleCall& call) {
    if (Is(call, "Initialize")) words.push_back(Record(call).sequence_word);
  });
  TestHost host(spy.Watching({.change = [](Printer& printer) {
    printer.Set(param::SequenceBits, 1);
    printer.Set(param::SequenceModulus, 3);
    printer.Set(param::SequenceShift, 8);
  }}));
  const Page page{{TestImage(TAVO_DATA_RGB, 4, 2)}};
  host.Check(host.StartJob());
  for (int i = 0; i < 2; ++i) host.PrintPage(page);
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  for (int i = 0; i < 4; ++i) {
    host.PrintPage(page);
    host.Check(TAVO_DoRepeat(host.Handle()));
  }
  // Two ordinary pages both get the plain bits, 1. In repeat mode the copy's number modulo 3 is
  // shifted up by 8 and joined to them: copies 0, 1 and 2 give 1, 0x101 and 0x201, and copy 3 is
  // back at 1.
  EXPECT_THAT(words, ElementsAre(1, 1, 1, 0x101, 0x201, 1));
}

TEST(HalftoneCalls, ScreenTablesAreGatheredThroughTheCmykImage) {
  HalftoneSpy spy;
  std::vector<Ints> records;  // of conversion 1
  // GetSlut is given nothing but a handle, so Initialize's listener notes which conversion each
  // handle belongs to. That works because the listener runs after the module has filled in the
  // handle. An unknown handle would read as conversion 0 and fail the check on asked.
  std::map<HTIF_HANDLE, int32_t> conversionOf;
  std::set<int32_t> asked;
  spy.Listen([&](const ModuleCall& call) {
    if (Is(call, "GetSlut")) asked.insert(conversionOf[call.Argument<HTIF_HANDLE>(0)]);
    if (!Is(call, "Initialize")) return;
    const HtInitRecord& record = Record(call);
    conversionOf[*call.Argument<HTIF_HANDLE*>(0)] = record.conv_index;
    if (record.conv_index == 0) return;
    records.push_back({record.slot, record.mode == HTIF_MODE_HALFTONE, record.sequence_word, record.second_screen,
                       record.gather_screens, record.stacked_page, record.image_num_or_images.images[1].data_type});
  });
  TestHost host(spy.Watching(
      {.spoolType = TAVO_SPOOL_DIRECT_RASTER, .mode = mode::kStackedRaster, .change = [](Printer& printer) {
         printer.Set(param::SequenceBits, 0x10);
         printer.Set(param::SecondScreenOn, true);
         printer.Set(param::SecondScreenSequenceWord, 0x77);
       }}));
  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 4, 2), TestImage(TAVO_DATA_CMYK, 4, 2)},
                  {{.image = 0}, {.image = 1}}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));

  EXPECT_THAT(asked, ElementsAre(1));
  // Slots 0 to 3 are the layers, whose sequence words count up from 0x10. Slots 4 and 5 are main
  // handles, one with the plain word and one for the second screen with its own word, 0x77.
  EXPECT_THAT(records,
              ElementsAre(Ints{0, 1, 0x10, 0, 1, 0, 3}, Ints{1, 1, 0x11, 0, 1, 0, 3}, Ints{2, 1, 0x12, 0, 1, 0, 3},
                          Ints{3, 1, 0x13, 0, 1, 0, 3}, Ints{4, 0, 0x10, 0, 1, 0, 2}, Ints{5, 0, 0x77, 1, 1, 0, 2}));
  // Two tables of 12 bytes, the information record of 16, four screens of 72, and the end tag.
  const Bytes tables = host.GetBytes(param::ScreenTables);
  // 2 * 12 + 16 + 4 * 72 + 4 = 332. This is an ASSERT because the checks below index into the
  // bytes.
  ASSERT_EQ(tables.size(), 332u);
  // Byte 8 of each 12-byte table holds the sequence word of its main handle: 0x10 at 8, and 0x77
  // at 12 + 8 = 20.
  EXPECT_THAT((Ints{tables[0], tables[8], tables[12], tables[20], tables[36]}), ElementsAre(0x30, 0x10, 0x3A, 0x77, 4));
  // The screens begin behind the tables and the information record, at 2 * 12 + 16 = 40. Each
  // opens with its layer's sequence word, and the byte 8 further on wraps at 64: layer 3 gives 69
  // % 64 = 5.
  for (int32_t layer = 0; layer < 4; ++layer) {
    EXPECT_THAT((Ints{tables[40 + 72 * layer], tables[48 + 72 * layer]}), ElementsAre(0x10 + layer, 23 * layer % 64));
  }
}

TEST(HalftoneCalls, StackedHandlesShareTwoSetsOfImages) {
  HalftoneSpy spy;
  std::vector<Ints> seen;  // by the first layer and the main handles: each image's type, channels and pixel bytes
  spy.Listen([&](const ModuleCall& call) {
    // Slots 1 to 3 are left out, which leaves slots 0, 4 and 5 of each of the two conversions: six
    // entries.
    if (!Is(call, "Initialize") || (Record(call).slot > 0 && Record(call).slot < 4)) return;
    seen.emplace_back();
    // The values are copied now because the image descriptions change between the conversions'
    // set-ups.
    for (const IMAGE_INFO& image : std::span(Record(call).image_num_or_images.images, 2)) {
      seen.back().insert(seen.back().end(), {image.data_type, image.data_ch_num, image.bytes_for_next_pixel});
    }
  });
  TestHost host(spy.Watching({.spoolType = TAVO_SPOOL_DIRECT_RASTER,
                              .mode = mode::kStackedRaster,
                              .change = [](Printer& printer) { printer.Set(param::SecondScreenOn, true); }}));
  const Page page{{TestImage(TAVO_DATA_RGB_16, 4, 2), TestImage(TAVO_DATA_MONO, 4, 2)}, {{.image = 0}, {.image = 1}}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));

  // The layers see one set of images (type 3 for a converted image) and the main handles another
  // (type 2). While conversion 0 is set up, image 1 is still described with one channel; by
  // conversion 1 it has four, and image 0 is still as conversion 0 left it.
  EXPECT_THAT(seen, ElementsAre(Ints{3, 4, 1, 4, 1, 1}, Ints{2, 4, 4, 4, 1, 1}, Ints{2, 4, 4, 4, 1, 1},
                                Ints{3, 4, 1, 3, 4, 1}, Ints{2, 4, 4, 2, 4, 1}, Ints{2, 4, 4, 2, 4, 1}));
}

// Modules that go about their work in other ways than the sample, and must give the same dots.
TEST(OtherModules, MayAnswerOnlyWhatTheEngineNeeds) {
  HalftoneSpy spy;
  TestHost host(spy.Watching({.mode = mode::kStacked, .inks = {ink::kCyan, TAVO_INK_DERIVED}}));
  host.Set(param::InkMultipliers, {1, 1});
  host.Set(param::InkDivisor, 1);
  host.Set(param::DerivedInkPercent, 50);
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 4)}};
  // The job with the unaltered module comes first, since its stream is the measure for the second
  // one.
  ASSERT_EQ(TryJob(host, spy, page, BandsOf(page, 4)).result, TAVO_OK);
  const Bytes good = host.Stream();

  spy.SetScript([](const ModuleCall& call) -> TAVO_RESULT {
    // Refused without reaching the module. The engine must manage without this answer, and
    // likewise with an ink order that is 0 long; a null order with its number left alone is
    // refused, as MisreportsOfASingleLayerAreRefused shows.
    if (Is(call, "GetDoubleGamma")) return TAVO_ERR_PARAM_NOT_SUPPORT;
    const TAVO_RESULT result = call.Proceed();
    if (Is(call, "GetInkOrder")) Answer(call) = 0;
    return result;
  });
  EXPECT_EQ(TryJob(host, spy, page, BandsOf(page, 4)).result, TAVO_OK);
  EXPECT_TRUE(host.Stream() == good);
}

TEST(OtherModules, MayGoOnFromTheirLastDescriptor) {
  for (const int32_t printMode : {mode::kHeldLines, mode::kStacked}) {
    HalftoneSpy spy;
    TestHost host(spy.Watching({.mode = printMode}));
    const char* const entry = printMode == mode::kStacked ? "DoConvertColor" : "DoHalftone";
    Ints found;
    spy.SetScript([&](const ModuleCall& call) {
      // Read before the module runs, so the descriptor still holds what the call before left in
      // it. Five lines at two to a process line give 0 for the untouched descriptor, then 0 + 2
      // and 2 + 2. A module may take its position from there, so the engine must hand the same
      // descriptor back unchanged.
      if (Is(call, entry)) found.push_back(Out(call).first_line + Out(call).line_num);
      return call.Proceed();
    });
    host.Set(param::ProcessLine, 2);
    host.PrintJob({{TestImage(TAVO_DATA_RGB, 9, 5)}});
    EXPECT_THAT(found, ElementsAre(0, 2, 4)) << entry;
  }
}

TEST(OtherModules, GetTheWorkSpaceThatTheyAskFor) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 16), TestImage(TAVO_DATA_MONO, 9, 16, 2, {TAVO_CODE_CCC})},
                  {Conversion()},
                  {},
                  {{1, {0}, {0}}}};
  HalftoneSpy spy;
  std::set<Ints> sizes;
  std::set<const uint8_t*> inputs;
  std::set<const uint8_t*> intents;
  spy.Listen([&](const ModuleCall& call) {
    if (Is(call, "GetInputBufferSize")) Answer(call) = 50 * call.Argument<int32_t>(2);
    if (Is(call, "GetInputBufferExpansion")) Answer(call) = 3;
    if (Is(call, "GetIntentBufferSize")) Answer(call) = 10 * call.Argument<int32_t>(2);
    if (Is(call, "GetCCCBufferSize")) Answer(call) = 7 * call.Argument<int32_t>(2);
    if (!Is(call, "DoConvertColor") && !Is(call, "DoHalftone")) return;
    const HtLineJob& job = Job(call);
    sizes.insert({Is(call, "DoHalftone"), job.input_buffer_size, job.intent_buffer_size, job.ccc_buffer_size,
                  job.ccc_buffer != nullptr});
    inputs.insert(job.input_buffer);
    intents.insert(job.intent_buffer);
    // Filling every buffer to its stated size shows that the space is really there. It happens
    // after the module's call, when this call no longer needs the contents.
    std::fill_n(job.input_buffer, job.input_buffer_size, 1);
    std::fill_n(job.intent_buffer, job.intent_buffer_size, 1);
    // Only colour conversion gets this buffer; for DoHalftone the pointer is null although the
    // size is still stated.
    if (job.ccc_buffer) std::fill_n(job.ccc_buffer, job.ccc_buffer_size, 1);
  });
  TestHost host(spy.Watching({.mode = mode::kStacked, .threads = 2}));
  host.PrintJob(page);

  // The input size is asked for two lines and then multiplied by the expansion: 50 * 2 * 3 = 300.
  // The intent size holds the same factor, 10 * 2 * 3 = 60, while the colour-conversion size does
  // not, 7 * 2 = 14.
  EXPECT_THAT(sizes, ElementsAre(Ints{0, 300, 60, 14, 1}, Ints{1, 300, 60, 14, 0}));
  EXPECT_EQ(inputs.size(), 4u) << "each worker has one for its main handle, and one for its layers";
  EXPECT_EQ(intents.size(), 2u);
}

TEST(OtherModules, MayLagBehindByMoreThanABand) {
  constexpr int32_t kLag = 3;
  HalftoneSpy spy;
  TestHost host(spy.Watching({}));
  std::deque<std::pair<int32_t, Bytes>> held;  // each line's number, and its dots of one ink after another
  HtPlaneDesc shape{};
  // Hands out the oldest held lines in the engine's buffer, laid out with one plane for each ink.
  // Needs at least one held line even for a count of 0, because it reads the front line's number.
  const auto give = [&](HtPlaneDesc& out, int32_t count) {
    const int32_t bytes = shape.row_bytes / shape.ink_num;
    // The destination has to be taken from the engine's descriptor before that is overwritten
    // below; otherwise a flush would write to the buffer of an earlier call.
    shape.buffer = out.buffer;
    shape.buffer_lines = out.buffer_lines;
    shape.plane_bytes = bytes * out.buffer_lines;
    shape.first_line = held.front().first;
    shape.line_num = count;
    out = shape;
    for (int32_t line = 0; line < count; ++line, held.pop_front()) {
      for (int32_t ink = 0; ink < out.ink_num; ++ink) {
        // A held line has its inks end to end, bytes apart. In the buffer they lie plane_bytes
        // apart, which is the room for buffer_lines lines.
        std::copy_n(&held.front().second[ink * bytes], bytes, out.buffer + ink * out.plane_bytes + line * bytes);
      }
    }
  };
  spy.Listen([&](const ModuleCall& call) {
    // The engine learns of the held lines only through this answer, from which it must allow for
    // them in its buffers and see that a flush is needed.
    if (Is(call, "GetUnprocessedLineNum")) Answer(call) = static_cast<int32_t>(held.size());
    if (Is(call, "RemaindNormal")) give(Out(call), kLag);
    if (!Is(call, "DoHalftone")) return;
    shape = Out(call);
    held.emplace_back(shape.first_line, Bytes(shape.buffer, shape.buffer + shape.row_bytes));
    give(Out(call), held.size() > kLag);
  });
  const Page page{{TestImage(TAVO_DATA_RGB, 19, 7)}};
  // Bands of one line make each DoHalftone bring exactly one line into the queue.
  host.PrintJob(page, BandsOf(page, 1));
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");
}

TEST(HalftoneSettings, ThreadCountsAreKeptWithinBounds) {
  HalftoneSpy spy;
  CallLog log(spy);
  TestHost host(spy.Watching({.threads = 40}));
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 40)}};
  host.PrintJob(page);
  // 40 threads are asked for, and 16 handles are set up.
  EXPECT_THAT(log.Take(), StartsWith("Initialize*16 "));
  EXPECT_EQ(Difference(host.OnlyPage(), host.ExpectedDots(page)), "");

  host.Set(param::ThreadCount, 0);
  // Bands of 15 lines are halftoned without looking at the thread count, so even 0 passes. From 16
  // lines on the count matters, and 0 is refused.
  EXPECT_EQ(TryJob(host, spy, page, BandsOf(page, 15)).result, TAVO_OK) << "low bands never need threads";
  const auto [result, error] = TryJob(host, spy, page, BandsOf(page, 16));
  EXPECT_EQ(result, TAVO_ERR_PARAM);
  EXPECT_EQ(error.text, " Thread num <= 0\n");
}

TEST(HalftoneSettings, WhatCannotBeHalftonedIsRefused) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 2)}};
  const Page tall{{TestImage(TAVO_DATA_RGB, 9, 700)}};
  const Page coarse{{TestImage(TAVO_DATA_RGB, 9, 2).At(75)}};
  // A refusal at the page start that has no words of its own is told by the job controller's line.
  const std::string pageStart = "(JOBCtrl StartPage error)\n";
  // The same resolution limit is set through HalftoneResY in the two-bit mode and through
  // PrintResY in the stacked one. The pages are held by reference and must outlive the table.
  const struct {
    int32_t mode, id, value;
    const Page& page;
    Outcome outcome;
  } cases[] = {
      {mode::kTwoBit,
       param::HalftoneResY,
       300,
       page,
       {TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_res_y (600) > halftone resolution (300)\n"}},
      {mode::kTwoBit, param::SequenceModulus, 0, page, {TAVO_ERR_PARAM_OUTRANGE, pageStart}},
      // 700 lines at 2,000,000,000 / 600 times the image's resolution are 2,333,333,334 lines.
      {mode::kTwoBit,
       param::HalftoneResY,
       2'000'000'000,
       tall,
       {TAVO_ERR_PARAM_OUTRANGE, "Halftone band of 2333333334 lines is too large\n"}},
      // A 75 dpi image is halftoned at 2,000,000,000 * 100 / 75 percent.
      {mode::kTwoBit,
       param::HalftoneResY,
       2'000'000'000,
       coarse,
       {TAVO_ERR_PARAM_OUTRANGE, "Halftone scale (2666666666 percent) is too large\n"}},
      {mode::kStacked,
       param::PrintResY,
       300,
       page,
       {TAVO_ERR_PARAM_OUTRANGE, "IMAGE_INFO[0] image_res_y (600) > halftone resolution (300)\n"}},
      {mode::kStacked, param::StackedLayers, 18, page, {TAVO_ERR_PARAM_OUTRANGE, pageStart}},
      {mode::kStacked, param::StackedLayers, 0, page, {TAVO_ERR_PARAM_NOT_SUPPORT, pageStart}},
  };
  // The printer takes images of 75 dpi too.
  const auto coarseToo = [](Printer& printer) { printer.Set(param::SupportedResolutions, Ints{600, 600, 75, 75}); };
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.id << " = " << test.value);
    HalftoneSpy spy;
    TestHost host(spy.Watching({.mode = test.mode, .change = coarseToo}));
    host.Set(test.id, test.value);
    // The whole page goes as one band, which the 700-line case depends on: its line count must
    // pass INT_MAX (2,147,483,647) within a single band.
    const JobResult job = TryJob(host, spy, test.page, BandsOf(test.page, test.page.images[0].height));
    EXPECT_EQ((Outcome{job.result, job.error.text}), test.outcome);
  }
}

TEST(HalftoneFaults, AFailedCallFailsTheJobOrDoesNoHarm) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 19)}};
  // 16 lines are enough for both workers to be used, and the 3 that follow are a low band, so both
  // ways of halftoning have their calls failed.
  const Bands bands = {Lines(page, 0, 16), Lines(page, 16, 19)};
  for (const int32_t printMode : {mode::kHeldLines, mode::kStacked}) {
    HalftoneSpy spy;
    TestHost host(spy.Watching({.mode = printMode, .threads = 2, .logs = Logs::Off}));
    if (printMode == mode::kStacked) host.Set(param::ProcessLine, 2);
    ASSERT_EQ(TryJob(host, spy, page, bands).result, TAVO_OK);
    const Bytes good = host.Stream();

    // Counts the calls of the good job, then repeats the job once for each of them with that one
    // call failing. This relies on the numbering starting again with every SetScript.
    for (int32_t number = 1, count = spy.CallCount(); number <= count; ++number) {
      // A status without a category must not look like a success either.
      const TAVO_RESULT status = number % 2 == 0 ? kInjectedFailure : 1;
      std::string_view failed;
      spy.SetScript([&](const ModuleCall& call) {
        if (call.Number() != number) return call.Proceed();
        failed = call.Entry();
        return status;
      });
      const TAVO_RESULT result = TryJob(host, spy, page, bands).result;
      // TryJob clears the script only after a failure, so a job that got over the failed call
      // would leave it in place.
      spy.SetScript({});
      SCOPED_TRACE(testing::Message() << "mode " << printMode << ", call " << number << ", " << failed);
      // The only entry whose failure the engine gets over, and then the stream must not change by
      // a single byte.
      if (failed == "HTIF_GetDoubleGamma") {
        EXPECT_EQ(result, TAVO_OK);
        EXPECT_TRUE(host.Stream() == good);
      } else {
        // The status 1 has no category and must come out as TAVO_ERR_UNKNOWN; a proper error is
        // passed on as it is.
        EXPECT_EQ(result, status == kInjectedFailure ? kInjectedFailure : TAVO_ERR_UNKNOWN);
      }
    }
  }
}

TEST(HalftoneFaults, FailuresAreToldInTheirOwnWords) {
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 9)}};
  const struct {
    const char* entry;                      // null: the dump directory has gone
    void (*spoil)(const ModuleCall& call);  // the module's answer; null: the call fails
    TAVO_RESULT result;
    uint32_t origin;
    const char* text;
  } cases[] = {
      {"DoHalftone", nullptr, kInjectedFailure, ERR_FROM_HALFTONE, "Halftone process error\n"},
      {"GetInkOrder", nullptr, kInjectedFailure, 0, "Can't get ink order\n"},
      {"GetOutputBufferSize", nullptr, kInjectedFailure, 0, "fail GetBufferSize()\n"},
      {"GetOutBufSizeInHtBuf", nullptr, kInjectedFailure, 0, "fail GetBufferSize() m_OutputBufSize[0]\n"},
      {"RemaindNormal", [](const ModuleCall& call) { Out(call).ink_num = 0; }, TAVO_ERR_UNKNOWN, ERR_FROM_HALFTONE,
       "Internal Error: output ink num = 0\n"},
      {nullptr, nullptr, TAVO_ERR_OUTPUT, 0, "Fail [Debug] file open()\n"},
  };
  for (const auto& test : cases) {
    HalftoneSpy spy;
    TestHost host(spy.Watching({.mode = mode::kHeldLines, .imageDumps = true}));
    // The directory is removed after the host was created with dumps switched on, so the failure
    // comes when a dump file is opened.
    if (!test.entry) std::filesystem::remove_all(host.Directory().Path("dumps"));
    spy.SetScript([&](const ModuleCall& call) -> TAVO_RESULT {
      if (!test.entry || !Is(call, test.entry)) return call.Proceed();
      if (!test.spoil) return kInjectedFailure;
      const TAVO_RESULT result = call.Proceed();
      // A call that gave no lines is left alone, so the impossible ink number always comes with
      // lines to print.
      if (Out(call).line_num > 0) test.spoil(call);
      return result;
    });
    const auto [result, error] = TryJob(host, spy, page, {Lines(page, 0, 9)});
    EXPECT_EQ((Outcome{result | error.origin, error.text}), (Outcome{test.result | test.origin, test.text}))
        << (test.entry ? test.entry : "dumps");
  }
}

TEST(HalftoneFaults, APlaneConvertersRefusalIsToldFirst) {
  const Page page{{HalftonedImage(2, 8, 32)}};
  const std::string refusal = "PlaneConverter bitsPerPixel wrong\n";
  for (const int32_t threads : {1, 2}) {
    // The module takes the dot depth away between its own set-up and the converters', and gives it back before the
    // printer hears of the page.
    HalftoneSpy spy;
    // A copy, because the record's set_param and set_context are used in later calls, after
    // Initialize has returned.
    HtInitRecord record{};
    spy.SetScript([&](const ModuleCall& call) {
      if (Is(call, "Initialize")) record = Record(call);
      const auto setDepth = [&](int32_t bits) { record.set_param(record.set_context, param::BitsPerColor, &bits, 1); };
      // GetProcessLine comes after every handle's Initialize, and GetInkOrder is the last call of
      // StartPage, as OfASingleLayerPage shows. The depth is therefore missing only in between,
      // StartPage succeeds, and the refusal first appears in BandOut.
      if (Is(call, "GetProcessLine")) setDepth(0);
      if (Is(call, "GetInkOrder")) setDepth(2);
      return call.Proceed();
    });
    TestHost host(spy.Watching({.threads = threads}));
    host.Check(host.StartJob());
    host.Check(host.StartPage(page));
    EXPECT_EQ(host.OutcomeOf(host.BandOut(page, Lines(page, 0, 32))), (Outcome{TAVO_ERR_PARAM, refusal}));
    EXPECT_EQ(host.Error().origin, ERR_FROM_HALFTONE);
    // Each worker's converter refuses.
    const std::string refusals = threads == 1 ? refusal : refusal + refusal;
    EXPECT_THAT(host.Log("ErrStrInfo.log"), EndsWith(refusals + "Halftone process error\n")) << threads << " threads";
  }
}

TEST(HalftoneFaults, StackedSetUpFailuresAreToldInTheirOwnWords) {
  // Two colour-conversion channels, so that the work space for them is asked for twice.
  const Page page{{TestImage(TAVO_DATA_RGB, 9, 4), TestImage(TAVO_DATA_MONO, 9, 4, 2, {TAVO_CODE_CCC}),
                   TestImage(TAVO_DATA_MONO, 9, 4, 3, {TAVO_CODE_CCC})},
                  {Conversion()},
                  {},
                  {{1, {0}, {0}}, {2, {0}, {0}}}};
  // 2^30, which fits an int32_t on its own. Twice that is 2^31, one more than INT_MAX.
  constexpr int32_t kHalf = INT_MAX / 2 + 1;  // of the largest size; two of them are too many
  const struct {
    const char* entry;
    int32_t answer;  // 0: the call fails
    TAVO_RESULT result;
    const char* text;
  } cases[] = {
      {"GetInputBufferSize", kHalf, TAVO_ERR_MEMORY, "StartPage: input memory alloc error\n"},
      {"GetIntentBufferSize", kHalf, TAVO_ERR_MEMORY, "StartPage: intent memory alloc error\n"},
      {"GetCCCBufferSize", kHalf, TAVO_ERR_MEMORY, "StartPage: CCC memory alloc error\n"},
      {"GetIntentBufferSize", 0, kInjectedFailure | ERR_FROM_HALFTONE, "HT Getfunc wrong\n"},
      {"GetOutBufSizeInHtBuf", 0, kInjectedFailure, "fail GetBufferSize() m_OutputBufSize[0]\n"},
      {"GetOutputBufferSize", kHalf, TAVO_ERR_MEMORY | ERR_FROM_HALFTONE, "new fail(nozzle split ht buf)\n"},
  };
  for (const auto& test : cases) {
    HalftoneSpy spy;
    TestHost host(spy.Watching({.mode = mode::kStacked}));
    bool sizingGroups = false;  // the band's last size is that of the groups
    spy.SetScript([&](const ModuleCall& call) -> TAVO_RESULT {
      // GetOutputBufferSize is asked twice for a stacked band, before and after
      // GetOutBufSizeInHtBuf. Only the second answer is spoiled; spoiling the first as well would
      // stop the job at an earlier step.
      const bool spoiled = Is(call, test.entry) && (sizingGroups || !Is(call, "GetOutputBufferSize"));
      if (Is(call, "GetOutBufSizeInHtBuf")) sizingGroups = true;
      if (spoiled && test.answer == 0) return kInjectedFailure;
      const TAVO_RESULT result = call.Proceed();
      if (spoiled) Answer(call) = test.answer;
      // The expansion takes an input size of 2^30 to 3 * 2^30, beyond INT_MAX, so a single large
      // answer is enough. The colour-conversion space passes the limit by the sum of its two
      // channels instead.
      if (Is(call, "GetInputBufferExpansion")) Answer(call) = 3;
      return result;
    });
    const auto [result, error] = TryJob(host, spy, page, {Lines(page, 0, 4)});
    EXPECT_EQ((Outcome{result | error.origin, error.text}), (Outcome{test.result, test.text})) << test.entry;
  }
}

// One false answer: the entry that gives it, its source text for the failure message, and the
// function that alters the answer after the module has made it.
struct Lie {
  const char* entry;
  const char* what;
  void (*tell)(const ModuleCall& call);
};

// Variadic because a lie may be several assignments joined by commas, which then form one comma
// expression in the lambda. The lambda captures nothing, as it must to become a function pointer,
// so a lie can use only the call.
#define LIE(entry, ...)                                               \
  Lie {                                                               \
#entry, #__VA_ARGS__, [](const ModuleCall& call) { __VA_ARGS__; } \
  }

// Runs a good job, then one job for each lie, then a good one again on the same host. The last
// must give the first one's stream, which shows that a refused job leaves nothing behind.
void ExpectRefused(const HostOptions& options, const Page& page, std::initializer_list<Lie> lies) {
  HalftoneSpy spy;
  TestHost host(spy.Watching(options));
  // A page of 45 lines goes as bands of 23 and 22 lines, both high enough for two workers.
  const Bands bands = BandsOf(page, 23);
  ASSERT_EQ(TryJob(host, spy, page, bands).result, TAVO_OK);
  const Bytes good = host.Stream();

  for (const Lie& lie : lies) {
    spy.Listen([&](const ModuleCall& call) {
      // The Get entries have no descriptor, so they are recognised first and Out is not evaluated
      // for them. The others lie only when they have given lines. A lie is repeated at every
      // matching call until the job fails.
      if (Is(call, lie.entry) && (call.Entry().starts_with("HTIF_Get") || Out(call).line_num > 0)) lie.tell(call);
    });
    const auto [result, error] = TryJob(host, spy, page, bands);
    EXPECT_EQ(result, kMisreport) << lie.entry << ": " << lie.what;
    EXPECT_EQ(error.origin, ERR_FROM_HALFTONE) << lie.entry << ": " << lie.what;
    // Needed if a lie went unnoticed, since TryJob then leaves the listener in place for the next
    // job.
    spy.SetScript({});
  }
  EXPECT_EQ(TryJob(host, spy, page, bands).result, TAVO_OK);
  EXPECT_TRUE(host.Stream() == good);
}

TEST(HalftoneFaults, MisreportsOfASingleLayerAreRefused) {
  // 45 lines are eleven process lines of 4 and one over, so RemaindNormal has a line to misreport.
  // Some lies change two fields to agree with each other: 21 inks in 21 bytes still divide evenly,
  // so the ink number itself has to be refused.
  ExpectRefused({.threads = 2, .change = [](Printer& printer) { printer.Set(param::ProcessLine, 4); }},
                {{TestImage(TAVO_DATA_RGB, 19, 45)}},
                {
                    LIE(GetProcessLine, Answer(call) = 0),
                    LIE(GetInkOrder, Data(call) = nullptr),
                    LIE(GetOutputBufferSize, Answer(call) = -1),
                    LIE(GetUnprocessedLineNum, Answer(call) = -1),
                    LIE(GetUnprocessedLineNum, Answer(call) = INT_MAX),
                    LIE(GetMsshtInfo, Answer(call) = 1, Answer(call, 2) = 0),
                    LIE(DoHalftone, Out(call).line_num = -1),
                    LIE(DoHalftone, Out(call).line_num = 13),
                    LIE(DoHalftone, Out(call).line_num = Job(call).first_line == 0 ? 0 : 4),
                    LIE(DoHalftone, Out(call).first_line = -1),
                    LIE(DoHalftone, Out(call).first_line = INT_MAX),
                    LIE(DoHalftone, Out(call).ink_num = 0),
                    LIE(DoHalftone, Out(call).ink_num = 5),
                    LIE(DoHalftone, Out(call).ink_num = 21, Out(call).row_bytes = 21),
                    LIE(DoHalftone, Out(call).rows_per_line = 0),
                    LIE(DoHalftone, Out(call).rows_per_line = 2),
                    LIE(DoHalftone, Out(call).row_bytes = -4),
                    LIE(DoHalftone, Out(call).row_bytes += 4),
                    LIE(DoHalftone, Out(call).row_bytes -= 4),
                    LIE(DoHalftone, Out(call).plane_bytes += 1),
                    LIE(DoHalftone, Out(call).plane_bytes = INT_MIN),
                    LIE(RemaindNormal, Out(call).line_num = 25),
                });
}

TEST(HalftoneFaults, BuffersTooSmallForHalftonedInputAreRefused) {
  // For input that is halftoned already, one less than the sample module's own answer is too
  // little, as is 0.
  ExpectRefused({}, {{HalftonedImage(2, 19, 45)}},
                {LIE(GetOutputBufferSize, Answer(call) -= 1), LIE(GetOutputBufferSize, Answer(call) = 0)});
}

TEST(HalftoneFaults, MisreportsOfStackedLayersAreRefused) {
  const auto derivingInk = [](Printer& printer) {
    printer.Set(param::ProcessLine, 2);
    printer.Set(param::DerivedInkPercent, Ints{50});
    printer.Set(param::InkMultipliers, Ints{1, 1});
    printer.Set(param::InkDivisor, Ints{1});
  };
  // The derived ink gives the page a second ink, whose line pointer one of the lies takes away. At
  // two lines to a process line, a DoConvertColor that claims 3 has given one too many.
  ExpectRefused({.mode = mode::kStacked, .threads = 2, .inks = {ink::kCyan, TAVO_INK_DERIVED}, .change = derivingInk},
                {{TestImage(TAVO_DATA_RGB, 19, 45)}},
                {
                    LIE(GetInputBufferSize, Answer(call) = -1),
                    LIE(GetInkBufferSize, Answer(call) = -1),
                    LIE(DoConvertColor, Out(call).line_num = 3),
                    LIE(DoConvertColor, Out(call).first_line = INT_MAX),
                    LIE(DoConvertColor, Out(call).row_bytes += 2),
                    LIE(DoConvertColor, Out(call).ink_lines[1] = nullptr),
                    LIE(RemaindStacked, Out(call).line_num = -1),
                    LIE(DoHalftone, Out(call).plane_bytes += 1),
                });
  // GetSlut is not called for the stacked page above, so its lies need a direct raster job with a
  // CMYK image.
  ExpectRefused({.spoolType = TAVO_SPOOL_DIRECT_RASTER, .mode = mode::kStackedRaster},
                {{TestImage(TAVO_DATA_CMYK, 4, 2)}},
                {LIE(GetSlut, Answer(call) -= 5), LIE(GetSlut, Answer(call) = -1), LIE(GetSlut, Data(call) = nullptr)});
}

}  // namespace
}  // namespace tavo::test

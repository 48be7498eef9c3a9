// What the engine asks of an interleave module, and what it makes of the answers.
#include <gmock/gmock.h>
#include <tavo/interleave_module.h>

#include <map>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Texts = std::vector<std::string>;

// A module that writes down each call as a block of text, such as "B 4+2;" for two lines from line 4 on in the second
// instance. Like a careless module, it does not look at the answers to its writes.
class TalkingModule {
 public:
  // The script captures this and answers in place of the real module, since Answer lets no call
  // proceed. The object must therefore stay at one address for as long as an engine can call it.
  TalkingModule() {
    tap_.SetScript([this](const ModuleCall& call) { return Answer(call); });
  }

  const std::string& Path() const { return tap_.Path(); }
  int32_t CallCount() const { return tap_.CallCount(); }

  int32_t passHeight = 4;
  // Applies to steps that carry lines. Init, flush, close and end write one block each.
  int32_t blocksInAStep = 1;
  std::map<std::string, TAVO_RESULT> failures;  // by the text of the call
  std::function<void(LSIF_HANDLE, const LsInitRecord&)> onInitialize;
  // Atomic because the engine may run the instances on several threads at once.
  std::atomic<int32_t> refusals = 0;

 private:
  struct Instance {
    LSIF_OUTPUT_FUNC output;
    void* context;
  };

  // Turns each entry point into its text. Initialize gets a pointer to the handle because it fills
  // it in; the other calls get the handle itself, which is the address of an Instance.
  TAVO_RESULT Answer(const ModuleCall& call) {
    if (call.Entry() == "LSIF_Initialize")
      return Initialize(*call.Argument<LSIF_HANDLE*>(0), *call.Argument<LsInitRecord*>(1));
    const Instance& instance = *static_cast<Instance*>(call.Argument<LSIF_HANDLE>(0));
    if (call.Entry() == "LSIF_Flush") return Say(instance, "flush");
    if (call.Entry() == "LSIF_Terminate") return Say(instance, "end " + std::to_string(call.Argument<int32_t>(1)));

    const LsStepRecord& step = *call.Argument<LsStepRecord*>(1);
    // A closing step has to come without data and with a line count of 1. Anything else is written
    // as "malformed close", which no expected output contains.
    if (step.closing) return Say(instance, !step.data && step.line_num == 1 ? "close" : "malformed close");
    return Say(instance, std::to_string(step.first_line) + "+" + std::to_string(step.line_num), blocksInAStep);
  }

  TAVO_RESULT Initialize(LSIF_HANDLE& handle, LsInitRecord& record) {
    // Runs before the handle is overwritten, so the hook still sees what the engine passed in:
    // null at a first start, the old handle at a repeated one.
    if (onInitialize) onInitialize(handle, record);
    // The engine numbers a sole instance 0 and several from 1, so 0 and 1 both become entry 0,
    // letter A, and 2 becomes entry 1, letter B.
    Instance& instance = instances_.at(std::max(record.instance - 1, 0));
    instance = {record.output, record.output_context};
    handle = &instance;
    record.pass_height = passHeight;
    std::snprintf(record.message, record.message_size, "Out of nozzles\n");
    return Say(instance, "init");
  }

  // Writes the block as often as asked and only then looks up the failure, so a failing call has
  // still produced its output. The key has the letter but no semicolon, as in "B end 1". Steps may
  // read the map from several threads, so the tests change it between calls to the engine.
  TAVO_RESULT Say(const Instance& instance, const std::string& what, int32_t times = 1) {
    // The letter is the entry's index in the array, so the argument must refer into instances_; a
    // copy would give a meaningless difference.
    const std::string text = std::string(1, static_cast<char>('A' + (&instance - instances_.data()))) + " " + what;
    const std::string block = text + ";";
    for (int32_t i = 0; i < times; ++i) {
      const auto* data = reinterpret_cast<const uint8_t*>(block.data());
      if (instance.output(instance.context, data, static_cast<int32_t>(block.size())) == 0) ++refusals;
    }
    const auto failure = failures.find(text);
    return failure == failures.end() ? TAVO_OK : failure->second;
  }

  ModuleTap tap_{"sample_interleave"};
  std::array<Instance, 16> instances_{};
};

// Shortens a block for comparison. In "A 0+4;B 0+4;" plus a feed, the feed starts at 12, its
// amount is the byte at 17 and three zero bytes must end the block, which gives "A 0+4;B 0+4;feed
// 4". A feed of 256 or more, or one with something behind it, is left as raw text.
std::string TextOf(const Block& block) {
  const std::string text(block.data.begin(), block.data.end());
  if (text.starts_with("\x1Bsmp")) return "[" + std::to_string(text[4]) + "]";
  // The length is spelled out because the literal contains a zero byte, at which the string would
  // otherwise end.
  const size_t feed = text.find(std::string("\x1B(v\x04\0", 5));
  if (feed == std::string::npos || text.substr(feed + 6) != std::string(3, '\0')) return text;
  return text.substr(0, feed) + "feed " + std::to_string(block.data[feed + 5]);
}

class InterleaveCalls : public testing::Test {
 protected:
  // Leaves a new instance inside a job.
  void Start(int32_t stackedLayers, int32_t threads = 1, int32_t ringMegabytes = 0) {
    // Zero stacked layers make the engine use a single instance; a positive number is the count of
    // instances.
    const auto change = [&](Printer& printer) {
      printer.ini["LS"] = module.Path();
      printer.Set(param::StackedLayers, stackedLayers);
    };
    // Emplacing destroys the host of an earlier Start first, so a test can call Start repeatedly
    // with the same module.
    host.emplace(HostOptions{.spoolType = TAVO_SPOOL_INTERLEAVE_TAGGED,
                             .threads = threads,
                             .ringMegabytes = ringMegabytes,
                             .change = change});
    host->Check(host->StartJob());
    host->ClearOutput();
  }

  void StartPage(int32_t stackedLayers, int32_t threads = 1) {
    Start(stackedLayers, threads);
    host->Check(host->StartPage(page));
    host->ClearOutput();
  }

  TAVO_RESULT Send(int32_t top, int32_t bottom) { return host->BandOut(page, Lines(page, top, bottom)); }

  // The blocks since the last time. A command shows as its group in brackets.
  Texts Output(bool withTags = false) {
    Texts texts;
    for (const Block& block : host->Blocks()) {
      texts.push_back((withTags ? std::to_string(block.tag) + " " : "") + TextOf(block));
    }
    host->ClearOutput();
    return texts;
  }

  // With origin and detail.
  TAVO_RESULT Whole(TAVO_RESULT result) const { return result | host->Error().origin | host->Error().detail; }

  // The two codes differ in every part, so a test can tell whose failure was returned.
  static constexpr TAVO_RESULT kFirstCode = TAVO_ERR_RESOURCE | 0x11;
  static constexpr TAVO_RESULT kSecondCode = TAVO_ERR_NO_VALUE | 0x22;

  const Page page{{TestImage(TAVO_DATA_RGB, 10, 40)}};
  TalkingModule module;
  // Declared last and so destroyed first, while the module whose path it was given still exists.
  std::optional<TestHost> host;
};

TEST_F(InterleaveCalls, OneInstanceWritesStraightToTheHostBehindThePagesCommands) {
  for (const int32_t ringMegabytes : {0, 1}) {
    Start(0, 1, ringMegabytes);
    host->PrintPage(page, {Lines(page, 0, 10), Lines(page, 30, 33)});
    host->Check(host->EndJob());
    EXPECT_THAT(Output(true), ElementsAre("210 [3]", "220 [4]", "220 A init;", "221 A 0+10;", "221 A 30+3;",
                                          "221 A close;", "220 [7]", "220 [8]", "220 A end 1;", "100 [9]"));
  }
}

TEST_F(InterleaveCalls, SeveralInstancesAreJoinedPassByPass) {
  for (const int32_t threads : {1, 2}) {
    Start(2, threads);
    host->PrintPage(page, {Lines(page, 0, 10), Lines(page, 10, 15)});
    // What was written for lines 8 to 9 and for line 14 is dropped: they complete no pass.
    EXPECT_THAT(Output(true), ElementsAre("210 [3]", "220 [4]", "220 A init;", "220 B init;",  //
                                          "221 A 0+4;B 0+4;feed 4", "221 A 4+4;B 4+4;feed 4",
                                          "221 A 10+4;B 10+4;feed 4",  //
                                          "221 A close;", "221 B close;", "220 [7]", "220 [8]"));
    // The job was not ended, so deleting ends the instances, with 0 where EndJob passes 1.
    host->Check(host->Delete());
    EXPECT_THAT(Output(), ElementsAre("[10]", "A end 0;", "B end 0;"));
  }
}

TEST_F(InterleaveCalls, ThePaperIsFedOverGapsOfTwoPassesOrMore) {
  StartPage(2);
  host->Check(Send(7, 8));
  EXPECT_THAT(Output(), ElementsAre("A 7+1;B 7+1;feed 4"));
  host->Check(Send(17, 18));
  EXPECT_THAT(Output(), ElementsAre("A flush;", "B flush;", "feed 8"));
  host->Check(Send(2, 3));
  EXPECT_THAT(Output(), IsEmpty());
  host->Check(host->EndPage());

  // Without a stream there is no feed, though the instances are still there.
  host->Set(param::InkAmountMode, ink_amounts::kWithoutPrinting);
  host->ClearOutput();
  host->PrintPage(page, {Lines(page, 30, 40)});
  EXPECT_THAT(Output(), IsEmpty());
}

TEST_F(InterleaveCalls, AFeedNeedsThePrintResolution) {
  host.emplace(HostOptions{.spoolType = TAVO_SPOOL_INTERLEAVE, .change = [&](Printer& printer) {
                             printer.ini["LS"] = module.Path();
                             printer.Set(param::StackedLayers, 2);
                             printer.Remove(param::PrintResY);
                           }});
  host->Check(host->StartJob());
  host->Check(host->StartPage(page));
  EXPECT_EQ(Whole(Send(7, 8)), TAVO_ERR_UNKNOWN | ERR_FROM_OUTPUT);
}

TEST_F(InterleaveCalls, TheInitRecordDescribesThePage) {
  Texts seen;
  module.onInitialize = [&](LSIF_HANDLE handle, const LsInitRecord& record) {
    // Kept as text such as "{ 2, 1, 1 }": instance number, whether a handle came in, repeat mode.
    seen.push_back(testing::PrintToString(Ints{record.instance, handle != nullptr, record.repeat_mode}));
    EXPECT_THAT(std::span(record.ink_codes, record.ink_num), ElementsAre(201, 202, 203, 204));
    EXPECT_THAT(std::span(record.ink_flags, record.ink_num), ElementsAre(1, 2, 3, 4));
    EXPECT_THAT((Ints{record.image_num, record.images->image_size_y, record.conv_num, record.convs->out_ink_num,
                      record.base->paper_size_id, record.message_size, record.debug_log != nullptr}),
                ElementsAre(1, 40, 1, 4, sample::paper::kA4, 2048, true));
  };
  Start(0);
  host->PrintPage(page);
  Start(2);
  host->PrintPage(page);
  // The instances of the page before are still there, so the next page initialises them again with
  // their handles instead of null.
  host->Check(TAVO_StartRepeatMode(host->Handle()));
  host->PrintPage(page);
  EXPECT_THAT(seen, ElementsAre("{ 0, 0, 0 }", "{ 1, 0, 0 }", "{ 2, 0, 0 }", "{ 1, 1, 1 }", "{ 2, 1, 1 }"));
}

TEST_F(InterleaveCalls, AnOpenEndedPageIsClosedAtTheEndOfTheJob) {
  const struct {
    int32_t layers, bannerMode, pageFlag;
    Texts end;
  } cases[] = {
      {0, 1, TAVO_PAGE_COMPLETE, {"A close;", "A end 1;", "[7]", "[8]", "[9]"}},
      {2, 1, TAVO_PAGE_COMPLETE, {"A close;", "B close;", "A end 1;", "B end 1;", "[7]", "[8]", "[9]"}},
      {2, 2, TAVO_PAGE_COMPLETE, {"[8]", "A close;", "B close;", "A end 1;", "B end 1;", "[9]"}},
      {2, 1, TAVO_PAGE_ABORT, {"[6]", "A end 1;", "B end 1;", "[7]", "[8]", "[9]"}},
  };
  // The output is cleared after the page start, so each list covers EndPage and EndJob together.
  // Mode 2 writes [8] at the page's end and closes later; an aborted page gets no closing step at
  // all.
  for (const auto& each : cases) {
    Start(each.layers);
    host->Set(param::BannerMode, each.bannerMode);
    host->Check(host->StartPage(page));
    host->ClearOutput();
    host->Check(host->EndPage(each.pageFlag));
    host->Check(host->EndJob());
    EXPECT_EQ(Output(), each.end);
  }

  // In repeat mode every page is closed by itself.
  Start(0);
  host->Set(param::BannerMode, 1);
  host->Check(TAVO_StartRepeatMode(host->Handle()));
  host->PrintPage(page);
  host->Check(TAVO_EndRepeatMode(host->Handle()));
  host->Check(host->EndJob());
  EXPECT_THAT(Output(), ElementsAre("[11]", "[3]", "[4]", "A init;", "A 0+40;", "A close;", "[7]", "[8]", "[13]",
                                    "A end 1;", "[9]"));
}

TEST_F(InterleaveCalls, SixteenInstancesAreTheMost) {
  StartPage(16, 16);
  host->Check(Send(0, 4));
  // P is the sixteenth letter, and one block holds the output of all sixteen.
  EXPECT_THAT(Output(), ElementsAre(testing::EndsWith("O 0+4;P 0+4;feed 4")));

  Start(17);
  // Counted after the job start, so that the comparison covers the page start alone: 17 layers are
  // refused before the module is called.
  const int32_t calls = module.CallCount();
  EXPECT_EQ(host->StartPage(page), TAVO_ERR_PARAM_OUTRANGE);
  EXPECT_EQ(module.CallCount(), calls);
}

TEST_F(InterleaveCalls, OnlySeveralInstancesNeedAPassHeight) {
  // Several instances have their bands cut into chunks of this height, which 0 cannot give. A sole
  // instance gets its bands whole, so the same height does not matter to it.
  module.passHeight = 0;
  Start(2);
  EXPECT_EQ(Whole(host->StartPage(page)), 0x07200000u);
  Start(0);
  host->PrintPage(page);
}

TEST_F(InterleaveCalls, AFailedPageStartLeavesNothingForTheNext) {
  // Twice "A init;" would be a held block left over from the failed start; none would mean that A
  // was not initialised anew.
  const auto expectCleanStart = [this] {
    host->ClearOutput();
    host->Check(host->StartPage(page));
    const Texts output = Output();
    EXPECT_THAT(output, Contains("A init;").Times(1));
    EXPECT_THAT(output, Contains("B init;").Times(1));
  };

  Start(2);
  module.failures = {{"B init", kFirstCode}};
  EXPECT_EQ(Whole(host->StartPage(page)), kFirstCode);
  EXPECT_THAT(host->Log("ErrStrInfo.log"), testing::ContainsRegex("Lacestep Initialize fail\n.*Out of nozzles\n"));
  module.failures.clear();
  expectCleanStart();

  // The two commands, then the two held blocks.
  for (int32_t write = 1; write <= 4; ++write) {
    Start(2);
    host->RefuseWrite(write);
    EXPECT_EQ(host->StartPage(page), TAVO_ERR_OUTPUT) << write;
    expectCleanStart();
  }

  // Nor does the hold outlast it.
  Start(2);
  host->RefuseWrite(1);
  EXPECT_EQ(host->StartPage(page), TAVO_ERR_OUTPUT);
  // The first command was refused, yet both instances exist to be ended: they are initialised
  // before the commands go out, and what they write is held meanwhile. Here the held init blocks
  // are gone and the end blocks pass straight through.
  host->Check(host->EndJob());
  EXPECT_THAT(Output(), ElementsAre("A end 1;", "B end 1;", "[9]"));
}

TEST_F(InterleaveCalls, ABandGivesItsFirstFailureAndStillRunsItsOtherChunks) {
  StartPage(3, 3);
  // The first failure is meant by chunk and then by instance, not by time: B in chunk 0 comes
  // before C in chunk 0 and A in chunk 4, whichever thread is quicker. The two failed chunks send
  // nothing, not even a feed, and chunk 8 goes out complete.
  module.failures = {{"B 0+4", kFirstCode}, {"C 0+4", kSecondCode}, {"A 4+4", kSecondCode}};
  EXPECT_EQ(Whole(Send(0, 12)), kFirstCode | ERR_FROM_OUTPUT);
  EXPECT_EQ(host->Error().text, "Lacestep Execute fail\n");
  EXPECT_THAT(Output(), ElementsAre("A 8+4;B 8+4;C 8+4;feed 4"));

  StartPage(0);
  module.failures = {{"A 0+12", kFirstCode}};
  EXPECT_EQ(Whole(Send(0, 12)), kFirstCode | ERR_FROM_OUTPUT);
  EXPECT_EQ(host->Error().text, "Lacestep Execute fail\n");
}

TEST_F(InterleaveCalls, EveryInstanceIsFlushedAndClosedAndTheFirstFailureCounts) {
  StartPage(3);
  module.failures = {
      {"A flush", kFirstCode}, {"B flush", kSecondCode}, {"A close", kFirstCode}, {"B close", kSecondCode}};
  EXPECT_EQ(Whole(Send(20, 24)), kFirstCode | ERR_FROM_OUTPUT);
  EXPECT_EQ(Whole(host->EndPage()), kFirstCode | ERR_FROM_OUTPUT);
  EXPECT_THAT(Output(), ElementsAre("A flush;", "B flush;", "C flush;", "A close;", "B close;", "C close;"));

  Start(3);
  host->Set(param::BannerMode, 1);
  // Succeeds despite the failures still set: the page has no gap to flush over, and banner mode
  // puts the closing off to EndJob, which then reports it.
  host->PrintPage(page);
  EXPECT_EQ(Whole(host->EndJob()), kFirstCode | ERR_FROM_OUTPUT);
}

TEST_F(InterleaveCalls, AJobWhoseInstanceFailsToEndCanBeEndedAgain) {
  Start(3);
  host->PrintPage(page);
  host->ClearOutput();
  module.failures = {{"B end 1", kFirstCode}};
  // Ending stops at the failing instance. The second try goes on with B and does not end A again;
  // B shows twice because it writes its block before it fails.
  EXPECT_EQ(host->OutcomeOf(host->EndJob()), (Outcome{TAVO_ERR_RESOURCE, "Lacestep Terminate fail\n"}));
  module.failures.clear();
  host->Check(host->EndJob());
  EXPECT_THAT(Output(), ElementsAre("A end 1;", "B end 1;", "B end 1;", "C end 1;", "[9]"));
}

TEST_F(InterleaveCalls, EveryRefusedWriteFailsTheCallInProgress) {
  const std::function<TAVO_RESULT()> calls[] = {[&] { return Send(0, 8); }, [&] { return Send(20, 24); },
                                                [&] { return host->EndPage(); }, [&] { return host->EndJob(); }};
  // For each write in turn, the index of the call that makes it. With two layers: two joined
  // passes; two flushes, a feed and a pass; two closes, [7] and [8]; two ends and [9]. A sole
  // instance needs no flush or feed, hence 1, 1, 3 and 2 writes.
  const std::map<int32_t, Ints> callOfEachWrite = {{0, {0, 1, 2, 2, 2, 3, 3}},
                                                   {2, {0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3}}};
  for (const auto& [layers, expected] : callOfEachWrite) {
    Ints failed;
    for (size_t write = 1; write <= expected.size(); ++write) {
      StartPage(layers);
      host->RefuseWrite(static_cast<int32_t>(write));
      for (int32_t call = 0; call < std::ssize(calls); ++call) {
        const TAVO_RESULT result = calls[call]();
        if (result == TAVO_OK) continue;
        EXPECT_EQ(result, TAVO_ERR_OUTPUT);
        failed.push_back(call);
        break;
      }
    }
    EXPECT_EQ(failed, expected);
  }
}

TEST_F(InterleaveCalls, ABlockBeyondTheQueuesLimitIsRefusedAndFailsTheBand) {
  StartPage(2);
  // One block over what the queue takes for an instance's step. Each of the two instances has its
  // last block refused and ignores that, and the band fails all the same.
  module.blocksInAStep = 65536;
  EXPECT_EQ(Send(0, 4), TAVO_ERR_OUTPUT);
  EXPECT_EQ(module.refusals, 2);
  module.blocksInAStep = 65535;
  EXPECT_EQ(Send(4, 8), TAVO_OK);
  // Nothing of the failed band is in the count. The 9 bytes are the one feed command: five fixed
  // bytes and four for the amount.
  EXPECT_EQ(host->ByteCount(), 2 * 65535 * std::string("A 4+4;").size() + 9);
}

}  // namespace
}  // namespace tavo::test

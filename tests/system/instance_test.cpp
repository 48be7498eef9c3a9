// An instance's life, the order of calls, the private calls and the print-mode queries.
#include <gmock/gmock.h>

#include <filesystem>
#include <map>

#include "tests/system/harness.h"
#include "tests/system/tap/module_tap.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::EndsWith;

using Change = std::function<void(Printer&)>;

// Answers each write with 1, which the library takes as success. It serves the tests that call the
// exported functions directly and do not look at the output.
int32_t TAVO_CALL Discard(void*, const uint8_t*, int32_t) { return 1; }
const auto kDiscard = reinterpret_cast<TAVO_SPOOL_FUNC>(&Discard);

const Page kPage{{TestImage(TAVO_DATA_RGB, 8, 2)}};

// The change runs later, when a host builds its printer, so the value is captured by copy. Of the
// key just the pointer is copied, which is enough for the string literals passed here.
Change Key(const char* key, const std::string& value) {
  return [=](Printer& printer) { printer.ini[key] = value; };
}

// An empty list is a value of its own here. A printer that has no list at all is made with Remove
// instead.
Change SpoolTypes(const Ints& types) {
  return [=](Printer& printer) { printer.Set(param::SpoolTypeList, types); };
}

// ---- Creation ----

TEST(Creation, PublishesTheSettingsAndItsIdentity) {
  TestHost host({.threads = 3, .change = Key("JM", "\"..\\kept for the host\"")});
  EXPECT_EQ(host.Get(param::ThreadCount), 3);
  // The INI value stands in quotes, and the published path can only end this way once the closing
  // quote is gone.
  EXPECT_THAT(host.GetText(param::PathJM), EndsWith("kept for the host"));
  // The directory is published with its separator at the end, so adding the file name gives the
  // whole path again.
  EXPECT_EQ(host.GetText(param::IniDirectory) + sample::kIniFile, host.IniPath());
  EXPECT_EQ(host.Get(param::InterfaceLevel), 300);
  EXPECT_EQ(host.GetText(param::EngineVersion), "2.0.1.15031");
  EXPECT_THAT(host.Decode().Groups(), ElementsAre(Group::Loaded));
}

// A type of -1 leaves the choice open, so the INI key decides and, without that key, the list in
// the index: {0, 7, 6} gives 7 and {6, 5} gives 6. A printer without the list gets 0. A type named
// by the host goes first even when the key holds another one.
TEST(Creation, TheHostThenTheIniFileThenTheIndexChoosesTheSpoolType) {
  const struct {
    int32_t asked;
    Change change;
    int32_t chosen;
  } cases[] = {
      {7, Key("DefSpoolType", "5"), 7},
      {-1, Key("DefSpoolType", "7"), 7},
      {-1, SpoolTypes({0, 7, 6}), 7},
      {-1, SpoolTypes({6, 5}), 6},
      {-1, [](Printer& printer) { printer.Remove(param::SpoolTypeList); }, 0},
  };
  for (const auto& each : cases) {
    TestHost host({.spoolType = each.asked, .ringMegabytes = 2, .change = each.change});
    EXPECT_EQ(host.Get(param::SpoolType), each.chosen);
    // The 2 megabytes asked for hold for the other types chosen here, but type 6 sets the ring
    // size to 0.
    EXPECT_EQ(host.Get(param::SpoolRingMegabytes), each.chosen == 6 ? 0 : 2);
  }

  // Also where neither the INI file nor the index gives the ring a size.
  const TestHost unsized({.change = [](Printer& printer) { printer.Unset(param::SpoolRingMegabytes); }});
  EXPECT_EQ(unsized.Get(param::SpoolRingMegabytes), 0);
}

// With the type left open DefSpoolType makes it 6, so UC6 goes before UC. For type 7 no UC7 is
// given, and the plain key is used. CR names a file that does not exist while CD and CU both lead
// to the command file, so the resulting path shows that CR was not taken for either type.
TEST(Creation, AKeyForTheSpoolTypeGoesBeforeThePlainOne) {
  const std::string commands = sample::BesideIni(sample::kCommandFile);
  const auto keys = [&](Printer& printer) {
    printer.ini.insert({{"DefSpoolType", "6"}, {"UC", "plain"}, {"UC6", "six"}, {"CD", commands}, {"CU", commands}});
    printer.ini["CR"] = "missing";
  };
  for (const auto& [type, text] : std::map<int32_t, std::string>{{-1, "six"}, {7, "plain"}}) {
    TestHost host({.spoolType = type, .change = keys});
    EXPECT_EQ(host.GetText(param::PathUC), text);
    EXPECT_THAT(host.GetText(param::CommandResourcePath), EndsWith(sample::kCommandFile));
  }
}

// A missing file and a file of the wrong kind share their message but not their result:
// TAVO_ERR_FILE_OPEN against TAVO_ERR_RESOURCE. An empty type list refuses even a type that the
// host names. With {1, 3} and the type left open the choice falls to 0, which is then refused
// because the list does not have it.
TEST(Creation, FailsWithTheReasonInTheLog) {
  const struct {
    int32_t spoolType;
    Change change;
    Outcome outcome;
    const char* wholeCode;
  } cases[] = {
      {6, Key("PM", ""), {TAVO_ERR_FILE_OPEN, "PMI path is not in the INI file\n"}, "6000000h"},
      {6, Key("PM", "missing"), {TAVO_ERR_FILE_OPEN, "PMI path or PMI file analysis error\n"}, "6000000h"},
      {6,
       Key("PM", sample::BesideIni(sample::kHalftoneFile)),
       {TAVO_ERR_RESOURCE, "PMI path or PMI file analysis error\n"},
       "7300000h"},
      {6,
       Key("LS_SpoolBufferSize", "5000"),
       {TAVO_ERR_PARAM_OUTRANGE, "Initialize Parameter Error! : SetValue(id=12Ch, value=5000) failed. id \n"},
       "3000000h"},
      {7, SpoolTypes({6}), {TAVO_ERR_PARAM_OUTRANGE, "spool_func_type(7) is not support\n"}, "3000000h"},
      {-1, SpoolTypes({1, 3}), {TAVO_ERR_PARAM_OUTRANGE, "spool_func_type(0) is not support\n"}, "3000000h"},
      {6, SpoolTypes({}), {TAVO_ERR_PARAM_OUTRANGE, "spool_func_type(6) is not support\n"}, "3000000h"},
      {2, SpoolTypes({}), {TAVO_ERR_PARAM_OUTRANGE, "spool_func_type(2) is not support\n"}, "3000000h"},
      {6, Key("HT", ""), {TAVO_ERR_FILE_OPEN, "HalftoneModule path = ZT_NULL\n"}, "6100000h"},
      {5, Key("C3", "missing"), {TAVO_ERR_FILE_OPEN, "Command resource path wrong [missing]\n"}, "6400000h"},
  };
  for (const auto& each : cases) {
    // The test makes the creating call itself because it needs the result. API tracing is on so
    // that the full code, which holds more than the caller's result, can be looked up in API.log.
    TestHost host({.spoolType = each.spoolType, .logs = Logs::ApiTrace, .change = each.change, .create = false});
    const TAVO_RESULT result = host.Create();
    EXPECT_EQ((Outcome{result, host.Log("ErrStrInfo.log")}), each.outcome);
    EXPECT_THAT(host.Log("API.log"), testing::HasSubstr(std::string("return_code = ") + each.wholeCode));
    EXPECT_EQ(host.Handle(), nullptr);
  }
}

TEST(Creation, RefusesBadArgumentsAndLeavesTheHandleAlone) {
  TestHost host({.create = false});
  const char* ini = host.IniPath().c_str();
  // The address serves as a mark and is not used as an instance. It is still there after the
  // refused calls, so a failed creation writes nothing to the handle.
  TAVO_HANDLE handle = &host;
  EXPECT_EQ(TAVO_CreateInstance(nullptr, ini, kDiscard, nullptr), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_CreateInstance(&handle, nullptr, kDiscard, nullptr), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_CreateInstance(&handle, "missing.ini", kDiscard, nullptr), TAVO_ERR_FILE_OPEN);
  EXPECT_EQ(TAVO_CreateInstance(&handle, ini, nullptr, nullptr), TAVO_ERR_PARAM_NOT_SUPPORT);
  // The log holds this one text alone, so the three refusals before it added nothing to it.
  EXPECT_EQ(host.Log("ErrStrInfo.log"), "spool func is ZT_NULL");
  EXPECT_EQ(handle, &host);

  // Creation sends the load commands itself, so a refused write makes it fail.
  host.RefuseWrite(1);
  EXPECT_EQ(host.Create(), TAVO_ERR_OUTPUT);
}

TEST(Creation, TheIniPathHasAtMost259Characters) {
  TestHost host({.create = false});
  const auto create = [&](size_t length) {
    // Directory, separator and name add up to the wanted length; the 1 stands for the separator.
    // The copy lies beside the original INI file, so relative paths in it lead to the same files.
    // 259 characters and the closing zero fill 260 bytes.
    const std::string name(length - host.Directory().Path().size() - 1, 'n');
    const std::string path = host.Directory().Write(name, ReadText(host.IniPath()));
    TAVO_HANDLE handle = nullptr;
    const TAVO_RESULT result = TAVO_CreateInstance(&handle, path.c_str(), kDiscard, nullptr);
    // After a failed creation the handle is still null. The deletion merely refuses that, so both
    // outcomes can take the same way out.
    TAVO_DeleteInstance(handle);
    return result;
  };
  EXPECT_EQ(create(259), TAVO_OK);
  EXPECT_EQ(create(260), TAVO_ERR_BUFFER);
}

TEST(Creation, AnIniFileNamedWithoutADirectoryLiesInTheCurrentOne) {
  // A path that climbs from there starts in the current directory too.
  const TestHost host({.change =
                           [](Printer& printer) {
                             // From the current directory, written as ".\", there is no named
                             // directory to climb out of, so the steps up are dropped. The index
                             // is found beside the INI file although its path begins with "..\",
                             // and the path in JM loses both of its steps.
                             printer.ini["PM"] = "..\\" + std::string(sample::kIndexFile);
                             printer.ini["JM"] = R"(..\..\kept\for the host)";
                           },
                       .create = false});
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(host.Directory().Path());
  TAVO_HANDLE handle = nullptr;
  const TAVO_RESULT result = TAVO_CreateInstance(&handle, sample::kIniFile, kDiscard, nullptr);
  // Goes back before the assertion. If that failed first, the process would stay in the other
  // directory and later tests would run there.
  std::filesystem::current_path(before);
  ASSERT_EQ(result, TAVO_OK);

  // The count goes in as the room in bytes, since this value is a text and not a list of integers.
  const auto text = [handle](int32_t id) {
    char value[32] = {};
    int32_t count = sizeof value;
    EXPECT_EQ(TAVO_PrvGetValue(handle, id, value, &count), TAVO_OK);
    return std::string(value);
  };
  EXPECT_EQ(text(param::IniDirectory), ".\\");
  EXPECT_EQ(text(param::PathJM), R"(kept\for the host)");
  EXPECT_EQ(TAVO_DeleteInstance(handle), TAVO_OK);
}

// ---- Deletion ----

TEST(Deletion, WorksInTheMiddleOfAPageWhateverTheHostAnswers) {
  // One of the page's two lines has been sent in held-lines mode, so the job, the page and its
  // lines are all unfinished when the deletion comes.
  TestHost host({.mode = mode::kHeldLines});
  host.Check(host.StartJob());
  host.Check(host.StartPage(kPage));
  host.Check(host.BandOut(kPage, Lines(kPage, 0, 1)));
  int32_t writes = 0;
  // The comma expression stores the number of the write and then answers 0, so the writes from
  // here on are refused. Delete has to succeed all the same, and to write nothing for the open
  // page or job.
  host.AnswerWrites([&](int32_t number) { return writes = number, 0; });
  EXPECT_EQ(host.Delete(), TAVO_OK);
  EXPECT_EQ(writes, 1);  // the shutdown command
}

TEST(Deletion, AfterAFailureTheInstanceAnswersAndASecondCallFreesIt) {
  TestHost host({.change = [](Printer& printer) {
    // Two bytes repeated 0x7FFFFFFF times come to 4,294,967,294 bytes, which makes the shutdown
    // commands fail with the memory error.
    const auto tooLarge = sample::commands::Repeated({1, 2}, 0x7FFFFFFF);
    printer.commands[static_cast<uint32_t>(Group::Shutdown)] = {{tooLarge}};
  }});
  // The failed call has already given up the part that runs jobs, so a new job is refused, but the
  // handle is still valid and values can be read. The second call does not run into the same
  // failure and ends the instance.
  EXPECT_EQ(host.Delete(), TAVO_ERR_MEMORY);
  EXPECT_EQ(host.Get(param::InterfaceLevel), 300);
  EXPECT_EQ(host.OutcomeOf(host.StartJob()), (Outcome{TAVO_ERR_UNKNOWN, "JobCtrl is ZT_NULL (Job Controler)\n"}));
  EXPECT_EQ(host.Delete(), TAVO_OK);
}

// ---- The order of calls ----

// Each call has a letter: a capital one starts something, and its small one ends that.
std::map<char, std::function<TAVO_RESULT()>> CallsOn(TestHost& host) {
  // The handle is taken once and the lambdas refer to the host, so the map may be used only while
  // both the host and this instance exist.
  const TAVO_HANDLE handle = host.Handle();
  // Gives each call a fresh buffer of 20 zeros and a matching count. The two writes therefore set
  // a 0, and 'f' uses the one buffer as four arrays that start 4 values apart.
  const auto query = [](auto call) {
    return [call] {
      int32_t values[20] = {};
      int32_t count = 20;
      return call(values, &count);
    };
  };
  return {
      {'J', [&] { return host.StartJob(); }},
      {'j', [&] { return host.EndJob(); }},
      {'P', [&] { return host.StartPage(kPage); }},
      {'p', [&] { return host.EndPage(); }},
      {'R', [=] { return TAVO_StartRepeatMode(handle); }},
      {'r', [=] { return TAVO_EndRepeatMode(handle); }},
      {'d', [=] { return TAVO_DoRepeat(handle); }},
      {'b', [&] { return host.BandOut(kPage, Lines(kPage, 0, 2)); }},
      {'s', query([=](int32_t* v, int32_t*) { return TAVO_SetValue(handle, public_id::Bidirectional, v, 1); })},
      {'t', query([=](int32_t* v, int32_t*) { return TAVO_PrvSetValue(handle, param::Bidirectional, v, 1); })},
      {'f', query([=](int32_t* v, int32_t*) { return TAVO_PrvGetIDFData2(handle, v, v + 4, v + 8, v + 12); })},
      {'1', query([=](int32_t* v, int32_t* n) { return TAVO_GetValue(handle, public_id::PrintMode, v, n); })},
      {'2', query([=](int32_t* v, int32_t* n) { return TAVO_EnumPmIndex(handle, v, n); })},
      {'3', query([=](int32_t* v, int32_t* n) { return TAVO_EnumPmInfoID(handle, v, n); })},
      {'4', query([=](int32_t* v, int32_t* n) { return TAVO_GetPmInfoValue(handle, 1, public_id::PrintResX, v, n); })},
  };
}

// At each step the letters in moves are skipped, as they would change the state. Those in stays
// and the queries 1 to 4 must succeed, and the rest must give TAVO_ERR_STATE; then taken leads on.
// With a plain page open, b and f work, p is the way out and even setting a value is refused. A
// page in repeat mode refuses f as well, and after it only d or r leads on, not another P.
TEST(CallOrder, EachStateAllowsItsOwnCallsAndNoOthers) {
  // One walk through every move.
  const struct {
    std::string stays;
    std::string moves;
    char taken;
  } walk[] = {
      {"st", "J", 'J'}, {"st", "jPR", 'P'}, {"bf", "p", 'p'},   {"st", "jPR", 'R'}, {"st", "Pr", 'P'},
      {"b", "p", 'p'},  {"st", "dr", 'd'},  {"st", "Pr", 'r'},  {"st", "jPR", 'R'}, {"st", "Pr", 'P'},
      {"b", "p", 'p'},  {"st", "dr", 'r'},  {"st", "jPR", 'j'}, {"st", "J", 'J'},
  };
  TestHost host;
  const auto calls = CallsOn(host);
  std::string path;
  for (const auto& step : walk) {
    for (const auto& [letter, call] : calls) {
      if (step.moves.find(letter) != std::string::npos) continue;
      const bool allowed = (step.stays + "1234").find(letter) != std::string::npos;
      // The refused calls must not change the state either, or the letters tried after them would
      // get the wrong answer.
      EXPECT_EQ(call(), allowed ? TAVO_OK : TAVO_ERR_STATE) << letter << " after " << path;
    }
    // An assertion and not an expectation, because the later steps rely on the state that this
    // call leads to.
    ASSERT_EQ(calls.at(step.taken)(), TAVO_OK) << step.taken << " after " << path;
    path += step.taken;
  }
}

TEST(CallOrder, AFailedCallLeavesTheStateAndMayBeRepeated) {
  TestHost host;
  const auto calls = CallsOn(host);
  // The four letters make a whole job with an empty page, and each call is refused once and then
  // repeated. Repeat mode is not entered, so 'd' is out of order at each point and can show that a
  // refusal clears what the failure before it left.
  for (const char letter : std::string("JPpj")) {
    host.RefuseWrite(1);
    EXPECT_EQ(calls.at(letter)(), TAVO_ERR_OUTPUT) << letter;
    // The two ending calls name the output as the origin of the error. The starting ones return
    // the same code with an origin of 0.
    EXPECT_EQ(host.Error().origin, letter == 'p' || letter == 'j' ? ERR_FROM_OUTPUT : 0) << letter;
    EXPECT_EQ(calls.at('d')(), TAVO_ERR_STATE) << letter;  // a refusal leaves no origin or detail behind
    EXPECT_EQ(std::pair(host.Error().origin, host.Error().detail), std::pair(0u, 0)) << letter;
    EXPECT_EQ(calls.at(letter)(), TAVO_OK) << letter;
    EXPECT_EQ(host.Error().origin, 0u);
  }
}

TEST(CallOrder, RepeatModeNeedsAPrinterThatHasIt) {
  TestHost host;
  host.Check(host.StartJob());
  host.Check(TAVO_StartRepeatMode(host.Handle()));
  EXPECT_EQ(host.Get(param::RepeatModeOn), 1);
  host.Check(TAVO_EndRepeatMode(host.Handle()));
  EXPECT_EQ(host.Get(param::RepeatModeOn), 0);

  // Support is looked at when repeat mode starts, so taking it away in the middle of a job has an
  // effect at once. The job can still be ended, which shows that the refusal left the state alone.
  host.Set(param::RepeatModeSupported, 0);
  EXPECT_EQ(host.OutcomeOf(TAVO_StartRepeatMode(host.Handle())),
            (Outcome{TAVO_ERR_STATE, "Repeatitive Print Mode is not supported in this model.\n"}));
  EXPECT_EQ(host.OutcomeOf(host.EndJob()), Outcome());

  // A printer that has the parameter but no value for it is refused too, only without a text.
  TestHost withoutValue({.change = [](Printer& printer) { printer.Unset(param::RepeatModeSupported); }});
  withoutValue.Check(withoutValue.StartJob());
  EXPECT_EQ(withoutValue.OutcomeOf(TAVO_StartRepeatMode(withoutValue.Handle())), (Outcome{TAVO_ERR_STATE, ""}));
}

// ---- Handles, stubs and private calls ----

TEST(Exports, RefuseANullHandle) {
  // The other arguments are filled in, so that the null handle is the reason for the refusal. The
  // second TAVO_StartPage has nothing but nulls and zeros and still gets the same code.
  PageRecords page(kPage);
  const BandRecords band(kPage, Lines(kPage, 0, 2));
  int32_t value = 0, count = 1;
  EXPECT_THAT((std::vector{
                  TAVO_DeleteInstance(nullptr),
                  TAVO_GetErrDetails(nullptr, &value, &value, nullptr),
                  TAVO_StartJob(nullptr),
                  TAVO_EndJob(nullptr),
                  TAVO_StartPage(nullptr, &page.base, 1, page.images.data(), 1, page.conversions.data()),
                  TAVO_StartPage(nullptr, nullptr, 0, nullptr, 0, nullptr),
                  TAVO_EndPage(nullptr, 1),
                  TAVO_BandOut(nullptr, 1, band.areas.data(), 1, band.interleaved.data()),
                  TAVO_BandOut2(nullptr, 1, band.areas.data(), 1, band.planar.data(), 0),
                  TAVO_HtBandOutIA(nullptr, 1, band.areas.data(), 1, band.planar.data(), 0),
                  TAVO_StartRepeatMode(nullptr),
                  TAVO_DoRepeat(nullptr),
                  TAVO_EndRepeatMode(nullptr),
                  TAVO_GetValue(nullptr, public_id::PrintMode, &value, &count),
                  TAVO_SetValue(nullptr, public_id::PrintMode, &value, 1),
                  TAVO_EnumPmIndex(nullptr, &value, &count),
                  TAVO_EnumPmInfoID(nullptr, &value, &count),
                  TAVO_GetPmInfoValue(nullptr, 1, public_id::PrintResX, &value, &count),
                  TAVO_PrvGetValue(nullptr, param::PrintMode, &value, &count),
                  TAVO_PrvSetValue(nullptr, param::PrintMode, &value, 1),
                  TAVO_PrvPrepareReqResource(nullptr),
                  TAVO_PrvReqResourece(nullptr, 0, 1, 1),
              }),
              testing::Each(TAVO_ERR_PARAM_NOT_SUPPORT));

  const TAVO_IDF_OUTPUT out{};
  const TAVO_IDF_INPUT in{};
  // The two conversion calls answer a null handle with a different code from the calls above.
  EXPECT_EQ(TAVO_PrvGetIDFData1(nullptr, &out, &in), TAVO_ERR_UNKNOWN);
  EXPECT_EQ(TAVO_PrvGetIDFData2(nullptr, &value, &value, &value, &value), TAVO_ERR_UNKNOWN);
}

TEST(Exports, StubsAndPrivateChecksLeaveTheErrorTextAlone) {
  TestHost host;
  const TAVO_HANDLE handle = host.Handle();
  // Puts a text in place for the comparison further down. The calls in between fail or succeed,
  // and none of them may replace it.
  EXPECT_EQ(TAVO_GetValue(handle, public_id::PrintMode, nullptr, nullptr), TAVO_ERR_PARAM_NOT_SUPPORT);

  EXPECT_EQ(TAVO_SetOutputBufferIA(handle, 0, 0), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_GetNozzleNoIA(handle, 0, 0, 0, 0), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_NozzleDataOutIA(handle, 0, 0, 0), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_PrvPrepareReqResource(handle), TAVO_OK);
  // These four lines show the order of the checks. A last argument of 0 is refused before the
  // negative first one, and that before the 0 in the middle; each line puts right what the line
  // above failed on.
  EXPECT_EQ(TAVO_PrvReqResourece(handle, -1, 0, 0), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(TAVO_PrvReqResourece(handle, -1, 0, 1), TAVO_ERR_PARAM_OUTRANGE);
  EXPECT_EQ(TAVO_PrvReqResourece(handle, 0, 0, 1), TAVO_ERR_BUFFER);
  EXPECT_EQ(TAVO_PrvReqResourece(handle, 0, 1, 1), TAVO_OK);
  EXPECT_EQ(TAVO_GetErrDetails(handle, nullptr, nullptr, nullptr), TAVO_OK);
  EXPECT_EQ(host.Error().text, "pNum = ZT_NULL\n");

  // Preparing succeeded above, where the print mode had a value. Without that value it fails.
  TestHost withoutMode({.change = [](Printer& printer) { printer.Unset(param::PrintMode); }});
  EXPECT_EQ(TAVO_PrvPrepareReqResource(withoutMode.Handle()), TAVO_ERR_PARAM);
}

// Where two arguments are wrong, the text shows which is checked first. In TAVO_SetValue a count
// of -2 goes before the unknown id, and in TAVO_GetPmInfoValue a null count pointer does.
// TAVO_SetValue refuses the unknown id alone with a code but no text.
TEST(Exports, NameWhatIsWrongWithTheArgumentsOfValueCalls) {
  TestHost host;
  const TAVO_HANDLE handle = host.Handle();
  constexpr int32_t kUnknownId = 9999;
  int32_t value = 0, count = 1;
  // The calls run while the table is being built. Elements in braces are evaluated from left to
  // right, so each outcome picks up the error of its own call before the next call can replace it.
  const std::pair<Outcome, Outcome> cases[] = {
      {host.OutcomeOf(TAVO_GetValue(handle, kUnknownId, &value, &count)),
       {TAVO_ERR_PARAM_OUTRANGE, "ParamID convert error -> ConvertParamID()\n"}},
      {host.OutcomeOf(TAVO_SetValue(handle, kUnknownId, &value, 1)), {TAVO_ERR_PARAM_OUTRANGE, ""}},
      {host.OutcomeOf(TAVO_SetValue(handle, kUnknownId, &value, -2)),
       {TAVO_ERR_PARAM_OUTRANGE, "SetValue num(-2) < 0\n"}},
      {host.OutcomeOf(TAVO_PrvSetValue(handle, param::BannerMode, nullptr, 0)),
       {TAVO_ERR_PARAM_NOT_SUPPORT, "the_value = NULL\n"}},
      {host.OutcomeOf(TAVO_PrvSetValue(handle, param::BannerMode, &value, 0)),
       {TAVO_ERR_PARAM_OUTRANGE, "num(0) < 0\n"}},
      {host.OutcomeOf(TAVO_EnumPmIndex(handle, &value, nullptr)), {TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = NULL\n"}},
      {host.OutcomeOf(TAVO_EnumPmInfoID(handle, &value, nullptr)),
       {TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = ZT_NULL\n"}},
      {host.OutcomeOf(TAVO_GetPmInfoValue(handle, 1, kUnknownId, &value, nullptr)),
       {TAVO_ERR_PARAM_NOT_SUPPORT, "p_data_num = ZT_NULL\n"}},
      {host.OutcomeOf(TAVO_GetPmInfoValue(handle, 1, kUnknownId, &value, &count)),
       {TAVO_ERR_PARAM_OUTRANGE, "TAVO_GetPmInfoValue : specified wrong ParameterID.\n"}},
      {host.OutcomeOf(TAVO_GetPmInfoValue(handle, 77, public_id::PrintResX, &value, &count)),
       {TAVO_ERR_PARAM_OUTRANGE, "TAVO_GetPmInfoValue : specified wrong PrintModeIndex or ParameterID.\n"}},
  };
  for (const auto& [actual, expected] : cases) EXPECT_EQ(actual, expected);
  // Origin and detail belong to the last call in the table, the one for mode 77, since the
  // comparisons above make no further calls.
  EXPECT_EQ(host.Error().origin, ERR_FROM_TDFF);
  EXPECT_EQ(host.Error().detail, 0x3200);
}

TEST(Exports, OnlyThePublicWriteMakesTheNextPageSetUpAgain) {
  TestHost host;
  const int32_t value = 7;  // refused, which makes no difference
  host.Check(host.StartJob());
  host.PrintPage(kPage);
  // Output that begins with PageSetup means that the page was set up anew. The page printed before
  // this has already had the job's first setup, so another one needs a cause.
  const auto setsUpAgain = [&] {
    host.ClearOutput();
    host.PrintPage(kPage);
    return host.Decode().Groups().front() == Group::PageSetup;
  };
  EXPECT_NE(TAVO_PrvSetValue(host.Handle(), param::Bidirectional, &value, 1), TAVO_OK);
  EXPECT_FALSE(setsUpAgain());
  // The write fails on the value 7 just as the private one did, yet the request for a new setup
  // remains.
  EXPECT_NE(TAVO_SetValue(host.Handle(), public_id::Bidirectional, &value, 1), TAVO_OK);
  EXPECT_TRUE(setsUpAgain());
}

TEST(Exports, ConvertWholePixelsWhileAPageIsOpen) {
  ModuleTap tap("sample_halftone");
  TestHost host({.change = [&](Printer& printer) { printer.ini["HT"] = tap.Path(); }});
  // An input pixel takes four bytes, so 10 bytes hold two and the last two are left out. The ninth
  // output byte keeps its 0xEE, so nothing is written beyond 2 * 4 bytes. For 10, 20, 30 black is
  // 255 - 30 = 225, and the other inks are the distances from the largest component: 30 - 10 = 20,
  // 30 - 20 = 10 and 0.
  const Bytes pixels = {255, 0, 0, 0, 10, 20, 30, 0, 9, 9};  // red, dark blue, and half a pixel
  Bytes inks(9, 0xEE);
  const TAVO_IDF_INPUT in{pixels.data(), 10};
  const TAVO_IDF_OUTPUT out{inks.data()};
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &in), TAVO_ERR_STATE);

  host.Check(host.StartJob());
  host.Check(host.StartPage(kPage));
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &in), TAVO_OK);
  EXPECT_THAT(inks, ElementsAre(0, 255, 255, 0, 20, 10, 0, 225, 0xEE));

  // A module's code reaches the host whole, and ends the conversion.
  tap.SetScript([](const ModuleCall& call) {
    // Only the conversion entry gets the made-up code; other calls go on to the module behind the
    // tap.
    return call.Entry() == "HTIF_GetColorConvertData" ? TAVO_RESULT{0x07123456} : call.Proceed();
  });
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &in), 0x07123456u);
  EXPECT_EQ(tap.CallCount(), 1);
  // The code 0x07123456 is taken apart: its low four hex digits are the detail, 0x3456, and the
  // two digits above them the origin, 0x00120000.
  EXPECT_EQ(std::pair(host.Error().origin, host.Error().detail), std::pair(0x00120000u, 0x3456));

  const TAVO_IDF_INPUT noPixels{nullptr, 4};
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &noPixels), TAVO_ERR_UNKNOWN);
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), nullptr, &in), TAVO_ERR_UNKNOWN);
  // The address of the host merely stands for a pointer that is not null, so the third argument is
  // the one that is refused.
  EXPECT_EQ(TAVO_PrvGetIDFData2(host.Handle(), &host, &host, nullptr, &host), TAVO_ERR_UNKNOWN);
}

// Here the module has been told of packed pixels of four bytes, while the host's are one byte apart.
TEST(Exports, ConvertNothingBeyondTheHostsPixels) {
  TestHost host({.spoolType = TAVO_SPOOL_DIRECT_RASTER, .mode = mode::kStackedRaster});
  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 8, 2).Rearranged(true)}};
  host.Check(host.StartJob());
  host.Check(host.StartPage(page));

  // Four bytes lie in memory, but the host gives a count of 1. The result takes the 10 and leaves
  // the other inks at 0; a 20, 30 or 40 among them would show that the conversion had read on.
  const Bytes memory = {10, 20, 30, 40};
  Bytes inks(4, 0xEE);
  const TAVO_IDF_INPUT in{memory.data(), 1};
  const TAVO_IDF_OUTPUT out{inks.data()};
  EXPECT_EQ(TAVO_PrvGetIDFData1(host.Handle(), &out, &in), TAVO_OK);
  EXPECT_THAT(inks, ElementsAre(10, 0, 0, 0));
}

// ---- Print-mode queries ----

// Asks for the count first, as a host does.
Ints Query(const std::function<TAVO_RESULT(int32_t*, int32_t*)>& call) {
  // A call without a buffer fails but fills in the count, which then sizes the list. The query
  // must have at least one value, as one less than the count is tried next.
  int32_t count = 0;
  EXPECT_EQ(call(nullptr, &count), TAVO_ERR_BUFFER);
  Ints values(count);
  int32_t tooFew = count - 1;
  EXPECT_EQ(call(values.data(), &tooFew), TAVO_ERR_BUFFER);
  // A refused call puts the needed number back into the count, so a host can make room and ask
  // again.
  EXPECT_EQ(tooFew, count);
  EXPECT_EQ(call(values.data(), &count), TAVO_OK);
  return values;
}

Ints ModeValue(const TestHost& host, int32_t printMode, int32_t publicId) {
  return Query([&](int32_t* v, int32_t* n) { return TAVO_GetPmInfoValue(host.Handle(), printMode, publicId, v, n); });
}

TEST(PrintModeQueries, ListModesIdsAndValuesWithoutPadding) {
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .change = [](Printer& printer) {
                   // The index lists internal ids, and the query answers with the public ones. The
                   // -1 entries are dropped wherever they stand, not just at the end: 204, -1,
                   // 201, -1 becomes 204, 201 in the same order.
                   printer.index.infoIds = {param::BitsPerColor, param::InkSetAll};
                   printer.Mode(mode::kOneBit).own.push_back({param::InkSetAll, {204, -1, 201, -1}});
                 }});
  EXPECT_THAT(Query([&](int32_t* v, int32_t* n) { return TAVO_EnumPmIndex(host.Handle(), v, n); }),
              ElementsAre(mode::kTwoBit, mode::kOneBit, mode::kHeldLines));
  EXPECT_THAT(Query([&](int32_t* v, int32_t* n) { return TAVO_EnumPmInfoID(host.Handle(), v, n); }),
              ElementsAre(public_id::BitsPerColor, public_id::InkSetAll));
  EXPECT_THAT(ModeValue(host, mode::kOneBit, public_id::BitsPerColor), ElementsAre(1));
  EXPECT_THAT(ModeValue(host, mode::kOneBit, public_id::InkSetAll), ElementsAre(204, 201));
}

TEST(PrintModeQueries, AListedIdWithoutAPublicOneIsAnError) {
  // The first id does have a public counterpart, but the second spoils the whole answer: the count
  // comes back as 0, so a host is not left with half a list.
  TestHost host({.change = [](Printer& printer) { printer.index.infoIds = {param::PrintResX, param::DotSizeMode}; }});
  int32_t ids[2], count = 2;
  EXPECT_EQ(TAVO_EnumPmInfoID(host.Handle(), ids, &count), TAVO_ERR_UNKNOWN);
  EXPECT_EQ(count, 0);
}

TEST(PrintModeQueries, DirectRasterHasNoEdgeProcessing) {
  for (const int32_t type : {TAVO_SPOOL_LINE_RECORDS, TAVO_SPOOL_DIRECT_RASTER}) {
    TestHost host({.spoolType = type});
    // Mode and index are the same for both spool types, so the difference comes from the type
    // alone. The query by mode and the value read after choosing that mode have to agree, or a
    // host would be told one thing beforehand and another afterwards.
    const int32_t supported = type == TAVO_SPOOL_LINE_RECORDS;
    EXPECT_THAT(ModeValue(host, mode::kEdgeMerged, public_id::GeometricEdgeSupported), ElementsAre(supported));
    host.Set(param::PrintMode, mode::kEdgeMerged);
    EXPECT_EQ(host.Get(param::GeometricEdgeSupported), supported);
  }
}

}  // namespace
}  // namespace tavo::test

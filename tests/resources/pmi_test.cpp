/*
 * Checks the PMI index readers, from a single document up to a joined pair of indexes. The
 * parameterized tests open built images through a plain loaded, a plain lazy or a cached lazy
 * document and ask the same questions of each; where the cached one answers differently, the
 * expectation says so in a condition. The Pair tests attach a main and a second index and check
 * the values, lists and Result codes a host gets. The rest covers writing records back, error
 * conversion, resource kinds, path building and one-pass tables.
 */
#include <gmock/gmock.h>

#include <functional>

#include "engine/core/os/file.h"
#include "tests/resources/documents.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

// These equal ConvertTdffError of TDFF_ERR_NOTSUPPORT, TDFF_ERR_INSUFFICENT_BUFFER and
// TDFF_ERR_PARAM, as the static_asserts further down confirm.
constexpr Result kNotFound = 0x03603200;
constexpr Result kTooSmall = 0x02603100;
constexpr Result kTooWide = 0x0A603000;
// One element of eight bytes. Its count of 1 suits a place where a single number is expected, but
// the element is wider than a 32-bit word, so it is refused for its width and not for its count.
const pmi::Stored kRational{TDFF_TYPE_SRATIONAL, 1, Bytes(8)};

pmi::Index MainIndexWith(std::vector<pmi::Entry> extra) {
  pmi::Index index = MainIndex();
  index.extra = std::move(extra);
  return index;
}

Ints Listing(PmiDocument& document) {
  // The count is -1 while nothing is open. Without the clamp to 0 that would turn into a huge
  // vector size.
  Ints indices(std::max(document.GetPmIndexCount(), 0));
  for (size_t i = 0; i < indices.size(); ++i) EXPECT_EQ(document.GetPmIndex(i, indices[i]), TDFF_OK);
  return indices;
}

// What the plain document, loaded or lazy, and the cached one must agree on.
class AnyDocument : public testing::TestWithParam<int> {
 protected:
  // Parameter 0 is the plain document loaded in full, 1 the plain one read lazily, and 2 the
  // cached one, which is also opened lazily.
  bool IsCached() const { return GetParam() == 2; }
  PmiDocument& Document() { return IsCached() ? cached_ : plain_; }
  PmiDocument& Open(const Bytes& image) {
    EXPECT_EQ(Document().OpenFromMemory(image, GetParam() == 0 ? TdffMode::Editable : TdffMode::Lazy), TDFF_OK);
    return Document();
  }
  // Big-endian images force a conversion on a little-endian host, so a forgotten swap shows up as
  // a wrong value.
  PmiDocument& Open(const pmi::Index& index) { return Open(pmi::Build(index, std::endian::big)); }

 private:
  PmiDocument plain_;
  CachedPmiDocument cached_;
};
INSTANTIATE_TEST_SUITE_P(LoadedLazyCached, AnyDocument, testing::Range(0, 3));

TEST_P(AnyDocument, ListsModesUnderTheMask) {
  EXPECT_EQ(Document().GetPmIndexCount(), -1);
  pmi::Index unmasked = MainIndex();
  unmasked.modeMask.reset();
  EXPECT_THAT(Listing(Open(unmasked)), ElementsAre(0, 2, 3));
  // A mask set by hand outlives the next open if the index brings none of its own: with 0, modes 0
  // and 2 vanish while 3 stays listed. Opening MainIndex() then puts that index's own mask in
  // force, and mode 0 is back.
  Document().SetModeMask(0);
  EXPECT_THAT(Listing(Open(unmasked)), ElementsAre(3));
  EXPECT_THAT(Listing(Open(MainIndex())), ElementsAre(0, 3));

  int32_t index = 0;
  EXPECT_EQ(Document().GetPmIndex(2, index), TDFF_ERR_PARAM);
  EXPECT_EQ(Document().GetPmIndex(-1, index), IsCached() ? TDFF_ERR_UNKNOWN : TDFF_ERR_PARAM);
  Document().SetModeMask(0b10);
  // The plain document applies a new mask to the open index at once. The cached one still gives
  // the list from before the change, so its mask has to be set before opening.
  EXPECT_EQ(Listing(Document()), (IsCached() ? Ints{0, 3} : Ints{0, 2, 3}));

  EXPECT_EQ(Open(pmi::Index{.modes = {{.index = -5}}}).GetPmIndex(0, index), TDFF_ERR_UNKNOWN);
  EXPECT_EQ(Open(pmi::Index{}).GetPmIndex(0, index), IsCached() ? TDFF_ERR_UNKNOWN : TDFF_ERR_PARAM);
}

TEST_P(AnyDocument, AnswersNothingWhileClosed) {
  using Query = std::function<TdffResult(PmiDocument&)>;
  const Query queries[] = {
      [](PmiDocument& d) {
        TdffEntry entry;
        return d.GetPmValue(0, 770, entry, {});
      },
      [](PmiDocument& d) {
        PmiParamInfoRecord record;
        return d.GetParamIDInfo(770, record);
      },
      [](PmiDocument& d) {
        PmiCustomParamRecord record;
        return d.GetCustomParamInfo(0, 770, record);
      },
      [](PmiDocument& d) {
        PmiRule rule;
        return d.GetParamRule(0, 0, rule);
      },
      [](PmiDocument& d) {
        uint32_t count = 0;
        return d.GetKind({}, count);
      },
  };
  // The first round needs the untouched fixture and the second a closed document, which together
  // show that closing restores the initial answers.
  for (const bool wasOpen : {false, true}) {
    if (wasOpen) Open(MainIndex()).Close();
    for (size_t i = 0; i < std::size(queries); ++i) {
      EXPECT_EQ(queries[i](Document()), TDFF_ERR_NOTSUPPORT) << i << (wasOpen ? " after a close" : " before an open");
    }
    EXPECT_EQ(Document().GetPmIndexCount(), -1);
  }
  if (IsCached()) {
    std::vector<PmiRuleGroup> groups;
    EXPECT_EQ(static_cast<CachedPmiDocument&>(Document()).GetParamRules(groups), TDFF_ERR_NOTSUPPORT);
  }
}

TEST_P(AnyDocument, SearchesOwnThenSharedThenExtensionValues) {
  PmiDocument& document = Open(MainIndex());
  Ints words(2);
  TdffEntry entry;
  // Clears both words first, so that a value left by the previous read cannot pass for a new one.
  // The capacity counts words.
  const auto read = [&](int32_t index, int32_t id, size_t capacity = 2) {
    words = {0, 0};
    return document.GetPmValue(index, id, entry, TdffBuffer::Of(std::span(words).first(capacity)));
  };
  EXPECT_EQ(read(0, 770), TDFF_OK);
  EXPECT_THAT(words, ElementsAre(720, 0));
  EXPECT_EQ(read(0, 1555), TDFF_OK);
  EXPECT_THAT(words, ElementsAre(600, 700));
  // The search ends at the first table that holds the id. The two words 600 and 700 do not fit a
  // capacity of 1, and that error is returned instead of a later value that would fit.
  EXPECT_EQ(read(0, 1555, 1), TDFF_ERR_INSUFFICENT_BUFFER) << "the extension table's shorter value must not be taken";
  EXPECT_EQ(read(0, 1282), TDFF_ERR_INSUFFICENT_BUFFER);
  // The entry is filled in even when the buffer is too small, so a caller can learn type and count
  // from a failed read.
  EXPECT_EQ(entry, (TdffEntry{1282, TDFF_TYPE_TEXT, 6}));
  EXPECT_EQ(read(0, 900, 0), TDFF_OK);
  EXPECT_EQ(read(0, 5), TDFF_ERR_NOTSUPPORT);
  // This read has to come after one for mode 0, since it checks that a table found for one mode is
  // not used for the next.
  EXPECT_EQ(read(3, 1570), IsCached() ? TDFF_ERR_NOTSUPPORT : TDFF_ERR_UNKNOWN) << "mode 0's table must be forgotten";
  EXPECT_EQ(read(4, 770), TDFF_ERR_NOTSUPPORT);
  EXPECT_EQ(read(-1, 770), TDFF_ERR_NOTSUPPORT);
  EXPECT_EQ(read(0, 770), TDFF_OK);

  // These calls name a table directly and bypass the mode, so 770 gives table 1's value 1 and not
  // the 720 that mode 0 resolves to.
  EXPECT_EQ(document.GetSharedTableValue(1, 770, entry, TdffBuffer::Of(std::span(words))), TDFF_OK);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(document.GetExtTableValue(1, 1555, entry, TdffBuffer::Of(std::span(words))), TDFF_OK);
  EXPECT_EQ(words[0], 2);

  // Points mode 0's step reference at table 4. One dangling reference makes the mode unreadable,
  // even for 770, which was found before. The lambda still applies because document refers to the
  // object that is reopened here.
  Open(MainIndexWith({{{PMIID_MODES, PMIID_MODE_TABLE, 0, PMIID_MODE_STEP_REF}, 4}}));
  EXPECT_EQ(read(0, 770), TDFF_ERR_NOTSUPPORT) << "the mode names a table that is missing";
}

TEST_P(AnyDocument, DescribesParameters) {
  std::vector<PmiParamInfoRecord> records;
  ASSERT_EQ(Open(MainIndex()).EnumParamIDInfo(records), TDFF_OK);
  ASSERT_EQ(records.size(), 6u);
  const auto numbersOf = [](const PmiParamInfoRecord& r) {
    return Ints{r.paramId, r.publicId, r.type, r.access, r.valueCheck, r.countCheck, r.emptyOk, r.defaultCount};
  };
  EXPECT_THAT(numbersOf(records[0]), ElementsAre(770, 302, 1, 1, 2, 0, 0, 1));
  EXPECT_THAT(records[0].valueList, ElementsAre(360, 720));
  // -9999 is the public id of a parameter that has none; the next test gets it by leaving the
  // field out.
  EXPECT_THAT(numbersOf(records[1]), ElementsAre(1555, -9999, -1, 0, 1, 1, 1, 2));
  EXPECT_THAT(records[1].valueRanges, ElementsAre(PmiRange{0, 9}, PmiRange{500, 2048}));
  EXPECT_THAT(records[1].countRanges, ElementsAre(PmiRange{1, 20}));
  EXPECT_EQ(records[1].name, "DENSITY");
  // Defaults are handed out as plain bytes. The image was big-endian, so 512 and 513 must have
  // been swapped as 32-bit numbers on the way in.
  EXPECT_EQ(records[1].defaults, LittleEndian({512, 513}));
  EXPECT_THAT(records[2].defaults, ElementsAre('D', 'e', 'm', 'o', 0));
  EXPECT_THAT(records[3].defaults, ElementsAre(1, 2, 3));
  EXPECT_EQ(records[4].defaults, LittleEndian({0, 0x3FF00000}));
  EXPECT_THAT(records[5].defaults, ElementsAre(0xFE, 0xFF, 3, 0));

  PmiParamInfoRecord record;
  EXPECT_EQ(Document().GetParamIDInfo(1549, record), TDFF_OK);
  // Id 5 is unknown, but the cached document still answers OK, so its result does not tell whether
  // an id exists. Either way record keeps what the lookup of 1549 put there, as the name shows.
  EXPECT_EQ(Document().GetParamIDInfo(5, record), IsCached() ? TDFF_OK : TDFF_ERR_NOTSUPPORT);
  EXPECT_EQ(record.name, "COMMAND");
}

TEST_P(AnyDocument, CopesWithIncompleteDescriptions) {
  const auto field = [](PmiId id, pmi::Value value) {
    return pmi::Entry{{PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE, 5, id}, std::move(value)};
  };
  std::vector<pmi::Entry> fields = {
      field(PMIID_PI_TYPE, pmi::Stored{TDFF_TYPE_S16, 1, {0xFF, 0xFF}}),
      field(PMIID_PI_ACCESS, 0),
      field(PMIID_PI_VALUE_CHECK, 0),
      field(PMIID_PI_VALUE_RANGES, {}),
      field(PMIID_PI_NAME, pmi::StoredBytes({'A', 'B'})),
      field(PMIID_PI_DEFAULT, {}),
  };
  PmiParamInfoRecord record;
  // Adds one field, reads the parameter from a fresh image and takes the field away again, so that
  // each call starts from the same base list.
  const auto describe = [&](const pmi::Entry& last) {
    fields.push_back(last);
    const TdffResult result = Open(pmi::BuildResource("PMID", fields)).GetParamIDInfo(5, record);
    fields.pop_back();
    return result;
  };
  EXPECT_EQ(describe(field(PMIID_PI_VALUE_LIST, {})), TDFF_OK);
  EXPECT_EQ(record.name, "AB") << "a name without a terminator ends with its count";
  // Fields that the image lacks take defaults: count check 0, empty allowed 1, public id -9999.
  // Only the type of -1 was stored.
  EXPECT_THAT((Ints{record.type, record.countCheck, record.emptyOk, record.publicId}), ElementsAre(-1, 0, 1, -9999));
  EXPECT_EQ(describe(field(PMIID_PI_VALUE_LIST, kRational)), TDFF_ERR_PARAM);
  // A second access field adds nothing new, so the value list is still missing. The plain document
  // reports that, the cached one accepts it.
  EXPECT_EQ(describe(field(PMIID_PI_ACCESS, 0)), IsCached() ? TDFF_OK : TDFF_ERR_NOTSUPPORT);
  fields.push_back(field(PMIID_PI_VALUE_LIST, {}));
  EXPECT_EQ(describe(field(PMIID_PI_PUBLIC_ID, kRational)), TDFF_ERR_PARAM);
  EXPECT_EQ(describe(field(PMIID_PI_PUBLIC_ID, {1, 2})), TDFF_ERR_INSUFFICENT_BUFFER);
  // Ranges are stored as pairs of numbers. Three numbers leave one without a partner, which the
  // plain document rejects and the cached one tolerates.
  EXPECT_EQ(describe(field(PMIID_PI_VALUE_RANGES, {1, 2, 3})), IsCached() ? TDFF_OK : TDFF_ERR_FILE);
}

TEST_P(AnyDocument, DescribesWhatAModeChanges) {
  pmi::Index index = MainIndex();
  // This is the mode with index 2, queried at the end. MainIndex() masks it out of the listing,
  // yet its changes can still be read by index.
  index.modes[1].custom = {{1555, std::nullopt, pmi::ValueCheck{1, {{1, 2}, {8, 9}}, {5, 6}}}};
  std::vector<PmiCustomParamRecord> records;
  ASSERT_EQ(Open(index).EnumCustomParamInfo(0, records), TDFF_OK);
  ASSERT_EQ(records.size(), 2u);
  const auto flagsOf = [](const auto& r) { return Ints{r.paramId, r.hasValueCheck, r.hasCountCheck, r.hasDefault}; };
  EXPECT_THAT(flagsOf(records[0]), ElementsAre(770, true, false, true));
  EXPECT_THAT(records[0].valueList, ElementsAre(720));
  EXPECT_EQ(records[0].defaults, LittleEndian({720}));
  // Its value check is there, but 0.
  EXPECT_THAT(flagsOf(records[1]), ElementsAre(1555, !IsCached(), true, false));
  EXPECT_THAT(records[1].countRanges, ElementsAre(PmiRange{2, 2}));
  EXPECT_EQ(Document().EnumCustomParamInfo(3, records), TDFF_ERR_NOTSUPPORT);
  PmiCustomParamRecord record;
  EXPECT_EQ(Document().GetCustomParamInfo(0, 1555, record), TDFF_OK);
  EXPECT_EQ(record.countCheck, 1);

  ASSERT_EQ(Document().GetCustomParamInfo(2, 1555, record = {}), TDFF_OK);
  EXPECT_THAT(flagsOf(record), ElementsAre(1555, true, false, false));
  EXPECT_EQ(record.valueCheck, 1);
  EXPECT_THAT(record.valueRanges, ElementsAre(PmiRange{1, 2}, PmiRange{8, 9}));
  EXPECT_THAT(record.valueList, ElementsAre(5, 6));
}

TEST_P(AnyDocument, ReadsStepsFixedValuesAndSingleRules) {
  // Mode 0 is pointed at step table 1, where parameter 8 has two pairs of threshold and result: 5
  // from 100 on, 7 from 50 on. Mode 3 gets a fixed value, and the root one that is too wide to
  // read.
  PmiDocument& document = Open(MainIndexWith({
      {{PMIID_MODES, PMIID_MODE_TABLE, 0, PMIID_MODE_STEP_REF}, 1},
      {{PMIID_MODES, PMIID_STEP_TABLES, 1, 8, 1}, {100, 5}},
      {{PMIID_MODES, PMIID_STEP_TABLES, 1, 8, 2}, {50, 7}},
      {{PMIID_MODES, PMIID_MODE_TABLE, 3, PMIID_MODE_FIXED_2}, 22},
      {{PMIID_FIXED_1}, kRational},
  }));
  // 60 misses the threshold 100 but reaches 50, hence 7. 0xFFFFFFFF must be compared unsigned,
  // since as -1 it would lie below both thresholds. 10 reaches neither: the call succeeds and
  // value is still -1.
  for (const auto& [input, expected] : {std::pair(60u, 7), {100u, 5}, {0xFFFFFFFFu, 5}, {10u, -1}}) {
    int32_t value = -1;
    EXPECT_EQ(document.GetStepValue(0, 8, input, value), TDFF_OK);
    EXPECT_EQ(value, expected);
  }
  int32_t value = 0;
  EXPECT_EQ(document.GetStepValue(0, 9, 60, value), TDFF_ERR_NOTSUPPORT);
  EXPECT_EQ(document.GetFixedValue(PMIID_MODE_FIXED_2, value, 3), TDFF_OK);
  EXPECT_EQ(document.GetFixedValue(PMIID_FIXED_1, value, 0), TDFF_ERR_PARAM) << "too wide";
  EXPECT_EQ(document.GetFixedValue(PMIID_SET_ID, value, 0), TDFF_ERR_PARAM);
  EXPECT_EQ(value, 22);

  PmiRule rule;
  EXPECT_EQ(document.GetParamRule(1, 0, rule), TDFF_OK);
  EXPECT_EQ(rule, (PmiRule{{{783, {1}}}, {{784, {2880}}, {785, {4000}}}}));
  EXPECT_EQ(document.GetParamRule(1, 1, rule), TDFF_ERR_NOTSUPPORT);
}

TEST(PmiDocument, WritesRecordsThatReadBack) {
  const Bytes image = pmi::Build(MainIndex());
  PmiDocument document;
  ASSERT_EQ(document.OpenFromMemory(image, TdffMode::Editable), TDFF_OK);
  PmiParamInfoRecord info;
  PmiCustomParamRecord custom;
  ASSERT_EQ(document.GetParamIDInfo(1555, info), TDFF_OK);
  ASSERT_EQ(document.GetCustomParamInfo(0, 1555, custom), TDFF_OK);
  // 128 characters are too many for a name: it reads back empty further down, not shortened.
  info.name = std::string(128, 'x');
  custom.hasValueCheck = false;
  EXPECT_EQ(document.SetParamIDInfo(770, {&info, 1}, TDFF_TYPE_S32), TDFF_OK);
  // The record has two default values in eight bytes. As rationals they would take 2 * 8 = 16, so
  // the write is refused.
  EXPECT_EQ(document.SetParamIDInfo(5, {&info, 1}, TDFF_TYPE_SRATIONAL), TDFF_ERR_PARAM) << "too few default bytes";
  EXPECT_EQ(document.SetCustomParamInfo(3, 9, {&custom, 1}, TDFF_TYPE_S32), TDFF_OK);

  const TempDir dir;
  // Saving in big-endian order and reading back sends the records through both conversions. The
  // open gives up the editable tree, so the save has to come first.
  ASSERT_EQ(document.SaveToFile(dir.Path("a.tdf").c_str(), kTdffBigEndian), TDFF_OK);
  ASSERT_EQ(document.OpenFromFile(dir.Path("a.tdf").c_str(), TdffMode::Lazy), TDFF_OK);
  ASSERT_EQ(document.GetParamIDInfo(770, info = {}), TDFF_OK);
  EXPECT_THAT(info.valueRanges, ElementsAre(PmiRange{0, 9}, PmiRange{500, 2048}));
  EXPECT_THAT(info.valueList, IsEmpty());
  EXPECT_EQ(info.defaults, LittleEndian({512, 513}));
  EXPECT_EQ(info.name, "");
  ASSERT_EQ(document.GetCustomParamInfo(3, 9, custom = {}), TDFF_OK);
  EXPECT_THAT((Ints{custom.hasValueCheck, custom.hasCountCheck, custom.hasDefault}), ElementsAre(0, 1, 0));
  EXPECT_EQ(document.SetParamIDInfo(770, {&info, 1}, TDFF_TYPE_S32), TDFF_ERR_NOTSUPPORT);
}

// Each code keeps its number below a category and the TDFF origin.
static_assert(ConvertTdffError(TDFF_OK) == 0);
// In 0x05601000 the top byte 0x05 is the category, 0x60 the origin and 0x1000 the number of the
// error. As static checks, these break the build when a code changes.
static_assert(ConvertTdffError(TDFF_ERR_FILE) == 0x05601000);
static_assert(ConvertTdffError(TDFF_ERR_FILE_OPEN) == 0x06601100);
static_assert(ConvertTdffError(TDFF_ERR_FILE_READ) == 0x07601200);
static_assert(ConvertTdffError(TDFF_ERR_FILE_WRITE) == 0x08601300);
static_assert(ConvertTdffError(TDFF_ERR_ALLOC_MEM) == 0x09602000);
static_assert(ConvertTdffError(TDFF_ERR_MEMORY_ACCESS) == 0x09602001);
static_assert(ConvertTdffError(TDFF_ERR_PARAM) == 0x0A603000);
static_assert(ConvertTdffError(TDFF_ERR_INSUFFICENT_BUFFER) == 0x02603100);
static_assert(ConvertTdffError(TDFF_ERR_NOTSUPPORT) == 0x03603200);
static_assert(ConvertTdffError(TDFF_ERR_UNKNOWN) == 0x7F60FFFF);

// Starts each test with both indexes attached. If that fails, the fatal assertion in SetUp keeps
// the test body from running.
class Pair : public testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pair_.AttachBuffers(pmi::Build(MainIndex()), pmi::Build(SecondIndex())), 0u); }
  void Attach(const Bytes& main) { ASSERT_EQ(pair_.AttachBuffers(main, std::nullopt), 0u); }

  // The value, or the code of the failure.
  Words Ask(int32_t index, int32_t id) {
    // Eight words are room enough for the values asked for here. The vector is cut to the reported
    // count before the result is looked at; a failure then comes back as one word holding its
    // code.
    Words words(8);
    int32_t count = 0;
    const Result result = pair_.GetPmInfoValue(index, id, words.data(), 8, &count);
    words.resize(count);
    return result == TAVO_OK ? words : Words{result};
  }

  ResourcePair pair_;
};

TEST_F(Pair, FillsAHostsLists) {
  using List = Result (ResourcePair::*)(int32_t*, int32_t, int32_t*);
  // The three calls share a signature and one protocol, so they run through the same checks. Modes
  // of the second index follow those of the main one and are numbered from 100000000 on.
  const std::pair<List, Ints> lists[] = {{&ResourcePair::EnumPmIndex, {0, 3, 100000000, 100000001}},
                                         {&ResourcePair::GetPmInfoIdList, {770, 1555, 1282, 900, 901}},
                                         {&ResourcePair::GetPmValueIdList, {770, 1555, 1282, 1549}}};
  for (const auto& [list, expected] : lists) {
    Ints buffer(expected.size());
    const int32_t size = std::ssize(buffer);
    int32_t count = 0;
    // Both the null count pointer and the negative capacity are wrong here, and the code for the
    // pointer wins. The next call corrects the pointer and gets the code for the capacity.
    EXPECT_EQ((pair_.*list)(buffer.data(), -1, nullptr), 0x04000000u);
    EXPECT_EQ((pair_.*list)(buffer.data(), -1, &count), 0x03000000u);
    EXPECT_EQ((pair_.*list)(nullptr, size, &count), kTooSmall);
    EXPECT_EQ((pair_.*list)(buffer.data(), size - 1, &count), kTooSmall);
    // With one place too few the call fails, but it still reports the size needed, so a host can
    // allocate and call again.
    EXPECT_EQ(count, size);
    EXPECT_EQ((pair_.*list)(buffer.data(), size, &count), 0u);
    EXPECT_EQ(buffer, expected);
  }

  pair_.CloseSecond();
  Attach(pmi::Build({}));
  int32_t count = -1;
  // An empty id list is a success and needs no buffer, whereas a pair without modes is an error.
  EXPECT_EQ(pair_.GetPmInfoIdList(nullptr, 0, &count), 0u);
  EXPECT_EQ(pair_.EnumPmIndex(nullptr, 0, &count), 0x7F000000u);
  EXPECT_THAT(Ask(0, 770), ElementsAre(0x7F000000));
  Attach(pmi::BuildResource("PMID", {{{PMIID_MODES, PMIID_INFO_IDS}, kRational}}));
  EXPECT_EQ(pair_.GetPmInfoIdList(&count, 1, &count), kTooWide);
  EXPECT_EQ(pair_.GetPmValueIdList(nullptr, 0, &count), kNotFound);
}

TEST_F(Pair, RoutesValuesThroughTheBaseMode) {
  EXPECT_THAT(Ask(0, 770), ElementsAre(720));
  EXPECT_THAT(Ask(0, 900), IsEmpty());
  EXPECT_THAT(Ask(0, 1549), ElementsAre(kNotFound)) << "held, but not for hosts";
  EXPECT_THAT(Ask(3, 901), ElementsAre(kNotFound)) << "16 bits wide";
  EXPECT_THAT(Ask(99999999, 770), ElementsAre(kNotFound));
  EXPECT_THAT(Ask(100000000, 770), ElementsAre(1440));
  // The second index's mode has its own 770, 1440, which goes before the base mode's. For 1555 it
  // falls back on its base mode in the main index, so the answer equals that of mode 0.
  EXPECT_THAT(Ask(100000000, 1555), ElementsAre(600, 700));
  EXPECT_THAT(Ask(100000001, 1555), ElementsAre(kNotFound)) << "no base mode";

  Ints list;
  EXPECT_EQ(pair_.GetColorReproductionList(100000000, list), 0u);
  EXPECT_THAT(list, ElementsAre(1, 4));
  EXPECT_EQ(pair_.GetColorReproductionList(100000001, list), 0u);
  EXPECT_THAT(list, ElementsAre(9));
  EXPECT_EQ(pair_.GetColorReproductionList(3, list), kNotFound);

  std::vector<PmiCustomParamRecord> records;
  EXPECT_EQ(pair_.EnumCustomParamInfo(100000000, records), 0u);
  EXPECT_EQ(records.size(), 2u);
  EXPECT_EQ(pair_.EnumCustomParamInfo(100000001, records), 0u);
  EXPECT_EQ(records.size(), 1u);

  pair_.CloseSecond();
  EXPECT_THAT(Ask(100000000, 1555), ElementsAre(kNotFound));
}

TEST_F(Pair, CountsAHostsTextInBytesAndAModesTextInWords) {
  char text[] = "#######";
  int32_t count = 0;
  EXPECT_EQ(pair_.GetPmInfoValue(0, 1282, text, 5, &count), kTooSmall);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(pair_.GetPmInfoValue(0, 1282, text, 6, &count), 0u);
  // Six bytes are written, terminator included. The # after them proves that the seventh was left
  // alone.
  EXPECT_EQ(std::string(text, 7), std::string("Photo\0#", 7));

  std::vector<PmiValueEntry> values;
  ASSERT_EQ(pair_.EnumPmInfoValue(100000000, values), 0u);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_THAT(values[0].words, ElementsAre(1440));
  // A text gets one word per byte of its size, six here, although its characters are packed four
  // to a word: P, h, o, t fill the first in little-endian order, o starts the second, and the rest
  // is 0.
  EXPECT_THAT(values[2].words, ElementsAre(0x746F6850, 0x6F, 0, 0, 0, 0));
  EXPECT_EQ(values[2].byteSize, 6);
  EXPECT_EQ(values[3].paramId, 1549);
  EXPECT_THAT(values[3].words, ElementsAre(0x0809, 0));
  EXPECT_EQ(pair_.EnumPmInfoValue(100000001, values), kNotFound);
}

TEST_F(Pair, TheLaterOfTwoEntriesWins) {
  // Rewrites the empty entry for 900 into a second entry for 770 with the value 99. Both forms are
  // four words long, so no offset in the image moves. The 720 of the earlier entry must lose.
  Attach(Patched(pmi::Build(MainIndex()), {900, 6, 0, 0}, {770, 6, 1, 99}));
  EXPECT_THAT(Ask(0, 770), ElementsAre(99));
}

TEST_F(Pair, PassesOverDamageInAllButTheLastRuleGroupOrRecord) {
  const PmiRule first{{{770, {720}}, {1555, {5, -1}}}, {{1282, {}}}};
  const PmiRule second{{}, {{770, {360}}}};
  const PmiRule paper{{{783, {1}}}, {{784, {2880}}, {785, {4000}}}};
  std::vector<PmiRuleGroup> groups;
  EXPECT_EQ(pair_.GetParamRules(groups), 0u);
  EXPECT_EQ(groups, (std::vector<PmiRuleGroup>{{first, second}, {paper}}));
  Attach(pmi::Build({}));
  EXPECT_EQ(pair_.GetParamRules(groups), 0u) << "no rules, but a place for them";
  EXPECT_THAT(groups, IsEmpty());

  Attach(pmi::Build(MainIndexWith({{{PMIID_PARAM_RULES, 0, 1, PMIID_RULE_ACTIONS, 5}, kRational}})));
  // Rule 1 of group 0 got an action of unreadable width. That rule is dropped without an error,
  // and rule 0 and the next group are kept.
  EXPECT_EQ(pair_.GetParamRules(groups), 0u);
  EXPECT_EQ(groups, (std::vector<PmiRuleGroup>{{first}, {paper}}));
  Attach(pmi::Build(MainIndexWith({{{PMIID_PARAM_RULES, 1, 1, PMIID_RULE_ACTIONS, 5}, 1}})));
  // Here the damage sits in the last group, whose new rule 1 consists of nothing but an action.
  // Now the call fails, and the groups delivered before are cleared.
  EXPECT_EQ(pair_.GetParamRules(groups), kNotFound);
  EXPECT_THAT(groups, IsEmpty());
  Attach(pmi::BuildResource("PMID"));
  EXPECT_EQ(pair_.GetParamRules(groups), kNotFound);

  std::vector<PmiParamInfoRecord> records;
  // A public id of two numbers is too long for its field in both cases. In 770, which other
  // records follow, it is passed over; in 1601 it ends the enumeration with the error.
  for (const auto& [id, expected] : {std::pair(770, TAVO_OK), {1601, kTooSmall}}) {
    Attach(pmi::Build(MainIndexWith({{{PMIID_PARAM_INFO, PMIID_PARAM_INFO_TABLE, id, PMIID_PI_PUBLIC_ID}, {1, 2}}})));
    EXPECT_EQ(pair_.EnumParamIDInfo(records), expected);
  }
}

TEST_F(Pair, RefusesFilesThatDoNotBelong) {
  const TempDir dir;
  const std::string main = dir.Write("main", pmi::Build(MainIndex()));
  const std::string second = dir.Write("second", pmi::Build(SecondIndex()));
  EXPECT_EQ(pair_.LoadFiles(second.c_str(), nullptr), 0x07300000u);
  EXPECT_EQ(pair_.LoadFiles(nullptr, main.c_str()), 0x07300000u);
  EXPECT_EQ(pair_.LoadFiles(nullptr, dir.Write("text", "no document").c_str()), 0x07300000u);
  EXPECT_EQ(pair_.LoadFiles(nullptr, dir.Path("none").c_str()), 0x06000000u);
  EXPECT_EQ(pair_.LoadFiles(nullptr, dir.Write("empty", "").c_str()), 0x09300000u);
  // The failed loads above must leave both attached indexes in place, with two listed modes each.
  EXPECT_EQ(pair_.GetPmIndexCount(), 4) << "so far the second index stays";

  pmi::Index foreign = SecondIndex();
  foreign.setId = 8;
  EXPECT_EQ(pair_.LoadFiles(nullptr, dir.Write("foreign", pmi::Build(foreign)).c_str()), 0x05601000u);
  // The code is the converted TDFF_ERR_FILE_READ, for a set id that cannot be read. A set id that
  // is there but differs, as above, gives the converted TDFF_ERR_FILE.
  EXPECT_EQ(pair_.AttachBuffers(std::nullopt, pmi::BuildResource("QPMI")), 0x07601200u) << "no set id";
  EXPECT_EQ(pair_.GetPmIndexCount(), 4) << "a refused second index leaves the one before";
  EXPECT_THAT(Ask(100000000, 1555), ElementsAre(600, 700));
  EXPECT_THAT(Ask(0, 770), ElementsAre(720));

  EXPECT_EQ(pair_.OpenFiles(main.c_str(), second.c_str()), TDFF_OK);
  EXPECT_THAT(Ask(100000000, 1555), ElementsAre(600, 700));
  EXPECT_EQ(pair_.LoadFiles(main.c_str(), second.c_str()), 0u);
  int32_t index = 0;
  EXPECT_EQ(pair_.GetPmIndexAt(3, index), 0u);
  EXPECT_EQ(index, 100000001);
}

TEST_F(Pair, RefusesAnIndexWhoseModeTableCannotBeRead) {
  // The mode table's entry turned from a directory into a list of numbers.
  const Bytes damaged = Patched(pmi::Build(SecondIndex()), {PMIID_MODE_TABLE, 71}, {PMIID_MODE_TABLE, 5});
  EXPECT_EQ(pair_.AttachBuffers(std::nullopt, damaged), ConvertTdffError(TDFF_ERR_PARAM));
  EXPECT_EQ(pair_.GetPmIndexCount(), 4) << "the second index before stays";
}

TEST_F(Pair, RefusesAFileThatIsShorterThanItsSize) {
  const char* const path = "/sys/devices/system/cpu/online";
  // Linux reports a full page as the size of such a sysfs file, though it holds a few characters.
  // Where the path is absent or the size is right, the short read cannot be provoked.
  if (OsFileSize(path) <= std::ssize(ReadBytes(path))) GTEST_SKIP() << "no file that overstates its size";
  EXPECT_EQ(pair_.LoadFiles(path, nullptr), 0x07601200u);
}

TEST(ResourceKinds, AreToldByTheirExactTag) {
  const TempDir dir;
  // Asks about the same bytes in memory and on disk and insists on one answer, so each case below
  // covers both entry points.
  const auto check = [&](const Bytes& image, ResourceKind kind) {
    const Result result = ResourcePair::CheckBufferKind(image, kind);
    EXPECT_EQ(ResourcePair::CheckFileKind(dir.Write("resource", image).c_str(), kind), result);
    return result;
  };
  EXPECT_EQ(check(pmi::BuildHalftoneResource(), ResourceKind::Halftone), 0u);
  EXPECT_EQ(check(pmi::BuildInterleaveResource(), ResourceKind::Interleave), 0u);
  EXPECT_EQ(check(pmi::BuildInterleaveResource(), ResourceKind::Halftone), 0x07000000u);
  EXPECT_EQ(check(pmi::BuildResource("JARS"), ResourceKind::Halftone), 0x07000000u);
  EXPECT_EQ(check(Document({0}), ResourceKind::Halftone), 0x07000000u);
  // The count of 3 ends the tag. The fourth byte of the field is not 0 and must not take part in
  // the comparison.
  EXPECT_EQ(check(Document({1, PMIID_KIND, 51, 3, 0x5552BEB5}), ResourceKind::Halftone), 0u) << "no terminator";
  EXPECT_EQ(check(Document({1, PMIID_KIND, 5, 1, 0x0052414A}), ResourceKind::Halftone), 0x0A000000u) << "too wide";
  EXPECT_EQ(ResourcePair::CheckFileKind(dir.Path("none").c_str(), ResourceKind::Halftone), 0x06000000u);
}

TEST(PmiPathBuilder, NeedsADirectoryWithASeparator) {
  const std::pair<const char*, const char*> cases[] = {
      {"c:\\a", "c:\\a\\ztmc_pmi.tdf"}, {"c:\\a\\", "c:\\a\\ztmc_pmi.tdf"}, {"a", ""}, {"", ""}};
  for (const auto& [directory, expected] : cases) {
    PmiPathBuilder builder;
    // The setter returns 1 for unusable directories as well; the failure shows in BuildPath.
    EXPECT_EQ(builder.SetDirectory(directory), 1);
    std::string path;
    EXPECT_FALSE(builder.BuildPath(1, path));
    // A missing backslash at the end is added, and an existing one is not doubled. A directory
    // without a backslash gives false and an empty path.
    EXPECT_EQ(builder.BuildPath(0, path), *expected != 0);
    EXPECT_EQ(path, expected);
  }
}

TEST(PmiBuilder, WritesTheOnePassTablesWhereTheEngineLooksForThem) {
  TdffFile file;
  // The tables get one, two and three values, so a table written under a neighbour's id would show
  // in its count.
  ASSERT_EQ(file.Open(pmi::BuildHalftoneResource({1, {{2, 2}}, {{3, 3, 3}}}), TdffMode::Lazy), TDFF_OK);
  for (const uint32_t count : {1, 2, 3}) {
    TdffValue value;
    EXPECT_EQ(file.ReadValue({0x40000019, 0x400012BB + count}, value), TDFF_OK);
    EXPECT_EQ(value.GetCount(), count);
  }
}

}  // namespace
}  // namespace tavo::test

// Damaged and malicious documents, and memory that runs out.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>

#include "tests/resources/documents.h"

namespace {

// The sum of all sizes requested, which freeing does not lower. A test sets it to 0 before the
// calls it wants to bound.
size_t allocatedBytes = 0;
// How many allocations still succeed before one fails; -1 turns this off.
int64_t allocationsUntilFailure = -1;

}  // namespace

[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // With 1, the first allocation lowers the counter to 0 and the second fails and leaves -1. So
  // one failure follows each arming, and later allocations succeed again.
  if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) return nullptr;
  allocatedBytes += size;
  // malloc(0) may return null, which would look like a lack of memory.
  return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void* operator new(size_t size) {
  // Going through the other form lets both share one counter and count each request once.
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace tavo::test {
namespace {

constexpr size_t kMegabyte = 1 << 20;

void Append(Words& words, const Words& more) { words.insert(words.end(), more.begin(), more.end()); }

// A directory whose entries, with ids counting up, all name the directory that follows it.
Words Fan(uint32_t count, uint32_t firstId = 0) {
  // An entry is 16 bytes: id, type, count and offset, after a leading word with the number of
  // entries. Offsets run from the start of the directory that holds the entry, so 4 + 16 * count
  // is the first byte behind it. That makes directories work wherever they are joined.
  Words words = {count};
  for (uint32_t i = 0; i < count; ++i) Append(words, {firstId + i, 71, 4, 4 + 16 * count});
  return words;
}

// A directory whose entries all share one block of `size` numbers.
Words SharedData(uint32_t count, uint32_t size) {
  Words words = {count};
  for (uint32_t id = 0; id < count; ++id) Append(words, {id, 6, size, 4 + 16 * count});
  // The shared block of zeros follows the entries directly, where all the offsets point.
  words.resize(words.size() + size);
  return words;
}

// The final 0 is an empty directory, which the last level names. The bytes grow with depth * width
// but the paths with width to the power of depth: 30 levels of 4 take about 2 KB.
Bytes Nested(uint32_t depth, uint32_t width) {
  Words words;
  for (uint32_t level = 0; level < depth; ++level) Append(words, Fan(width, 1));
  words.push_back(0);
  return Document(words);
}

Bytes Cut(Bytes image, size_t size) {
  image.resize(size);
  return image;
}

TEST(DamagedDocuments, EachGivesItsError) {
  // The code for reading past the end depends on the source.
  constexpr TdffResult kEnd = TDFF_ERR_MEMORY_ACCESS;
  struct Case {
    const char* name;
    Bytes image;
    TdffResult loaded;
    TdffResult listed;  // by the lazy reader, which copies a nested directory without looking into it
  };
  // Two counts are chosen to wrap in 32 bits: 0x10000001 entries of 16 bytes come to 16, and
  // 0x40000001 numbers of 4 bytes come to 4, both of which would seem to fit. The shared data is
  // 1024 * 16384 * 4 bytes when each entry gets a copy, from a document of about 82 KB.
  const Case cases[] = {
      {"magic", Patched(Document({0}), {0x46464454}, {0x47464454}), TDFF_ERR_FILE_READ, TDFF_ERR_FILE_READ},
      {"cut header", Cut(Document({0}), 10), kEnd, kEnd},
      {"root out of reach", Patched(Document({0}), {28}, {0xFFFFFFFC}), TDFF_ERR_UNKNOWN, TDFF_ERR_UNKNOWN},
      {"cut root", Cut(Document({0}), 30), kEnd, kEnd},
      {"more entries than bytes", Document({0xFFFFFFFF, 1, 5, 1, 7}), kEnd, kEnd},
      {"size of the entries wraps", Document({0x10000001, 1, 5, 1, 7}), kEnd, kEnd},
      {"cut value", Document({1, 1, 5, 3, 20, 7, 8}), kEnd, kEnd},
      {"huge value", Document({1, 1, 1, 0x7FFFFFF0, 20, 7}), kEnd, kEnd},
      {"size of the value wraps", Document({1, 1, 5, 0x40000001, 20, 7}), kEnd, kEnd},
      {"no such type", Document({1, 1, 10, 0xFFFFFFFF, 7}), TDFF_ERR_ALLOC_MEM, TDFF_ERR_PARAM},
      {"two records", Document({1, 1, 61, 2, 20, 0, 0, 0, 0, 0, 0}), TDFF_ERR_PARAM, TDFF_ERR_PARAM},
      {"id changes its type", Document({2, 1, 5, 1, 7, 1, 6, 1, 7}), TDFF_ERR_PARAM, TDFF_OK},
      {"directory holds itself", Document({1, 1, 71, 20, 0}), TDFF_ERR_UNKNOWN, TDFF_OK},
      {"nested too deeply", Nested(5000, 1), TDFF_ERR_UNKNOWN, TDFF_OK},
      {"4^30 directories", Nested(30, 4), TDFF_ERR_UNKNOWN, TDFF_OK},
      {"64 MB of shared data", Document(SharedData(1024, 16384)), TDFF_ERR_UNKNOWN, TDFF_ERR_UNKNOWN},
  };
  const TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.Write("damaged", c.image);
    // `end` replaces kEnd in the expectations, as a buffer and a file report a read past the end
    // differently.
    const auto check = [&](auto source, TdffResult end) {
      allocatedBytes = 0;
      TdffFile file;
      TdffValues values;
      EXPECT_EQ(file.Open(source, TdffMode::Editable), c.loaded == kEnd ? end : c.loaded);
      const TdffResult opened = file.Open(source, TdffMode::Lazy);
      // When the lazy opening itself fails, its code is the one compared, and nothing is listed.
      EXPECT_EQ(opened == TDFF_OK ? file.ListValues({}, values) : opened, c.listed == kEnd ? end : c.listed);
      EXPECT_LT(allocatedBytes, 20 * kMegabyte);
    };
    check(std::span(c.image), TDFF_ERR_MEMORY_ACCESS);
    check(path.c_str(), TDFF_ERR_FILE_READ);
  }
}

TEST(DamagedDocuments, OffsetsDoNotWrapAround) {
  // In 32 bits, both would lead to the header's reserved bytes, which read as zeros.
  for (const Bytes& image : {Document({1, 1, 5, 2, 0xFFFFFFF0}), Document({1, 1, 71, 4, 0xFFFFFFF0})}) {
    TdffFile file;
    TdffEntry entry;
    EXPECT_EQ(file.Open(image, TdffMode::Editable), TDFF_ERR_MEMORY_ACCESS);
    // The lazy opening does not look at the entry's data, so the bad offset comes out at GetValue.
    ASSERT_EQ(file.Open(image, TdffMode::Lazy), TDFF_OK);
    EXPECT_EQ(file.GetValue({1}, entry, {}), TDFF_ERR_MEMORY_ACCESS);
  }
}

// Keeps the limits from refusing reasonable documents: 32 levels, 10 + 100 + 1000 nested
// directories, and 400 KB of copies from one shared block.
TEST(DamagedDocuments, ModerateSharingAndNestingAreNoDamage) {
  TdffFile file;
  EXPECT_EQ(file.Open(Nested(32, 1), TdffMode::Editable), TDFF_OK);
  EXPECT_EQ(file.Open(Nested(3, 10), TdffMode::Editable), TDFF_OK);
  EXPECT_EQ(file.Open(Document(SharedData(100, 1000)), TdffMode::Editable), TDFF_OK);
}

TEST(DamagedDocuments, SharedDirectoriesDoNotBlowUpTheCaches) {
  const auto chain = [](std::initializer_list<Words> directories) {
    Words words;
    for (const Words& directory : directories) Append(words, directory);
    return Document(words);
  };
  // Written out in full, this would be 500 groups of 500 rules with two lists of 500 entries each,
  // or 250 million entries.
  const Bytes rules =
      chain({Fan(1, PMIID_PARAM_RULES), Fan(500), Fan(500), Fan(2, PMIID_RULE_CONDITIONS), SharedData(500, 2)});
  // 2000 records that each copy 8 blocks of 32 KB would take 500 MB.
  const Bytes params =
      chain({Fan(1, PMIID_PARAM_INFO), Fan(1, PMIID_PARAM_INFO_TABLE), Fan(2000), SharedData(8, 8192)});
  // One value of 32 KB is asked for 2000 times, about 62 MB if each entry held a copy.
  const Bytes values = pmi::Build({.modes = {{.own = {{5, Ints(8192)}}}}, .valueIds = std::vector<pmi::Id>(2000, 5)});
  ResourcePair pair;
  std::vector<PmiRuleGroup> groups;
  std::vector<PmiParamInfoRecord> records;
  std::vector<PmiValueEntry> entries;
  // Reset after the documents are built, so that only the work of the queries counts.
  allocatedBytes = 0;
  ASSERT_EQ(pair.OpenBuffers(rules, std::nullopt), TDFF_OK);
  EXPECT_EQ(pair.GetParamRules(groups), 0x7F60FFFFu);
  ASSERT_EQ(pair.OpenBuffers(params, std::nullopt), TDFF_OK);
  EXPECT_EQ(pair.EnumParamIDInfo(records), 0x7F60FFFFu);
  ASSERT_EQ(pair.OpenBuffers(values, std::nullopt), TDFF_OK);
  EXPECT_EQ(pair.EnumPmInfoValue(0, entries), 0x7F60FFFFu);
  EXPECT_LT(allocatedBytes, 20 * kMegabyte);
}

TEST(LackOfMemory, ForTheStreamOfAFileFailsTheOpening) {
  const Bytes image = Document({0});
  const TempDir dir;
  const std::string path = dir.Write("empty.tdf", image);
  TdffFile file;
  // The first allocation makes the tree, the second the stream.
  allocationsUntilFailure = 1;
  EXPECT_EQ(file.Open(path.c_str(), TdffMode::Editable), TDFF_ERR_FILE_OPEN);
  // The failed opening used up the counter, so it is armed again. The same allocation fails here,
  // but a buffer gives a different code.
  allocationsUntilFailure = 1;
  EXPECT_EQ(file.Open(std::span(image), TdffMode::Editable), TDFF_ERR_ALLOC_MEM);
  allocationsUntilFailure = -1;
  EXPECT_EQ(file.Open(path.c_str(), TdffMode::Editable), TDFF_OK);
}

// What the engine asks of its resources, without an allocation of the test's own.
struct Answers {
  std::array<Result, 7> results{};
  std::array<int32_t, 8> listing{};
  std::vector<PmiParamInfoRecord> params;
  std::vector<PmiCustomParamRecord> custom;
  std::vector<PmiValueEntry> values;
  std::vector<PmiRuleGroup> rules;
  int32_t resolution = 0;
};

Answers AskEverything(const Bytes& main, const Bytes& second) {
  Answers a;
  ResourcePair pair;
  int32_t count = 0;
  // The error lands in the first result and the rest stays empty, so the largest result still
  // shows it.
  if (const Result attached = pair.AttachBuffers(main, second)) return {{attached}};
  a.results = {pair.EnumPmIndex(a.listing.data(), a.listing.size(), &count),
               pair.EnumParamIDInfo(a.params),
               pair.EnumCustomParamInfo(100000000, a.custom),
               pair.EnumPmInfoValue(100000000, a.values),
               pair.GetParamRules(a.rules),
               pair.GetPmInfoValue(100000001, 770, &a.resolution, 1, &count)};
  return a;
}

TEST(DamagedDocuments, NoWordOfAnIndexCanDoHarm) {
  const Bytes main = pmi::Build(MainIndex());
  const Bytes second = pmi::Build(SecondIndex());
  // Not every entry is aligned, so the damage moves in steps that reach all alignments.
  for (size_t at = 0; at + 4 <= main.size(); at += 3) {
    Bytes damaged = main;
    // The value goes with the parity of the position: 0 and 6 get 25, 3 and 9 get 0x7FFFFFFF. The
    // answers are not compared; the run must only finish and stay within the memory bound.
    std::ranges::copy(LittleEndian({at % 2 ? 0x7FFFFFFFu : 25u}), damaged.begin() + at);
    allocatedBytes = 0;
    AskEverything(damaged, second);
    ASSERT_LT(allocatedBytes, kMegabyte) << at;
  }
}

TEST(LackOfMemory, IsReportedAndNeverChangesAnAnswer) {
  const Bytes main = pmi::Build(MainIndex());
  const Bytes second = pmi::Build(SecondIndex());
  const Answers whole = AskEverything(main, second);
  ASSERT_EQ(whole.results, decltype(whole.results){});
  // Each round fails one allocation later than the round before, until a round ends without
  // reaching its failure.
  for (int64_t failing = 0;; ++failing) {
    allocationsUntilFailure = failing;
    const Answers answers = AskEverything(main, second);
    // Disarms before any check, since the checks allocate too. A value of 0 or more left over
    // means that no allocation failed, so all of them have been tried.
    if (std::exchange(allocationsUntilFailure, -1) >= 0) break;

    SCOPED_TRACE(failing);
    const Result worst = std::ranges::max(answers.results);
    // A failed allocation need not fail a query. If all results are good, the answers must equal
    // those of the undisturbed run.
    if (worst != TAVO_OK) {
      EXPECT_EQ(Category(worst), TAVO_ERR_MEMORY);
      continue;
    }
    EXPECT_EQ(answers.listing, whole.listing);
    EXPECT_EQ(answers.rules, whole.rules);
    EXPECT_EQ(answers.params.size(), whole.params.size());
    EXPECT_EQ(answers.custom.size(), whole.custom.size());
    EXPECT_EQ(answers.values.at(0).words, whole.values.at(0).words);
    EXPECT_EQ(answers.resolution, whole.resolution);
  }
}

TEST(LackOfMemory, NeverHidesAModeThatCannotBeListed) {
  // The index -5 is the one that cannot be listed. It makes even the query for the first mode
  // fail.
  const Bytes image = pmi::Build({.modes = {{.index = 0}, {.index = 2}, {.index = -5}}});
  using Query = TdffResult (*)(CachedPmiDocument&);
  const Query queries[] = {[](CachedPmiDocument& document) {
                             int32_t index = 0;
                             return document.GetPmIndex(0, index);
                           },
                           [](CachedPmiDocument& document) { return document.CheckListing(); }};
  for (const Query query : queries) {
    for (int64_t failing = 0;; ++failing) {
      // A new document for each round, opened before the counter is armed, so that nothing kept
      // from an earlier query can answer and the failure falls within the query.
      CachedPmiDocument document;
      ASSERT_EQ(document.OpenFromMemory(image, TdffMode::Lazy), TDFF_OK);
      allocationsUntilFailure = failing;
      const TdffResult result = query(document);
      if (std::exchange(allocationsUntilFailure, -1) >= 0) break;
      // The failed allocation must not replace this code with one about memory.
      EXPECT_EQ(result, TDFF_ERR_UNKNOWN) << failing;
      EXPECT_EQ(document.GetPmIndexCount(), 0) << failing;
    }
  }
}

}  // namespace
}  // namespace tavo::test

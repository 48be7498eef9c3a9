/*
 * Pins down the TDFF format and the behaviour of its readers, streams, elements and directory
 * trees. Documents are written by hand as lists of bytes or words, opened through the lazy and the
 * editable reader and compared value by value; saving goes the other way and compares whole
 * images. Value offsets count from the start of the directory that holds the entry, which begins
 * with a four-byte count and has 16 bytes per entry. Many checks concern failures: which code
 * comes back and what state is left behind.
 */
#include <gmock/gmock.h>

#include <filesystem>

#include "engine/resources/tdff/directory.h"
#include "engine/resources/tdff/lazy_reader.h"
#include "engine/resources/tdff/stream.h"
#include "tests/resources/documents.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;

// The order matters: Editable comes last, so a file opened in a loop over both modes is still
// editable afterwards and can be saved, which the lazy reader refuses.
constexpr TdffMode kModes[] = {TdffMode::Lazy, TdffMode::Editable};

Bytes Saved(TdffFile& file, uint16_t mark) {
  Bytes image;
  EXPECT_EQ(file.SaveToImage(image, mark), TDFF_OK);
  return image;
}

Bytes ValueAt(const TdffFile& file, const TdffIdPath& path) {
  TdffValue value;
  EXPECT_EQ(file.ReadValue(path, value), TDFF_OK);
  return {value.Bytes().begin(), value.Bytes().end()};
}

Words IdsOf(const TdffContainer& tree, const TdffIdPath& path = {}) {
  Words ids;
  // The number of ids collected so far is also the next position to ask for. The loop ends at the
  // first position that fails, so a path that cannot be read looks like an empty directory.
  for (TdffEntry entry; tree.GetEntry(path, ids.size(), entry) == TDFF_OK;) ids.push_back(entry.id);
  return ids;
}

void SetNumber(TdffContainer& tree, const TdffIdPath& path, uint32_t number) {
  // A failed ASSERT_EQ leaves just this helper; the calling test goes on.
  ASSERT_EQ(tree.SetValue(path, TDFF_TYPE_U32, 1, &number), TDFF_OK);
}

uint32_t NumberAt(const TdffContainer& tree, const TdffIdPath& path) {
  uint32_t number = 0;
  TdffEntry entry;
  EXPECT_EQ(tree.GetValue(path, entry, {&number, 1, sizeof number}), TDFF_OK);
  return number;
}

// The images are spelled out byte by byte, so an error that reader and writer share cannot cancel
// itself out. The header has the magic, the byte-order mark, the version, the root's offset 0x1C =
// 28 and 16 unused bytes. The root follows with its count and one entry of id, type, count and
// value.
TEST(TdffFormat, OneEntryIsReadAndWrittenExactlyInBothOrders) {
  // clang-format off
  const Bytes little = {'T', 'D', 'F', 'F', 0, 0, 0, 1, 0x1C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        1, 0, 0, 0, 3, 0, 0, 0x40, 5, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0};
  const Bytes big = {'T', 'D', 'F', 'F', 0x11, 0x11, 1, 0, 0, 0, 0, 0x1C, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                     0, 0, 0, 1, 0x40, 0, 0, 3, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 7};
  // clang-format on
  TdffFile file;
  for (const Bytes& image : {little, big}) {
    for (const TdffMode mode : kModes) {
      ASSERT_EQ(file.Open(image, mode), TDFF_OK);
      EXPECT_TRUE(file.IsMagicOk());
      EXPECT_THAT(ValueAt(file, {0x40000003}), ElementsAre(7, 0, 0, 0));
    }
    EXPECT_EQ(Saved(file, kTdffLittleEndian), little);
    EXPECT_EQ(Saved(file, kTdffBigEndian), big);
  }
  ASSERT_EQ(file.Create(), TDFF_OK);
  EXPECT_EQ(Saved(file, 0), Document({0}));
}

TEST(TdffFormat, ValuesLieInlineOrFollowTheEntriesWithoutPadding) {
  const uint16_t shorts[] = {1, 2, 3};
  const uint32_t words[] = {8, 9};
  const uint32_t emptyDirectory = 0;
  TdffFile file;
  ASSERT_EQ(file.Create(), TDFF_OK);
  // Seven entries end at 4 + 7 * 16 = 116, where the first value too big for its four-byte field
  // goes. Its 8 bytes put the next one at 124, the 6 bytes of that put the empty directory at 130,
  // and its 4 put directory 7 at 134. Two shorts or a text of four bytes fit in the field itself.
  ASSERT_EQ(file.SetValue({1}, TDFF_TYPE_U32, 2, words), TDFF_OK);
  ASSERT_EQ(file.SetValue({2}, TDFF_TYPE_U16, 3, shorts), TDFF_OK);
  ASSERT_EQ(file.SetValue({3}, TDFF_TYPE_U16, 2, shorts), TDFF_OK);
  // For a text, a count of 0 makes the writer measure it: abc is stored with count 4, terminator
  // included. For the numbers in the next call, 0 really means empty.
  ASSERT_EQ(file.SetValue({4}, TDFF_TYPE_TEXT, 0, "abc"), TDFF_OK);
  ASSERT_EQ(file.SetValue({5}, TDFF_TYPE_S32, 0, nullptr), TDFF_OK);
  ASSERT_EQ(file.SetValue({6}, TDFF_TYPE_DIR, 4, &emptyDirectory), TDFF_OK);
  // Directory 7 takes 4 + 16 + 6 = 26 bytes. Its text lies at 20 = 0x14, counted from the start of
  // directory 7 and not from the root. Characters are stored with their bits inverted, a = 0x61 as
  // 0x9E, while the terminator stays 0.
  ASSERT_EQ(file.SetValue({7, 1}, TDFF_TYPE_TEXT, 0, "abcde"), TDFF_OK);
  // clang-format off
  EXPECT_EQ(Saved(file, 0), Document({7,
                                      1, 5, 2, 116,
                                      2, 3, 3, 124,
                                      3, 3, 2, 0x00020001,
                                      4, 51, 4, 0x009C9D9E,
                                      5, 6, 0, 0,
                                      6, 71, 4, 130,
                                      7, 71, 26, 134,
                                      8, 9, 0x00020001,
                                      // From here on, everything lies two bytes off.
                                      0x00000003, 0x00010000, 0x00010000, 0x00330000, 0x00060000, 0x00140000,
                                      0x9D9E0000, 0x009A9B9C}));
  // clang-format on
}

TEST(TdffFormat, EveryTypeSurvivesBothOrdersAndBothReaders) {
  // The type doubles as the entry's id, which gives each case a place of its own in the same
  // directory.
  struct Case {
    TdffType type;
    uint32_t count;
    Bytes bigEndian;  // of the bytes 1, 2, 3, ... in host order
  };
  const Case cases[] = {
      {TDFF_TYPE_U8, 5, {1, 2, 3, 4, 5}},
      {TDFF_TYPE_S8, 1, {1}},
      {TDFF_TYPE_RAW, 4, {1, 2, 3, 4}},
      {TDFF_TYPE_U16, 1, {2, 1}},
      {TDFF_TYPE_S16, 3, {2, 1, 4, 3, 6, 5}},
      {TDFF_TYPE_U32, 1, {4, 3, 2, 1}},
      {TDFF_TYPE_S32, 2, {4, 3, 2, 1, 8, 7, 6, 5}},
      {TDFF_TYPE_URATIONAL, 1, {4, 3, 2, 1, 8, 7, 6, 5}},
      {TDFF_TYPE_SRATIONAL, 2, {4, 3, 2, 1, 8, 7, 6, 5, 12, 11, 10, 9, 16, 15, 14, 13}},
      {TDFF_TYPE_U16X6, 1, {2, 1, 4, 3, 6, 5, 8, 7, 10, 9, 12, 11}},
  };
  // Sixteen bytes are what the largest case needs, two rationals. Distinct values show which bytes
  // a swap has moved: within two bytes for 16-bit types, within four for 32-bit types and for each
  // half of a rational.
  const uint8_t counting[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  TdffFile written;
  ASSERT_EQ(written.Create(), TDFF_OK);
  // The text goes in first and takes position 0, which is why the positions checked below start at
  // 1.
  ASSERT_EQ(written.SetValue({100, 200, TDFF_TYPE_TEXT}, TDFF_TYPE_TEXT, 0, "a text"), TDFF_OK);
  for (const Case& c : cases) {
    ASSERT_EQ(written.SetValue({100, 200, c.type}, c.type, c.count, counting), TDFF_OK);
    Bytes stored(c.bigEndian.size());
    // Checks the conversion on its own, because in the round trip below a wrong write could be
    // undone by an equally wrong read.
    ASSERT_EQ(OpenMemoryStream(std::span(stored), kTdffBigEndian)->WriteTyped(counting, c.type, c.count), TDFF_OK);
    EXPECT_EQ(stored, c.bigEndian);
  }

  const TempDir dir;
  const std::string path = dir.Path("tree.tdf");
  for (const uint16_t mark : {0, 0x1111, 0x2222}) {
    ASSERT_EQ(written.SaveToFile(path.c_str(), mark), TDFF_OK);
    for (const TdffMode mode : kModes) {
      TdffFile fromFile, fromMemory;
      ASSERT_EQ(fromFile.Open(path.c_str(), mode), TDFF_OK);
      ASSERT_EQ(fromMemory.Open(ReadBytes(path), mode), TDFF_OK);
      for (const TdffFile* file : {&fromFile, &fromMemory}) {
        EXPECT_THAT(ValueAt(*file, {100, 200, TDFF_TYPE_TEXT}), ElementsAreArray("a text"));
        uint32_t position = 0;
        for (const Case& c : cases) {
          TdffEntry entry;
          EXPECT_EQ(file->GetEntry({100, 200}, ++position, entry), TDFF_OK);
          EXPECT_EQ(entry, (TdffEntry{c.type, c.type, c.count}));
          EXPECT_THAT(ValueAt(*file, {100, 200, c.type}), ElementsAreArray(counting, c.bigEndian.size()));
        }
      }
    }
  }
}

TEST(TdffFormat, TheUnusedEndOfTheLastValueFieldMayBeMissing) {
  // Header, and a root whose one U8 entry of count 1 holds 0x2A in the first byte of its field, where the image ends.
  Bytes image = Document({1, 7, 1, 1, 0x2A});
  // 28 bytes of header, 4 of count, 12 for id, type and count, and 1 of the value field make 45.
  // The other three bytes of the field are cut off.
  image.resize(45);
  const TempDir dir;
  const std::string path = dir.Write("short.tdf", image);
  for (const TdffMode mode : kModes) {
    TdffFile fromFile, fromMemory;
    ASSERT_EQ(fromFile.Open(path.c_str(), mode), TDFF_OK);
    ASSERT_EQ(fromMemory.Open(image, mode), TDFF_OK);
    for (const TdffFile* file : {&fromFile, &fromMemory}) EXPECT_THAT(ValueAt(*file, {7}), ElementsAre(0x2A));
  }
}

TEST(TdffFormat, TheLastByteOfATextIsKeptAsStored) {
  // The writer puts 0 there, but stored tags may end in a character; a text is never read past its count.
  const Bytes image = Document({1, 1, 51, 3, 0x00419D9E});
  for (const TdffMode mode : kModes) {
    TdffFile file;
    ASSERT_EQ(file.Open(image, mode), TDFF_OK);
    // The bytes 0x9E and 0x9D are turned back into a and b, but the last one, 0x41, is already A
    // and must not be inverted.
    EXPECT_THAT(ValueAt(file, {1}), ElementsAre('a', 'b', 'A'));
  }
}

TEST(TdffFormat, SixtyFourBitTypesAreReadLazilyOnly) {
  // Both entries point to the same eight bytes at 4 + 2 * 16 = 36. Read as a double, the words 0
  // and 0x3FF00000 are 1.0.
  const Bytes image = Document({2, 1, 9, 1, 36, 2, 7, 1, 36, 0, 0x3FF00000});
  TdffFile file;
  // The loading reader refuses the whole document, not just the entries it cannot hold.
  EXPECT_EQ(file.Open(image, TdffMode::Editable), TDFF_ERR_ALLOC_MEM);
  ASSERT_EQ(file.Open(image, TdffMode::Lazy), TDFF_OK);
  double real = 0;
  TdffEntry entry;
  EXPECT_EQ(file.GetValue({1}, entry, {&real, 1, sizeof real}), TDFF_OK);
  EXPECT_EQ(real, 1.0);

  const Bytes big = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};
  // real is set back to 0 within the call, so the 1.0 must come from this read. The eight bytes
  // have to be reversed as one unit; swapping two words separately would leave the halves
  // exchanged.
  EXPECT_EQ(OpenMemoryStream(std::span(big), kTdffBigEndian)->ReadDouble(&(real = 0), 1), TDFF_OK);
  EXPECT_EQ(real, 1.0);
}

TEST(TdffFormat, ARepeatedIdLoadsAsOneElementWithTheLaterValue) {
  TdffFile file;
  // Id 1 comes with 10 and then with 11, and ends as 11. Id 2 comes with 20 and then with an empty
  // value, which does not erase the 20.
  ASSERT_EQ(file.Open(Document({4, 1, 5, 1, 10, 2, 5, 1, 20, 1, 5, 1, 11, 2, 5, 0, 0}), TdffMode::Editable), TDFF_OK);
  EXPECT_EQ(Saved(file, 0), Document({2, 1, 5, 1, 11, 2, 5, 1, 20}));

  // This id names nothing, so it does not repeat either.
  const Bytes nameless = Document({2, kTdffNoId, 5, 1, 10, kTdffNoId, 6, 1, 20});
  for (const TdffMode mode : kModes) {
    TdffValue value;
    ASSERT_EQ(file.Open(nameless, mode), TDFF_OK);
    // Entries with this id cannot be looked up, yet both are kept and saved again.
    EXPECT_EQ(file.ReadValue({kTdffNoId}, value), TDFF_ERR_NOTSUPPORT);
  }
  EXPECT_EQ(Saved(file, 0), nameless);
}

TEST(TdffStreams, TransfersAreWholeOrFail) {
  Bytes block(6);
  uint32_t words[] = {0x01020304, 5};
  TdffMemoryStream memory{std::span(block)};
  // Two words need eight bytes and the block has six. The call fails, but by then the first word
  // has been written, so a failed transfer can leave part of its data behind.
  EXPECT_EQ(memory.Write32(words, 2), TDFF_ERR_MEMORY_ACCESS);
  EXPECT_THAT(block, ElementsAre(4, 3, 2, 1, 0, 0));
  EXPECT_EQ(memory.Read32(words, 1), TDFF_ERR_MEMORY_ACCESS);
  // The end itself is a valid position; one byte further is not.
  EXPECT_EQ(memory.Seek(6), TDFF_OK);
  EXPECT_EQ(memory.Seek(7), TDFF_ERR_MEMORY_ACCESS);
  // With a count of 0 nothing is transferred and the unknown type 10 goes unnoticed; with 1 it is
  // an error. Of U16X6, two records in one call are refused.
  EXPECT_EQ(memory.ReadTyped(nullptr, TdffType{10}, 0), TDFF_OK);
  EXPECT_EQ(memory.ReadTyped(words, TdffType{10}, 1), TDFF_ERR_PARAM);
  EXPECT_EQ(memory.WriteTyped(words, TDFF_TYPE_U16X6, 2), TDFF_ERR_PARAM);

  const TempDir dir;
  const auto file = OpenFileStream(dir.Write("six", block).c_str(), FileMode::ReadBinary, 0);
  EXPECT_EQ(file->Read32(words, 2), TDFF_ERR_FILE_READ);
  EXPECT_EQ(file->Write32(words, 1), TDFF_ERR_FILE_WRITE);
  // A file that cannot be opened still gives a stream, which reports the failure when it is used.
  // A null path gives no stream at all, so that pointer must be checked.
  EXPECT_EQ(OpenFileStream(dir.Path("none").c_str(), FileMode::ReadBinary, 0)->Read32(words, 1), TDFF_ERR_FILE_OPEN);
  EXPECT_EQ(OpenFileStream(nullptr, FileMode::ReadBinary, 0), nullptr);
}

TEST(TdffElements, AnEmptyValueMeansSomethingElseForEachFamily) {
  // Setting an empty value really empties bytes and raw data. Texts, numbers and rationals still
  // have a count of 1 afterwards.
  const std::pair<TdffType, uint32_t> countAfterwards[] = {
      {TDFF_TYPE_U8, 0}, {TDFF_TYPE_RAW, 0}, {TDFF_TYPE_TEXT, 1}, {TDFF_TYPE_U32, 1}, {TDFF_TYPE_URATIONAL, 1}};
  const uint64_t zero = 0;
  for (const auto& [type, count] : countAfterwards) {
    const auto element = CreateElement(1, type);
    ASSERT_EQ(element->SetValue(&zero, 1), TDFF_OK);
    EXPECT_EQ(element->SetValue(nullptr, 2), TDFF_ERR_PARAM);
    EXPECT_EQ(element->SetValue(&zero, 0xFFFFFFFF), TDFF_ERR_ALLOC_MEM);
    EXPECT_EQ(element->SetValue(nullptr, 0), TDFF_OK);
    EXPECT_EQ(element->GetCount(), count) << type;
    EXPECT_EQ(ElementByteSize(element.get(), 0), count * ElementSize(type));
  }
  uint32_t size = 0, count = 0;
  EXPECT_EQ(CreateElement(1, TDFF_TYPE_DIR)->GetLayout(size, count), TDFF_ERR_NOTSUPPORT);
}

TEST(TdffElements, ACapacityNeedsABufferFromACallerButNotFromADocument) {
  const uint16_t shorts[] = {1, 2};
  uint16_t copied[2] = {};
  TdffU16Element element(1);
  ASSERT_EQ(element.SetValue(shorts, 2), TDFF_OK);
  EXPECT_EQ(element.GetValue({nullptr, 2, sizeof copied[0]}), TDFF_ERR_PARAM);
  EXPECT_EQ(element.GetValue({copied, 1, sizeof copied[0]}), TDFF_ERR_INSUFFICENT_BUFFER);
  EXPECT_EQ(element.GetValue({copied, 2, sizeof copied[0]}), TDFF_OK);
  EXPECT_THAT(copied, ElementsAre(1, 2));

  // A document asks for a buffer only when there is something to put in it.
  TdffDirectory tree;
  ASSERT_EQ(tree.SetValue({1}, TDFF_TYPE_U16, 2, shorts), TDFF_OK);
  ASSERT_EQ(tree.SetValue({2}, TDFF_TYPE_U16, 0, shorts), TDFF_OK);
  TdffEntry entry;
  // Through a document, a null buffer counts as no room: too little for two shorts, but enough for
  // an empty value. The element above calls the same buffer a wrong parameter.
  EXPECT_EQ(tree.GetValue({1}, entry, {nullptr, 2, sizeof copied[0]}), TDFF_ERR_INSUFFICENT_BUFFER);
  EXPECT_EQ(tree.GetValue({2}, entry, {nullptr, 2, sizeof copied[0]}), TDFF_OK);
}

TEST(TdffDirectory, SetValueKeepsTypesAndLeavesNothingBehindWhenItFails) {
  TdffDirectory tree;
  SetNumber(tree, {1, 2}, 5);
  const uint64_t other = 6;
  // An existing value keeps its type, even against one of the same width, and a path cannot lead
  // through a value.
  EXPECT_EQ(tree.SetValue({1, 2}, TDFF_TYPE_S32, 1, &other), TDFF_ERR_PARAM);
  EXPECT_EQ(tree.SetValue({1, 2, 3}, TDFF_TYPE_U32, 1, &other), TDFF_ERR_PARAM);
  // Directory 8 does not exist yet, so a value at {8, 9} needs it created first. Once the value is
  // refused, no 8 may be left in the listing below.
  EXPECT_EQ(tree.SetValue({8, 9}, TDFF_TYPE_U64, 1, &other), TDFF_ERR_UNKNOWN);
  const uint16_t records[12] = {};
  EXPECT_EQ(tree.SetValue({8, 9}, TDFF_TYPE_U16X6, 2, records), TDFF_ERR_PARAM);
  EXPECT_EQ(tree.SetValue({}, TDFF_TYPE_U32, 1, &other), TDFF_ERR_PARAM);
  EXPECT_THAT(IdsOf(tree), ElementsAre(1));
  EXPECT_EQ(NumberAt(tree, {1, 2}), 5u);
}

TEST(TdffDirectory, MovesSortsAndDeletes) {
  TdffDirectory tree;
  for (const uint32_t id : {1u, 0x80000000u, 3u}) SetNumber(tree, {9, id}, id);
  // Three children have the positions 0 to 2. A target past them and a source past them give
  // different codes.
  EXPECT_EQ(tree.Move({9}, 0, 3), TDFF_ERR_PARAM);
  EXPECT_EQ(tree.Move({9}, 3, 0), TDFF_ERR_UNKNOWN);
  EXPECT_EQ(tree.Move({9}, 0, 2), TDFF_OK);
  EXPECT_THAT(IdsOf(tree, {9}), ElementsAre(0x80000000, 3, 1));
  // true sorts downwards. Ids are compared as signed numbers, so 0x80000000 is the smallest and
  // comes last; compared unsigned it would come first.
  EXPECT_EQ(tree.Sort({9}, true), TDFF_OK);
  EXPECT_THAT(IdsOf(tree, {9}), ElementsAre(3, 1, 0x80000000));
  EXPECT_EQ(tree.Sort({9}, false), TDFF_OK);
  EXPECT_THAT(IdsOf(tree, {9}), ElementsAre(0x80000000, 1, 3));
  EXPECT_EQ(tree.Delete({9, 1}), TDFF_OK);
  EXPECT_EQ(tree.Delete({9, 1}), TDFF_ERR_NOTSUPPORT);
  SetNumber(tree, {9, 1}, 4);
  EXPECT_THAT(IdsOf(tree, {9}), ElementsAre(0x80000000, 3, 1));
}

TEST(TdffDirectory, PutMergesDirectoriesAndMayCopyOneIntoItself) {
  TdffDirectory tree;
  SetNumber(tree, {1, 10}, 100);
  SetNumber(tree, {1, 11}, 110);
  SetNumber(tree, {2, 1, 12}, 7);
  SetNumber(tree, {2, 1, 11}, 8);
  SetNumber(tree, {3, 1}, 9);
  TdffElement* source = nullptr;
  ASSERT_EQ(tree.Find({1}, source), TDFF_OK);
  // Directory 1 goes below 2 under its own id and merges with the one already at {2, 1}: 12 stays,
  // 11 keeps its place but takes the value 110, and 10 is added at the end.
  EXPECT_EQ(tree.Put({2}, *source), TDFF_OK);
  EXPECT_THAT(IdsOf(tree, {2, 1}), ElementsAre(12, 11, 10));
  EXPECT_EQ(NumberAt(tree, {2, 1, 11}), 110u);
  EXPECT_EQ(tree.Put({3}, *source), TDFF_ERR_PARAM);
  // The target lies inside the source. The copy must not include the new {1, 5}, or it would
  // contain itself; it holds 10 and 11 alone.
  EXPECT_EQ(tree.Put({1, 5}, *source), TDFF_OK);
  EXPECT_THAT(IdsOf(tree, {1, 5, 1}), ElementsAre(10, 11));
}

TEST(TdffDirectory, NoTreeGrowsDeeperThanAReaderTakes) {
  TdffDirectory tree;
  TdffIdPath deepest;
  // Chains kTdffMaxDepth - 1 directories below the root, one fewer than a tree may have, which
  // leaves room for exactly one more level.
  for (uint32_t level = 1; level < kTdffMaxDepth; ++level) deepest = deepest.Then(1);
  SetNumber(tree, deepest.Then(5), 7);
  TdffElement* chain = nullptr;
  ASSERT_EQ(tree.Find({1}, chain), TDFF_OK);
  TdffEntry entry;
  // Asking without a buffer fails but delivers the directory's size in bytes, which the read below
  // needs.
  ASSERT_EQ(tree.GetValue({1}, entry, {}), TDFF_ERR_INSUFFICENT_BUFFER);
  Bytes image(entry.count);
  ASSERT_EQ(tree.GetValue({1}, entry, TdffBuffer::Of(std::span(image))), TDFF_OK);

  // Directory 1 holds the deepest directory one level below it, so it may lie one level deeper than it does.
  EXPECT_EQ(tree.SetValue({2, 1}, TDFF_TYPE_DIR, entry.count, image.data()), TDFF_OK);
  EXPECT_EQ(tree.Put({2}, *chain), TDFF_OK);
  // Two directories above the chain are one too many. Neither attempt may leave a directory 3
  // behind.
  EXPECT_EQ(tree.SetValue({3, 4, 1}, TDFF_TYPE_DIR, entry.count, image.data()), TDFF_ERR_PARAM);
  EXPECT_EQ(tree.Put({3, 4}, *chain), TDFF_ERR_PARAM);
  EXPECT_THAT(IdsOf(tree), ElementsAre(1, 2));

  uint32_t size = 0;
  ASSERT_EQ(tree.GetSerializedSize(size), TDFF_OK);
  Bytes written(size);
  TdffMemoryStream out{std::span(written)};
  // What the depth limit lets into a tree must also get past the reader, so the deepest tree
  // allowed is written and read back.
  ASSERT_EQ(tree.Write(out), TDFF_OK);
  TdffMemoryStream in{std::span<const uint8_t>(written)};
  TdffDirectory reread;
  EXPECT_EQ(reread.Read(in), TDFF_OK);
}

TEST(TdffDirectory, PuttingAnEmptyValueReplacesTheOldOne) {
  TdffDirectory tree;
  SetNumber(tree, {1}, 5);
  // An element that was never given a value has count 0, and Put takes it over as it is. A
  // repeated empty entry in a loaded document, by contrast, leaves the older value.
  ASSERT_EQ(tree.Put({}, TdffU32Element(1)), TDFF_OK);
  TdffEntry entry;
  EXPECT_EQ(tree.GetValue({1}, entry, {}), TDFF_OK);
  EXPECT_EQ(entry, (TdffEntry{1, TDFF_TYPE_U32, 0}));
}

// 1: three numbers; 2: none; 3: a rational; 4: a directory with the number 42 under id 1, and an empty directory.
// clang-format off
const Bytes kSample = Document({4, 1, 5, 3, 68,  2, 5, 0, 0,  3, 25, 1, 68,  4, 71, 40, 80,
                                7, 8, 9,
                                2, 1, 5, 1, 42,  2, 71, 4, 36,  0});
// clang-format on

TEST(TdffQueries, BothReadersGiveTheSameAnswers) {
  // In kSample the values begin at 4 + 4 * 16 = 68. The rational of entry 3 points there as well
  // and so shares the numbers 7 and 8 with entry 1. Directory 4 follows the three numbers at 68 +
  // 12 = 80.
  for (const TdffMode mode : kModes) {
    TdffFile file;
    ASSERT_EQ(file.Open(kSample, mode), TDFF_OK);
    Words words(3, 0);
    const auto room = [&](size_t count) { return TdffBuffer::Of(std::span(words).first(count)); };
    TdffEntry entry;
    EXPECT_EQ(file.GetValue({1}, entry, room(2)), TDFF_ERR_INSUFFICENT_BUFFER);
    EXPECT_EQ(entry, (TdffEntry{1, TDFF_TYPE_U32, 3}));
    EXPECT_EQ(file.GetValue({3}, entry, room(1)), TDFF_ERR_PARAM) << "one element, but wider than a word";
    EXPECT_EQ(file.GetValue({2}, entry, {}), TDFF_OK);
    EXPECT_EQ(file.GetValue({5}, entry, room(3)), TDFF_ERR_NOTSUPPORT);
    EXPECT_EQ(file.GetValue({1, 1}, entry, room(3)), TDFF_ERR_PARAM);
    // None of the failed reads may have written to the buffer.
    EXPECT_THAT(words, ElementsAre(0, 0, 0));
    EXPECT_EQ(file.GetValue({1}, entry, room(3)), TDFF_OK);
    EXPECT_THAT(words, ElementsAre(7, 8, 9));
    // A directory read as a value gives its whole stored form, with offsets that still count from
    // its own start.
    EXPECT_EQ(ValueAt(file, {4}), LittleEndian({2, 1, 5, 1, 42, 2, 71, 4, 36, 0}));

    TdffDirHandle handle;
    uint32_t count = 0;
    EXPECT_EQ(file.GetSubdir({1}, handle), TDFF_ERR_PARAM);
    // With this handle, paths start at directory 4, and the empty path means that directory
    // itself.
    ASSERT_EQ(file.GetSubdir({4}, handle), TDFF_OK);
    EXPECT_EQ(file.GetChildCount({}, count, handle), TDFF_OK);
    EXPECT_EQ(count, 2u);
    EXPECT_EQ(file.GetChildCount({1}, count, handle), TDFF_ERR_PARAM);
    EXPECT_EQ(file.GetEntry({}, 2, entry, handle), TDFF_ERR_NOTSUPPORT);
    EXPECT_EQ(file.GetValue({1}, entry, room(1), handle), TDFF_OK);
    EXPECT_EQ(words[0], 42u);

    file.Close();
    EXPECT_EQ(file.GetChildCount({}, count), TDFF_ERR_NOTSUPPORT);
  }
}

TEST(TdffQueries, TheLazyReaderListsButDoesNotChange) {
  Bytes image = kSample;
  TdffFile file;
  ASSERT_EQ(file.Open(image, TdffMode::Lazy), TDFF_OK);
  std::ranges::fill(image, 0);  // the reader keeps a copy of its own
  TdffValues values;
  ASSERT_EQ(file.ListValues({}, values), TDFF_OK);
  ASSERT_EQ(values.size(), 4u);
  EXPECT_THAT(values[2].Bytes(), ElementsAreArray(LittleEndian({7, 8})));
  // This call takes a position and not an id: 3 is the fourth entry, which is directory 4.
  ASSERT_EQ(file.ListChildAt(3, values), TDFF_OK);
  ASSERT_EQ(values.size(), 2u);
  EXPECT_EQ(values[1].GetEntry(), (TdffEntry{2, TDFF_TYPE_DIR, 4}));
  EXPECT_EQ(file.ListChildAt(0, values), TDFF_ERR_PARAM);
  EXPECT_EQ(file.ListChildAt(4, values), TDFF_ERR_PARAM);

  TdffDirHandle handle;
  ASSERT_EQ(file.GetSubdir({4}, handle), TDFF_OK);
  TdffValues fromHandle;
  ASSERT_EQ(file.ListValues({4}, values), TDFF_OK);
  ASSERT_EQ(file.ListValues({}, fromHandle, handle), TDFF_OK);
  for (const TdffValues* listed : {&values, &fromHandle}) {
    ASSERT_EQ(listed->size(), 2u);
    EXPECT_EQ(listed->at(0).GetEntry(), (TdffEntry{1, TDFF_TYPE_U32, 1}));
    EXPECT_THAT(listed->at(0).Bytes(), ElementsAreArray(LittleEndian({42})));
    EXPECT_THAT(listed->at(1).Bytes(), ElementsAre(0, 0, 0, 0));
  }

  const auto reader = CreateContainer(kSample, TdffMode::Lazy);
  const TdffU32Element element(5);
  TdffElement* found = nullptr;
  Bytes saved(64);
  uint32_t size = 0;
  const TempDir dir;
  // The calls run in the order written while the array is filled. The index printed below tells
  // which one did not refuse.
  const TdffResult changes[] = {reader->Put({}, element),
                                reader->Delete({1}),
                                reader->Move({}, 0, 1),
                                reader->Sort({}, false),
                                reader->Find({1}, found),
                                file.Find({1}, found),
                                file.SetValue({2}, TDFF_TYPE_U32, 0, nullptr),
                                file.SaveToFile(dir.Path("saved").c_str(), 0),
                                file.SaveToMemory(saved, size, 0)};
  for (size_t i = 0; i < std::size(changes); ++i) EXPECT_EQ(changes[i], TDFF_ERR_NOTSUPPORT) << i;
}

TEST(TdffFile, ReportsSourcesThatAreNotThere) {
  const TempDir dir;
  TdffFile file;
  for (const TdffMode mode : kModes) {
    EXPECT_EQ(file.Open(dir.Path("none").c_str(), mode), TDFF_ERR_FILE_OPEN);
    EXPECT_EQ(file.Open(std::span<const uint8_t>(), mode), TDFF_ERR_ALLOC_MEM);
    EXPECT_EQ(file.Open(nullptr, mode), mode == TdffMode::Lazy ? TDFF_ERR_ALLOC_MEM : TDFF_ERR_FILE_OPEN);
  }
  const std::string path = dir.Write("gone", kSample);
  ASSERT_EQ(file.Open(path.c_str(), TdffMode::Lazy), TDFF_OK);
  // The lazy reader goes back to the file for its answers, so a document that opened well can fail
  // later when the file disappears.
  std::filesystem::remove(path);
  uint32_t count = 0;
  EXPECT_EQ(file.GetChildCount({}, count), TDFF_ERR_UNKNOWN);
}

TEST(TdffFile, ADocumentThatFailsToOpenAnswersAsAClosedOne) {
  // The first word holds the letters TDFF, the first of them in the lowest byte. The change turns
  // the last F into a G.
  const Bytes wrongMagic = Patched(kSample, {0x46464454}, {0x47464454});
  const Bytes cutTree(kSample.begin(), kSample.end() - 8);  // the nested directory's second value field is missing
  // The pairs refer to the images without copying them, so both have to outlive the array. The cut
  // tree goes to the loading reader, which has to walk the nested directory while opening.
  const std::pair<const Bytes&, TdffMode> cases[] = {
      {wrongMagic, TdffMode::Lazy}, {wrongMagic, TdffMode::Editable}, {cutTree, TdffMode::Editable}};
  for (const auto& [image, mode] : cases) {
    TdffFile file;
    EXPECT_NE(file.Open(image, mode), TDFF_OK);
    uint32_t count = 0;
    EXPECT_EQ(file.GetChildCount({}, count), TDFF_ERR_NOTSUPPORT);
    EXPECT_FALSE(file.IsMagicOk());
  }
}

TEST(TdffFile, SavingKeepsTheVersionAndSkipsUnusedBytes) {
  // Version 2.3, with the root at offset 12.
  TdffFile file;
  ASSERT_EQ(file.Open(LittleEndian({0x46464454, 0x02030000, 12, 1, 9, 1, 1, 5}), TdffMode::Editable), TDFF_OK);
  // 28 bytes of header, 4 of count and 16 for the entry make 48, so this buffer is one byte short.
  // The failure still reports the size needed.
  Bytes buffer(47, 0xEE);
  uint32_t size = 0;
  EXPECT_EQ(file.SaveToMemory(buffer, size, 0), TDFF_ERR_INSUFFICENT_BUFFER);
  ASSERT_EQ(size, 48u);
  buffer.push_back(0xEE);
  EXPECT_EQ(file.SaveToMemory(buffer, size, 0), TDFF_OK);
  constexpr uint32_t kOld = 0xEEEEEEEE;
  // The root has moved from offset 12 to 28. The 16 unused header bytes are not written, nor are
  // the three bytes after the single value byte 5, so the old 0xEE shows through in both places.
  EXPECT_EQ(buffer, LittleEndian({0x46464454, 0x02030000, 28, kOld, kOld, kOld, kOld, 1, 9, 1, 1, 0xEEEEEE05}));

  const TempDir dir;
  EXPECT_EQ(file.SaveToFile(dir.Path("whole").c_str(), 0), TDFF_OK);
  EXPECT_EQ(ReadBytes(dir.Path("whole")).size(), 48u);
  EXPECT_EQ(file.SaveToFile(dir.Path("no/such").c_str(), 0), TDFF_ERR_FILE_OPEN);
  EXPECT_EQ(file.SaveToFile(nullptr, 0), TDFF_ERR_PARAM);
}

TEST(TdffFile, ASaveThatCannotBeFlushedFails) {
  if (!std::filesystem::is_character_file("/dev/full")) GTEST_SKIP() << "no device that is always full";
  TdffFile file;
  ASSERT_EQ(file.Create(), TDFF_OK);
  // This device can be opened, but writing to it fails for lack of space. A buffered stream may
  // notice that as late as its flush, so the error has to be picked up from there.
  EXPECT_EQ(file.SaveToFile("/dev/full", 0), TDFF_ERR_FILE_WRITE);
}

}  // namespace
}  // namespace tavo::test

/*
 * Checks that CommandResource parses command files and sends the blocks built from them to a host.
 * The helpers nest as the format does: items go into a List to make a command, commands into a
 * Group, and groups into a File. Parsed reads such a file with GetParam as the source of parameter
 * values, and Emitted sends one group to a RecordingHost and returns the blocks it received. Since
 * lengths, counts and ranges are written as given, the same helpers also make the broken files.
 */
#include "engine/output/commands/command_resource.h"

#include <gmock/gmock.h>

#include <string>

#include "tests/output/spool/recording_host.h"

namespace tavo::test {
namespace {

using namespace std::string_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Strings = std::vector<std::string>;

// ---- Files, spelt out word by word, so that they can be wrong in any way ----

std::string Words(std::initializer_list<int64_t> words) {
  // Writes the low 32 bits of each word, low byte first: -2 becomes FE FF FF FF. The 64-bit
  // parameter takes int32_t and uint32_t values alike without narrowing.
  std::string bytes;
  for (const int64_t word : words) {
    for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>(word >> shift);
  }
  return bytes;
}

// As the cases below show, formats 0 and 1 write one byte, 2 and 3 two, 4 and 5 four, 7 and 8
// eight, 9 a double, and 6 the bytes as they are. Order 2 puts the high byte first; 0 and 1 put
// the low byte first. With `optional` at 1, an item without a value drops out instead of taking
// its command along.
struct Style {
  int32_t format = 6;
  int32_t optional = 0;
  int32_t order = 0;
};

std::string Head(int32_t type, Style style = {}) { return Words({type, style.format, style.optional, style.order}); }
std::string Raw(const std::string& bytes) { return Head(0) + Words({CountOf(bytes)}) + bytes; }
// The last two bytes are the padding flag and the padding character. A length of 0 sets no limit;
// otherwise "AB" with length 4 gives "AB", or "AB__" when padded, and with length 1 it gives "A".
std::string Field(int32_t id, Style style, int32_t length = 0, char padded = 0) {
  return Head(1, style) + Words({id, length}) + padded + '_';
}
// The range names items of the same command by index, from 0 and with both ends included. An item
// leaves itself out of its own count, and a range that reaches too far is cut to the items there
// are.
std::string Length(Style style, int32_t first, int32_t last) { return Head(2, style) + Words({0, first, last}); }
// Shares its type with Length and differs in the first word alone. It adds up the bytes that the
// items produce, taken as unsigned.
std::string Sum(Style style, int32_t first, int32_t last) { return Head(2, style) + Words({1, first, last}); }
std::string Repeated(const std::string& bytes, uint32_t count, Style style = {}) {
  return Head(3, style) + Words({CountOf(bytes), count}) + bytes;
}

// A count followed by the parts. It serves for the items of a command, the commands of a group and
// the groups of a file.
std::string List(const Strings& parts) {
  std::string bytes = Words({CountOf(parts)});
  for (const std::string& part : parts) bytes += part;
  return bytes;
}
std::string Group(int32_t id, const Strings& commands) { return Words({id}) + List(commands); }
std::string File(const Strings& groups, const std::string& version = "110") {
  return "COMRES_" + version + List(groups);
}
std::string FileOfCommand(const Strings& items, const std::string& version = "110") {
  return File({Group(0, {List(items)})}, version);
}

// ---- Parameters ----

enum Id { kInt, kNegative, kBool, kLong, kReal, kText, kInts, kShort, kEmpty, kUnknown };

int32_t TAVO_CALL GetParam(void*, int32_t id, const void** values, int32_t* elementSize, int32_t* type) {
  // Static, because the caller gets pointers into these strings and uses them after the return.
  static const struct {
    int32_t type;
    int32_t elementSize;
    std::string bytes;
  } kParams[] = {
      {TAVO_TYPE_SINT32, 4, "\4\3\2\1"},
      {TAVO_TYPE_SINT32, 4, Words({-2})},
      {TAVO_TYPE_BOOL, 1, "\1"},
      {TAVO_TYPE_SINT64, 8, "12345678"},
      {TAVO_TYPE_DOUBLE, 8, Words({0, 0x3FF80000})},  // 1.5
      {TAVO_TYPE_STR, 1, "AB\0"s},
      {TAVO_TYPE_SINT32_ARRAY, 4, "abcdefgh"},
      {TAVO_TYPE_SINT16, 2, "ab"},
      {TAVO_TYPE_SINT32_ARRAY, 4, ""},
      {0, 0, ""},
  };
  // The rows stand in the order of Id, so a new parameter needs the same place in both.
  const auto& param = kParams[id];
  *type = param.type;
  *elementSize = param.elementSize;
  *values = param.bytes.empty() ? nullptr : param.bytes.data();
  // The result counts elements, not bytes: "abcdefgh" with 4-byte elements gives 2. Empty rows
  // must return before the division, since the last one has an element size of 0.
  return param.bytes.empty() ? 0 : CountOf(param.bytes) / param.elementSize;
}

// Every parameter holds the bytes of the string that is the context.
int32_t TAVO_CALL GetBytes(void* context, int32_t, const void** values, int32_t* elementSize, int32_t* type) {
  // Points into the caller's string, so a change to that string shows in the next call.
  const auto& bytes = *static_cast<std::string*>(context);
  *values = bytes.data();
  *elementSize = 1;
  *type = TAVO_TYPE_UINT08_ARRAY;
  return CountOf(bytes);
}

CommandResource Parsed(const std::string& file) {
  CommandResource resource;
  // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
  EXPECT_TRUE(resource.Parse(BytesOf(file), {nullptr, GetParam}));
  return resource;
}

Strings Emitted(const std::string& file, int32_t group = 0, Result expected = TAVO_OK) {
  RecordingHost host;
  // The blocks are returned whatever the result is, so a caller can also check what went out
  // before a failure.
  EXPECT_EQ(Parsed(file).Emit(CommandGroupId{group}, host.sink), expected);
  return host.blocks;
}

TEST(CommandResource, BuildsEachKindOfItem) {
  const std::string dropped;
  // Shows how far a fault reaches: ";" alone means that just the item before it dropped out, and
  // no block means that the whole command was lost.
  const std::string end = Raw(";");
  const struct {
    const char* what;
    Strings items;
    // "No conversions" gives zeros of the format's width, 4 + 8 + 1 = 13 bytes.
    std::string expected;
  } cases[] = {
      {"repeats", {Repeated("abc", 5), end}, "abcabcabcabcabc;"},
      {"no repeats", {Repeated("abc", 0), end}, dropped},
      {"no repeats, optional", {Repeated("abc", 0, {6, 1}), end}, ";"},
      {"widths", {Field(kInt, {1}), Field(kInt, {2}), Field(kInt, {5})}, "\4\4\3\4\3\2\1"},
      {"high byte first", {Field(kInt, {3, 0, 2}), Field(kInt, {4, 0, 2}), Field(kInt, {2, 0, 1})}, "\3\4\1\2\3\4\4\3"},
      {"sign extension", {Field(kNegative, {7})}, Words({-2, -1})},
      {"other types", {Field(kBool, {2}), Field(kLong, {8, 0, 2}), Field(kInts, {4})}, "\1\0"s + "87654321abcd"},
      {"a double", {Field(kReal, {9, 0, 2})}, "\x3F\xF8\0\0\0\0\0\0"s},
      {"no conversions", {Field(kReal, {4}), Field(kInt, {9}), Field(kText, {0})}, std::string(13, '\0')},
      {"bytes are never turned", {Field(kInts, {6, 0, 2})}, "abcdefgh"},
      {"texts", {Field(kText, {6}, 4), Field(kText, {6}, 4, 1), Field(kText, {6}, 1)}, "ABAB__A"},
      {"unsupported type", {Field(kShort, {2}), end}, dropped},
      {"unknown format", {Field(kInt, {10}), end}, dropped},
      {"no value", {Field(kEmpty, {4}, 0, 1), end}, dropped},
      {"no value, optional", {Field(kEmpty, {4, 1}), end}, ";"},
      {"no value, padded", {Field(kEmpty, {6, 1}, 3, 1), Field(kEmpty, {2, 1}, 0, 1)}, "___\0\0"s},
      {"no value, padded, odd flag", {Field(kEmpty, {6, 2}, 3, 1), end}, dropped},
      {"no parameter, optional", {Field(kUnknown, {4, 1}), end}, ";"},
      {"no parameter, padded", {Field(kUnknown, {4, 1}, 0, 1), end}, dropped},
      {"length cut at the end", {Raw("x"), Length({2, 0, 2}, 2, 5), Raw("abc"), Field(kText, {6})}, "x\0\5abcAB"s},
      {"length skips itself", {Raw("x"), Length({0}, -7, INT32_MAX), end}, "x\2;"},
      {"length as a double", {Length({9}, 1, 1), Raw("ab")}, Words({0, 0x40000000}) + "ab"},
      {"sum of unsigned bytes", {Raw("\xFF\xFE"), Sum({2}, 0, 2), Repeated("\1", 3)}, "\xFF\xFE\0\2\1\1\1"s},
      {"sum of later sums", {Sum({0}, 1, 3), Sum({0}, 2, 3), Length({0}, 3, 3), Raw("\5")}, "\14\6\1\5"},
      {"sums that cover each other", {Sum({0}, 0, 2), Sum({0}, 0, 2), end}, dropped},
  };
  // The sums, worked out: 0xFF + 0xFE + 3 * 1 = 512, which is 00 02 with the low byte first. In
  // the next case the length is 1, the second sum 1 + 5 = 6 and the first 6 + 1 + 5 = 12, octal
  // 14. Sums that cover each other have no value, so their command is dropped.
  for (const auto& [what, items, expected] : cases) {
    // An empty expectation stands for no block at all, not for an empty block.
    EXPECT_EQ(Emitted(FileOfCommand(items)), expected.empty() ? Strings{} : Strings{expected}) << what;
  }
}

TEST(CommandResource, OlderVersionsHaveShorterItems) {
  // Id, length, padding flag and padding character are the same in the three versions. What
  // differs is the head: type and format in 100, `optional` added in 101, and `order` in 110.
  const std::string body = Words({kInt, 0}) + "\0\0"s;
  const std::string noValue = Words({kEmpty, 0}) + "\0\0"s;
  EXPECT_THAT(Emitted(FileOfCommand({Words({1, 2}) + body}, "100")), ElementsAre("\4\3"));
  // Version 100 has no way to mark an item as optional, so the missing value costs the whole
  // command.
  EXPECT_THAT(Emitted(FileOfCommand({Words({1, 2}) + body, Words({1, 2}) + noValue}, "100")), IsEmpty());
  EXPECT_THAT(Emitted(FileOfCommand({Words({1, 2, 0}) + body, Words({1, 2, 1}) + noValue}, "101")),
              ElementsAre("\4\3"));
}

TEST(CommandResource, SendsTheFirstGroupOfAnIdUntilTheHostRefuses) {
  // The second command is empty and the third lacks its parameter. Neither gives a block, and
  // neither stops the ones behind it.
  const Strings commands = {List({Raw("a")}), List({}), List({Field(kUnknown, {4})}), List({Raw("bb")}),
                            List({Raw("c")})};
  // Bytes behind the last group do not make the file malformed.
  const std::string file = File({Group(3, commands), Group(3, {List({Raw("shadowed")})})}) + "unread";
  EXPECT_THAT(Emitted(file, 3), ElementsAre("a", "bb", "c"));
  // An id without a group is no error: the result is still TAVO_OK.
  EXPECT_THAT(Emitted(file, 4), IsEmpty());

  RecordingHost host;
  // An answer of 2 lets the sending go on. The refused block is still recorded, but "c" is never
  // offered.
  host.answer = [](const std::string& block) { return block == "bb" ? kRefused : 2; };
  EXPECT_EQ(Parsed(file).Emit(CommandGroupId{3}, host.sink), TAVO_ERR_OUTPUT);
  EXPECT_THAT(host.blocks, ElementsAre("a", "bb"));
}

TEST(CommandResource, LeavesOutACommandThatGrewWhileItsGroupWasSent) {
  std::string value = "ab";
  const std::string command = List({Raw("<"), Field(0, {6})});
  CommandResource resource;
  ASSERT_TRUE(resource.Parse(BytesOf(File({Group(0, {command, command, List({Raw("end")})})})), {&value, GetBytes}));

  RecordingHost host;
  // Runs once for each block sent. After "<ab" the value is "abc", so the second command would
  // need four bytes where it had three before the sending began. "end" does not depend on the
  // value and still goes out.
  host.answer = [&](const std::string&) {
    value += 'c';
    return kTaken;
  };
  EXPECT_EQ(resource.Emit(CommandGroupId{0}, host.sink), TAVO_OK);
  EXPECT_THAT(host.blocks, ElementsAre("<ab", "end"));
}

TEST(CommandResource, TellsAMalformedBodyFromAWrongHeader) {
  const Strings wrongHeaders = {File({}, "099"), File({}, "111"), "COMRES-110" + Words({0}), "no"};
  // In turn: a negative group id, an unknown item type, an unknown kind of type 2, empty bytes to
  // send or repeat, lengths that are too large or negative, and impossible counts of groups and
  // commands.
  Strings malformed = {
      File({Group(-1, {})}),
      FileOfCommand({Head(4) + Words({0, 0, 0})}),
      FileOfCommand({Head(2) + Words({2, 0, 0})}),
      FileOfCommand({Raw(""), Raw("a")}),
      FileOfCommand({Repeated("", 1), Raw("a")}),
      FileOfCommand({Head(0) + Words({INT32_MAX}) + "a"}),
      FileOfCommand({Head(3) + Words({-1, 1}) + "a"}),
      "COMRES_110" + Words({-1}),
      "COMRES_110" + Words({1, 0, INT32_MAX, 0, 0}),
  };
  const std::string good = FileOfCommand({Raw("ab"), Field(kInt, {4}), Sum({0}, 0, 1), Repeated("ab", 2)});
  // Includes cuts within the header: an empty file or "COM" counts as a malformed body with a good
  // header, unlike "no", which already differs from the expected text.
  for (size_t length = 0; length < good.size(); ++length) malformed.push_back(good.substr(0, length));

  for (const bool headerOk : {false, true}) {
    for (const std::string& file : headerOk ? malformed : wrongHeaders) {
      SCOPED_TRACE(testing::PrintToString(file));
      const std::vector<uint8_t> bytes(file.begin(), file.end());  // with nothing behind them for a stray read
      CommandResource resource;
      EXPECT_FALSE(resource.Parse(bytes, {nullptr, GetParam}));
      EXPECT_EQ(resource.HeaderOk(), headerOk);
    }
  }
}

TEST(CommandResource, RefusesAbsurdSizesBeforeItSendsAnything) {
  // The last command has 64 items of 64 MiB. Their total is 2 to the 32nd bytes, which is 0 in 32
  // bits, so the sum over the items needs a check as well as each item.
  const Strings commands[] = {
      {Repeated("abcd", 0x40000001)},  // 4 bytes, in 32 bits
      {Repeated("a", UINT32_MAX)},
      {Field(kText, {6}, INT32_MAX, 1)},
      Strings(64, Repeated("a", 64 << 20)),
  };
  for (const Strings& items : commands) {
    // The harmless first command must not go out either, so the sizes of the whole group have to
    // be known before the first block is sent.
    EXPECT_THAT(Emitted(File({Group(0, {List({Raw("a")}), List(items)})}), 0, TAVO_ERR_MEMORY), IsEmpty());
  }
}

TEST(CommandResource, SumsOfSumsTakeNeitherForeverNorTheStack) {
  // Each covers all that follow it: 1, 1, 2, 4, ... from the end, and 2 to the 100th steps if none were remembered.
  Strings doubling;
  // Item i covers the items from i + 1 up to the raw byte at index 100.
  for (int32_t i = 0; i < 100; ++i) doubling.push_back(Sum({0}, i + 1, 100));
  doubling.push_back(Raw("\1"));
  // A sum here is one byte wide. Item 92 gives 128, item 91 would give 256 and so writes 0, and
  // the items before it get multiples of 256 as well: 92 zeros in front.
  EXPECT_THAT(Emitted(FileOfCommand(doubling)), ElementsAre(std::string(92, '\0') + "\x80\x40\x20\x10\x08\4\2\1\1"));

  Strings chain;
  for (int32_t i = 0; i < 30'000; ++i) chain.push_back(Sum({0}, i + 1, i + 1));
  // Closes the circle: the last item asks for the first, which leads back here after 30,000 steps.
  // It has to be recognised as having no value without a level of recursion for each step.
  chain.push_back(Sum({0}, 0, 0));
  EXPECT_THAT(Emitted(FileOfCommand(chain)), IsEmpty());
}

}  // namespace
}  // namespace tavo::test

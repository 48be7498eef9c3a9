/*
 * Checks how resource files are read, from the MD5 digest and the stream up to creating an
 * instance from a file on disk. The file tests build bytes with InkResourceWriter or from hex, may
 * overwrite a word with WithWord, and then use Signed to make the digest agree again. Without that
 * last step the file fails on its digest, whatever else was changed. The results are read back
 * through the loaded library, and the logging tests also compare the line that a failure leaves
 * behind.
 */
#include <algorithm>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string_view>

#include "inkamount/except.h"
#include "inkamount/md5.h"
#include "inkamount/resource_file.h"
#include "tests/inkamount/module.h"

namespace zukora::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Type = InkResourceWriter::Type;

// Places in the writer's files.
constexpr size_t kMarkAt = 16;
// Counts the 16 bytes of the digest too: in the file laid out by hand it is 0x74 = 116, and the
// digest takes bytes 100 to 115.
constexpr size_t kLengthAt = 20;
constexpr size_t kDirectoryOffsetAt = 28;
// The writer puts the directory at 48 and the id table at 64, hence these places. They do not hold
// for the file laid out by hand.
constexpr size_t kIdTableOffsetAt = 52;
constexpr size_t kEntryTableOffsetAt = 56;
constexpr size_t kEntryCountAt = 64;

// Two digits make a byte, so "895a" gives 0x89 and 0x5A. The digits must come in pairs, with no
// spaces between them.
Bytes FromHex(std::string_view hex) {
  Bytes bytes;
  for (size_t at = 0; at < hex.size(); at += 2) bytes.push_back(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  return bytes;
}

// Stores the word low byte first, as the writer's files are by default: 0x0102 becomes 02 01 00
// 00. It works on a copy, so one good file can serve many cases.
Bytes WithWord(Bytes file, size_t at, uint32_t word) {
  for (size_t i = 0; i < 4; ++i) file[at + i] = static_cast<uint8_t>(word >> (8 * i));
  return file;
}

// With the digest of its first `length` bytes.
Bytes Signed(Bytes file, size_t length) {
  // The digest replaces the last 16 bytes whatever the length is, so the file needs at least that
  // many, and `length` may not exceed its size.
  Md5 md5;
  md5.Update(std::span(file).first(length));
  const Md5::Digest digest = md5.Finish();
  std::copy(digest.begin(), digest.end(), file.end() - digest.size());
  return file;
}

TEST(InkMd5, GivesThePublishedDigests) {
  const std::pair<std::string, std::string_view> cases[] = {
      // RFC 1321, appendix A.5
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"a", "0cc175b9c0f1b6a831c399e269772661"},
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
      {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
      {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"},
      // From md5sum: the lengths at which the padding changes.
      {std::string(55, 'a'), "ef1772b6dff9a122358552954ad0df65"},
      {std::string(56, 'a'), "3b0c8ac703f828b04c6c197006d17218"},
      {std::string(64, 'a'), "014842d480b571495a4a0363793f7367"},
  };
  // 55 bytes, the 0x80 mark and the 8-byte length fill one block of 64 exactly; with 56 bytes the
  // padding spills into a second block.
  for (const auto& [text, digest] : cases) {
    const Bytes bytes(text.begin(), text.end());
    Md5 md5;
    // Feeding the text in two parts tests the bytes carried over between calls: 64 bytes go in as
    // 21 and 43. The empty text gives two empty parts.
    md5.Update(std::span(bytes).first(bytes.size() / 3));
    md5.Update(std::span(bytes).subspan(bytes.size() / 3));
    EXPECT_THAT(md5.Finish(), testing::ElementsAreArray(FromHex(digest))) << text;
  }
}

TEST(InkResourceStream, AReadErrorIsAnInvalidResource) {
  struct FailingDisk : std::stringbuf {
    explicit FailingDisk(std::function<void()> thrower) : fault(std::move(thrower)) { str(std::string(100, 'x')); }
    // istream::read fetches its bytes through this function, so the fault strikes in the middle of
    // a read.
    std::streamsize xsgetn(char*, std::streamsize) override {
      fault();
      return 0;
    }
    std::function<void()> fault;
  };
  // The braces in the first message must come through untouched, and the 7 is no std::exception,
  // so it needs a handler of its own. The pointer differs from run to run, so just the text around
  // it is compared.
  const struct {
    std::function<void()> fault;
    std::string start;
  } cases[] = {
      {[] { throw std::runtime_error("bad {sector}"); }, "Caught std::exception(bad {sector}) at read ptr:0x"},
      {[] { throw 7; }, "Caught unknown exception at read ptr:0x"},
  };
  for (const auto& c : cases) {
    FailingDisk disk(c.fault);
    std::istream stream(&disk);
    EXPECT_THAT([&] { ReadResource(stream); }, testing::ThrowsMessage<InvalidResource>(testing::AllOf(
                                                   testing::StartsWith(c.start), testing::EndsWith(" and size:16."))));
  }
}

TEST(InkExcept, AReadyTextIsTakenAsItStands) {
  // As a format string this would fail on its unclosed brace.
  const InvalidResource error(std::string("{0} is {"));
  EXPECT_STREQ(error.what(), "{0} is {");
  EXPECT_EQ(error.Code(), ZU_ERR_RESOURCE);
}

using InkResource = ModuleTest;

TEST_F(InkResource, AFileLaidOutByHandIsRead) {
  // Big-endian, with its parts in another order than the writer's and "ee" wherever nothing is used.
  const Bytes file = FromHex(
      "895a545a555253430d0a1a0a00000000"
      "4d4deeee00000074eeeeeeee00000040eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee"
      "00000001eeeeeeee02010002eeeeeeee"  // id table
      "eeeeeeee0000003000000054eeeeeeee"  // directory
      "eeeeeeee"
      "020100020102eeee00000102fffffffe"  // the entry
      "6ecabe8d1bc570df3b01f7c504c22243"  // the digest
      "eeee");
  // The directory at 0x40 = 64 points to the id table at 0x30 = 48 and to the entry at 0x54 = 84.
  // The entry's values are 0x102 = 258 and 0xFFFFFFFE = -2.
  EXPECT_THAT(Instance(zu, Write(file)).Ints(id::kInkIds), ElementsAre(258, -2));
}

TEST_F(InkResource, EntriesAreStoredInOrderWithTheirTypes) {
  InkResourceWriter writer;
  // Where an id comes twice the later entry wins, even with another type or no values: 0x01010104
  // ends as 2, 3 and 0x01010105 as empty.
  writer.Add<uint8_t>(0x01010101, Type::Byte, {1, 2, 3})
      .Add<char>(0x01040102, Type::Char, {'i', 'n', 'k'})
      .Add<float>(0x01050103, Type::Float, {1.5f, -2.25f})
      .Ints(0x01010104, {1})
      .Ints(0x01010104, {2, 3})
      .Ints(0x01010105, {1})
      .Doubles(0x01010105, {});
  // Five entries of 255 doubles hold 5 * 255 * 8 = 10,200 bytes of values.
  for (ZuParamId large = 0x02060100; large < 0x02060105; ++large) writer.Doubles(large, std::vector<double>(255, 0.1));

  for (const std::endian order : {std::endian::little, std::endian::big}) {
    const Instance instance(zu, Write(writer.Build(order)));
    // The three values stored as bytes are not handed out: the call succeeds with a count of 0.
    EXPECT_THAT(instance.Ints(0x01010101), IsEmpty());
    EXPECT_THAT(instance.Ints(0x01010104), ElementsAre(2, 3));
    EXPECT_THAT(instance.Ints(0x01010105), IsEmpty());

    char text[4] = {};
    float floats[2] = {};
    // The count goes in as the room in the buffer and comes back as the number of values, so it is
    // set anew before a read into a buffer.
    int32_t count = 4;
    EXPECT_EQ(zu.GetValue(instance, 0x01040102, text, &count), ZU_OK);
    EXPECT_STREQ(text, "ink");
    count = 2;
    EXPECT_EQ(zu.GetValue(instance, 0x01050103, floats, &count), ZU_OK);
    EXPECT_THAT(floats, ElementsAre(1.5f, -2.25f));
    EXPECT_EQ(zu.GetValue(instance, 0x02060104, nullptr, &count), ZU_OK);
    EXPECT_EQ(count, 255);
  }
}

TEST_F(InkResource, OddButValidFilesAreAccepted) {
  // The two files with a changed length word carry the digest of no bytes. In the last two files
  // the id 0x01010012 comes twice.
  const Bytes good = PlainPrinter().Build();
  const Bytes files[] = {
      InkResourceWriter().Build(),
      Signed(WithWord(good, kMarkAt, 'M'), good.size() - 16),  // not "MM"
      Signed(WithWord(good, kLengthAt, 16), 0),
      Signed(WithWord(good, kLengthAt, 0), 0),
      InkResourceWriter().Ints(0x01010012, {10106, 99999}).Ints(0x01010012, {99999}).Build(),
      InkResourceWriter().Doubles(0x01010012, {}).Ints(0x01010012, {99999}).Build(),
  };
  for (const Bytes& file : files) EXPECT_EQ(zu.TryCreate(Write(file)), ZU_OK) << "file " << &file - files;
}

// Each byte costs two files written and two creations tried, so a larger resource would slow this
// down quickly.
TEST_F(InkResource, EveryChangedByteAndEveryCutIsRefused) {
  const Bytes good = InkResourceWriter().Ints(id::kInkIds, {1}).Doubles(id::kInkDivisors, {1}).Build();
  for (size_t at = 0; at < good.size(); ++at) {
    Bytes changed = good;
    // Flipping a bit always gives another value, which storing a fixed byte would not.
    changed[at] ^= 0x80;
    EXPECT_EQ(zu.TryCreate(Write(changed)), ZU_ERR_RESOURCE) << "changed at " << at;
    EXPECT_EQ(zu.TryCreate(Write(Bytes(good.begin(), good.begin() + at))), ZU_ERR_RESOURCE) << "cut at " << at;
  }
}

TEST_F(InkResource, APathMayUseBackslashesAndTheSystemsCodePage) {
  dir.Write("sub/printer.rsc", PlainPrinter().Build());
  EXPECT_EQ(zu.TryCreate(dir.Path() + "\\sub\\printer.rsc"), ZU_OK);

  // Not UTF-8. The C library takes a narrow name as the system does.
  const std::string plain = dir.Path("sub/printer.rsc");
  const std::string accented = dir.Path() + "/caf\xE9.rsc";
  // A file system that insists on valid UTF-8 refuses the new name. The backslash check above has
  // run by then, so just the rest is skipped.
  if (std::rename(plain.c_str(), accented.c_str()) != 0) GTEST_SKIP() << "this file system has no such names";
  EXPECT_EQ(zu.TryCreate(accented), ZU_OK);
}

using InkResourceLog = LoggingModuleTest;

TEST_F(InkResourceLog, ADamagedFileGivesItsResultAndItsLine) {
  const Bytes good = PlainPrinter().Build();
  // With the digest made to agree again, the changed word itself has to be found out.
  const auto resigned = [&](size_t at, uint32_t word) { return Signed(WithWord(good, at, word), good.size() - 16); };
  const std::string checksum = "Resource checksum is mismuch.";
  // The word at size - 20 is the last one before the digest. It is changed without signing, so
  // there the digest is what disagrees.
  const std::pair<Bytes, std::string> cases[] = {
      {{}, "File signature mismatch."},
      {resigned(12, 1), "File signature mismatch."},
      {InkResourceWriter().Add<char>(1, Type{6}, {}).Build(), "resource conteins uknown data type."},
      {WithWord(good, good.size() - 20, 1), checksum},
      {Bytes(good.begin(), good.end() - 1), checksum},
      {resigned(kLengthAt, good.size() + 1), checksum},
      {resigned(kLengthAt, UINT32_MAX), checksum},
      {resigned(kEntryCountAt, UINT32_MAX), checksum},
      {resigned(kEntryCountAt, 1u << 29), checksum},  // times 8, that is 0 in 32 bits
      {resigned(kDirectoryOffsetAt, UINT32_MAX), checksum},
      {resigned(kIdTableOffsetAt, good.size()), checksum},
      {resigned(kEntryTableOffsetAt, 1u << 31), checksum},
      {PlainPrinter().Ints(id::kLowestVersion, {10107}).Build(),
       "Resource lowest versionn is 10107, but SDK vesion is 10106."},
      {PlainPrinter().Ints(id::kCalculatorType, {2}).Build(), "2 is not support calculator type."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << &c - cases);
    EXPECT_EQ(zu.TryCreate(Write(c.first)), ZU_ERR_RESOURCE);
    EXPECT_THAT(log.NewMessages(), HasError(ZU_ERR_RESOURCE, c.second));
  }
  // The same id stored as doubles instead of int32 ends in the unknown error, not in the resource
  // error.
  EXPECT_EQ(zu.TryCreate(Write(PlainPrinter().Doubles(id::kLowestVersion, {1}).Build())), ZU_ERR_UNKNOWN);
}

TEST_F(InkResourceLog, APathToNoFileIsLoggedAsItIs) {
  // Braces that would upset a format string, a directory in place of a file, and an empty path:
  // the log must show each one unaltered.
  for (const std::string& path : {dir.Path("{0}{{}.rsc"), dir.Path(), std::string()}) {
    EXPECT_EQ(zu.TryCreate(path), ZU_ERR_ARGUMENT);
    EXPECT_THAT(log.NewMessages(), HasError(ZU_ERR_ARGUMENT, "Not exists resource file(" + path + ")."));
  }
}

}  // namespace
}  // namespace zukora::test

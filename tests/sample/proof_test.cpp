#include "sample/proof/proof.h"

#include <gmock/gmock.h>

#include <cstdlib>
#include <cstring>

#include "sample/host/test_page.h"
#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;

Bytes Words(const Ints& words) {
  Bytes bytes(words.size() * sizeof(int32_t));
  std::copy_n(reinterpret_cast<const uint8_t*>(words.data()), bytes.size(), bytes.begin());
  return bytes;
}

Bytes operator+(Bytes first, const Bytes& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// Five dots by two lines of black, on nozzle row 9. The last byte is the payload's sum.
Bytes PageStart(uint8_t spoolType) {
  const Bytes payload = Words({spoolType, 5, 2, 0, 0, 2, 4, 1, 0, 0, 4, 204, 4, 9, 4, 204});
  return Bytes{0x1B, 's', 'm', 'p', 4, 64, 0, 0, 0} + payload + Bytes{static_cast<uint8_t>(443 + spoolType)};
}

const Bytes kAbort = {0x1B, 's', 'm', 'p', 6, 0, 0, 0, 0, 0};
const Bytes kLineHeader = Words({0x101, 4, 9});

TEST(Decoders, ReadStreamsWrittenByHand) {
  const Bytes records = kLineHeader + kLineHeader + Words({0x401, 1, 0b10010, 0x402, 1, 0b10001});
  const Bytes lines = {0, 0, 0, 0, 0b01'10'00'00, 0b11'000000, 0, 0};
  for (const Bytes& stream : {PageStart(6) + records, PageStart(7) + lines}) {
    const DotPage dots = sample::Decode(stream).pages.at(0).dots;
    ASSERT_EQ(dots.Height(), 2);
    EXPECT_THAT(dots.Line(ink::kBlack, 0), ElementsAre(0, 0, 0, 0, 0));
    EXPECT_THAT(dots.Line(ink::kBlack, 1), ElementsAre(1, 2, 0, 0, 3));
  }
}

TEST(Decoders, KeepTheWholeLinesOfAnAbortedPage) {
  const Printout printout = sample::Decode(PageStart(7) + Bytes{0xC0, 0, 0, 0, 0xFF} + kAbort);
  EXPECT_THAT(printout.Groups(), ElementsAre(Group::PageStart, Group::PageAbort));
  EXPECT_TRUE(printout.pages.at(0).aborted);
  EXPECT_EQ(printout.pages.at(0).dots.Height(), 1);
}

// The system tests lean on this strictness.
TEST(Decoders, RefuseWhatTheFormatsDoNotAllow) {
  const std::pair<const char*, Bytes> cases[] = {
      {"data before a page", kLineHeader},
      {"a wrong sum", {0x1B, 's', 'm', 'p', 6, 0, 0, 0, 0, 1}},
      {"another ink's header", PageStart(6) + Words({0x101, 4, 8})},
      {"bit planes out of order", PageStart(6) + kLineHeader + Words({0x402, 1, 1, 0x401, 1, 1})},
      {"a blank record", PageStart(6) + kLineHeader + Words({0x401, 1, 0})},
      {"a record cut short", PageStart(6) + kLineHeader + Words({0x401, 2, 1})},
      {"a recorded dot beyond the width", PageStart(6) + kLineHeader + Words({0x401, 1, 0b100000})},
      {"a dot in the padding", PageStart(7) + Bytes{0, 0b0001'0000, 0, 0, 0, 0, 0, 0}},
      {"a missing line", PageStart(7) + Bytes(4)},
  };
  for (const auto& [what, stream] : cases) EXPECT_THROW(sample::Decode(stream), std::runtime_error) << what;
}

TEST(Proof, LooksLikeThePictureThatWentIn) {
  const sample::Picture picture = sample::TestPage(60);
  Page page{{TestImage(TAVO_DATA_RGB, picture.width, picture.height).At(sample::kProofResolution)}};
  std::memcpy(page.images[0].data.data(), picture.pixels.data(), page.images[0].data.size());
  TestHost host;
  host.PrintJob(page);

  const sample::Picture proof = sample::Proof(host.Decode().pages.at(0));
  ASSERT_EQ(proof.width, picture.width);
  ASSERT_EQ(proof.height, picture.height);
  int32_t worst = 0;
  for (size_t i = 0; i < proof.pixels.size(); ++i) {
    const sample::Pixel& got = proof.pixels[i];
    const sample::Pixel& sent = picture.pixels[i];
    worst = std::max(
        {worst, std::abs(got.red - sent.red), std::abs(got.green - sent.green), std::abs(got.blue - sent.blue)});
  }
  // Sixteen dots of three sizes show an ink in steps of 255 / 48, and a colour is made of two inks.
  EXPECT_LE(worst, 12);
}

TEST(Proof, AveragesWholeTonePixelsAndLeavesGapsWhite) {
  Page page{{TestImage(TAVO_DATA_CMYK, 4, 4).At(2 * sample::kProofResolution)}};
  page.images[0].Fill([](int32_t x, int32_t, int32_t channel) { return Ints{20 * x, 0, 250, 15}[channel]; });
  TestHost host({.spoolType = TAVO_SPOOL_DIRECT_RASTER});
  host.PrintJob(page, {Lines(page, 2, 4)});

  const sample::Picture proof = sample::Proof(host.Decode().pages.at(0));
  ASSERT_EQ(proof.pixels.size(), 4u);
  EXPECT_THAT(proof.At(1, 0), testing::FieldsAre(255, 255, 255, testing::_));
  EXPECT_THAT(proof.At(1, 1), testing::FieldsAre(255 - 15 - 50, 255 - 15, 0, testing::_));
}

}  // namespace
}  // namespace tavo::test

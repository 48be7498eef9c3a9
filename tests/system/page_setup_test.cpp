// The parameters that TAVO_StartPage works out.
#include <gmock/gmock.h>

#include <limits>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// One 8x2 RGB image, shared by the tests whose subject is a parameter and not the picture. It is
// const, so a test that needs odd record values changes a PageRecords built from it.
const Page kPage{{TestImage(TAVO_DATA_RGB, 8, 2)}};

// Both results go through Check, so a page that fails to start or end stops the caller before it
// reads any parameters. The job must already be started.
void StartAndEnd(TestHost& host, const Page& page) {
  host.Check(host.StartPage(page));
  host.Check(host.EndPage());
}

// The host's own record gets the paper size that the rules give: the explicit width of 100 stays
// and the missing height is filled in from the letter size, 11 inches at 600 dpi. The printer's
// parameters get a paper at least as wide as the output needs.
TEST(PageSetUp, TheHostGetsTheRulesPaperAndThePrinterTheEnlargedOne) {
  TestHost host;
  host.Check(host.StartJob());
  // The image has different resolutions in x and y. At 600 dpi its 30 columns at 300 dpi become
  // 60, while its 7 rows at 600 dpi stay 7, so swapped axes would show.
  Page page{{TestImage(TAVO_DATA_RGB, 30, 7).At(300, 600)}};
  page.paperId = sample::paper::kLetter;
  page.paperWidth = 100;
  PageRecords records(page);
  // A stale value from before the page, which StartPage has to clear.
  host.Set(param::EscISeen, 1);
  host.Check(host.StartPage(records));

  EXPECT_EQ(records.base.paper_size_x, 100);
  EXPECT_EQ(records.base.paper_size_y, 11 * 600);
  // The output is 60 wide and gets 71 on either side, which makes 142. That is more than the
  // requested 100, so the printer's paper grows while the host's record keeps 100.
  EXPECT_EQ(host.Get(param::PaperSizeX), 60 + 2 * 71);
  EXPECT_EQ(host.Get(param::PaperSizeY), 11 * 600);
  EXPECT_EQ(host.Get(param::OutputWidth), 60);
  EXPECT_EQ(host.Get(param::OutputHeight), 7);
  EXPECT_EQ(host.Get(param::EscISeen), 0);
}

// 5,000,000 times 600 is 3,000,000,000, above the signed limit of 2,147,483,647, although the
// final height fits again. The intermediate product therefore needs a wider type.
TEST(PageSetUp, ALongBannerDoesNotOverflow) {
  TestHost host;
  host.Check(host.StartJob());
  PageRecords records(kPage);
  records.images[0].image_size_y = 5'000'000;  // times 600 dpi is more than 32 bits hold
  host.Check(host.StartPage(records));
  EXPECT_EQ(host.Get(param::OutputHeight), 5'000'000);
}

// With the special-ink class and the trace on, since those see the records first.
TEST(PageSetUp, BadRecordsEndInTheirOwnMessage) {
  constexpr TAVO_RESULT kRange = TAVO_ERR_PARAM_OUTRANGE, kNull = TAVO_ERR_PARAM_NOT_SUPPORT;
  constexpr int32_t kHuge = std::numeric_limits<int32_t>::max();
  // The raw arguments of one TAVO_StartPage call. The pointers own nothing and lead into the
  // PageRecords of the current case, so a case can spoil an argument or the record behind it.
  struct Call {
    BASE_INFO* base;
    int32_t imageCount;
    IMAGE_INFO* image;
    int32_t convCount;
    CONV_INFO* conv;
  };
  // Each case spoils one call and names the exact result and text. Where two things are wrong, the
  // expected text fixes the order of the checks: a resolution of -1 is reported before the huge
  // size. The cases with ++c.image and ++c.conv point past the only record, so the count has to be
  // refused before the record is read. The huge height at 300 dpi would double at 600 dpi and
  // leave the range of int32_t.
  const std::pair<void (*)(Call&), Outcome> cases[] = {
      {[](Call& c) { c.base = nullptr; }, {kNull, "base_info = NULL\n"}},
      {[](Call& c) { c.image = nullptr; }, {kNull, "image_info = NULL\n"}},
      {[](Call& c) { c.conv = nullptr; }, {kNull, "conv_info = NULL\n"}},
      {[](Call& c) { c.base->paper_size_id = 9; }, {kRange, "base_info paper_size_id(9) is not support\n"}},
      {[](Call& c) { c.base->paper_size_x = -1; }, {kRange, "base_info paper_size_x(-1) is not support\n"}},
      {[](Call& c) { c.base->paper_size_y = -2; }, {kRange, "base_info paper_size_y(-2) is not support\n"}},
      {[](Call& c) { c.image->image_res_x = 0; }, {kRange, "IMAGE_INFO[0] image_res_x is ZERO.\n"}},
      {[](Call& c) { c.image->image_res_y = 0; }, {kRange, "IMAGE_INFO[0] image_res_y is ZERO.\n"}},
      {[](Call& c) { c.image->image_res_y = 300, c.image->image_size_y = kHuge; },
       {kRange, "IMAGE_INFO[0] (8x2147483647) is too large at the print resolution\n"}},
      {[](Call& c) { c.image->image_res_x = -1, c.image->image_size_x = kHuge; },
       {kRange, "IMAGE_INFO[0] image_res_x (-1) <= 0\n"}},
      {[](Call& c) { c.imageCount = 0, ++c.image; }, {kRange, "image_info_num(0) >= 1\n"}},
      {[](Call& c) { c.imageCount = kHuge; }, {kRange, "image_info_num (2147483647) > support_image_index_max (10)\n"}},
      {[](Call& c) { c.convCount = -1, ++c.conv; }, {kRange, "conv_info_num (-1) < 1\n"}},
      {[](Call& c) { c.convCount = 11; }, {kRange, "conv_info_num (11) < support_conv_index_max(10)\n"}},
      {[](Call& c) { c.conv->image_index = -1; }, {kRange, "CONV_INFO image_index (-1) < 0\n"}},
      {[](Call& c) { c.conv->image_index = 1; }, {kRange, "CONV_INFO image_index (1) => image_info_num(1)\n"}},
      {[](Call& c) { c.conv->p_out_ink_code = nullptr; }, {kNull, "CONV_INFO[0] out_ink_code == NULL\n"}},
      {[](Call& c) { c.conv->out_ink_num = 21; }, {kRange, "CONV_INFO out_ink_num (21)  (not support)\n"}},
      {[](Call& c) { c.conv->custom_param_num = 1, c.conv->p_custom_param = nullptr; },
       {kNull, "CONV_INFO[0] p_custom_param = NULL\n"}},
      {[](Call& c) { c.image->p_data_ch_code = nullptr; }, {kNull, "IMAGE_INFO[0].p_data_ch_code = ZT_NULL\n"}},
      {[](Call& c) { c.image->data_ch_num = -1; }, {kRange, "IMAGE_INFO[0] data_ch_num (-1) < 1 \n"}},
  };

  TestHost host({.logs = Logs::ApiTrace});
  // A negative value turns the special-ink classification on, as the last test of these shows with
  // 0 and -1.
  host.Set(param::SpecialInkClassSwitch, -1);
  host.Check(host.StartJob());
  const Page page{{TestImage(TAVO_DATA_INK_DIRECT, 8, 2)}};
  for (const auto& [spoil, outcome] : cases) {
    // Built anew for every case, because the spoilers write through the pointers and the damage
    // would otherwise carry over to the next case.
    PageRecords records(page);
    Call c{&records.base, 1, records.images.data(), 1, records.conversions.data()};
    spoil(c);
    // The public function is called directly, as the null pointers and false counts have to reach
    // it unchanged.
    EXPECT_EQ(host.OutcomeOf(TAVO_StartPage(host.Handle(), c.base, c.imageCount, c.image, c.convCount, c.conv)),
              outcome);
  }
  // This line comes from the case with image_index 1 and a single image. It is a second message,
  // logged in addition to the one that the outcome holds.
  EXPECT_THAT(host.Log("ErrStrInfo.log"), HasSubstr("TAVO_CONVERT_INFO[0].image_index=1(over image_info num(1))\n"));
  // After all the refused calls the same job must still be able to print a good page.
  host.PrintPage(page);
}

// The failures build on one another in one job, so the order of the steps matters. Parameters set
// for one failure stay in force until a later step sets them back.
TEST(PageSetUp, AFailureOfThePrintModeIsNamed) {
  TestHost host;
  host.Check(host.StartJob());
  host.Set(param::OnePassLayersOn, 1);
  EXPECT_EQ(host.OutcomeOf(host.StartPage(kPage)).text, "Internal parameter(Set LS Parameters) error\n");
  // One-pass layers are still on. With two head splits the page gets further and fails with a
  // different message.
  host.Set(param::HeadSplitCount, 2);
  EXPECT_EQ(host.OutcomeOf(host.StartPage(kPage)),
            (Outcome{TAVO_ERR_PARAM_OUTRANGE, "One pass layer print setting error(out_group_info_num=0)\n"}));

  // Layers and head split go back to 0 and 1, so that the negative halftone resolution alone makes
  // the next page fail.
  host.Set(param::PrintMode, mode::kTwoBit);
  host.Set(param::OnePassLayersOn, 0);
  host.Set(param::HeadSplitCount, 1);
  host.Set(param::HalftoneResY, -3);
  EXPECT_EQ(host.StartPage(kPage), TAVO_ERR_PARAM);
  EXPECT_THAT(host.Log("ErrStrInfo.log"),
              testing::EndsWith("ht_prt_resolution_y [0 >= -3]\n(JOBCtrl StartPage error)\n"));

  // HalftoneResY is still -3 here, yet the missing table is what gets reported.
  host.SetText(param::FirstTablePath, "missing");
  EXPECT_EQ(host.OutcomeOf(host.StartPage(kPage)), (Outcome{TAVO_ERR_FILE_OPEN, "Internal parameter setting error\n"}));
}

// A blob that starts with 0xFF 0xD8 is an image as a whole and is taken only when no image is set.
// Otherwise it is a row of records: a kind in the first of four bytes, a little-endian length in
// four bytes, the payload, then four bytes that are skipped. Kind 1 replaces the image, kind 2 the
// data, and kind 3 is passed over. A length of 0xFFFFFFF8 after the 8 header bytes would wrap to
// offset 0, so the bounds check must not add in 32 bits. Records before a broken one still count.
TEST(PageSetUp, UnpacksTheJobOptionBlob) {
  const Bytes old = {0x55};
  const struct {
    Bytes blob;
    Bytes imageBefore;
    Bytes image;
    Bytes data;
  } cases[] = {
      {{0xFF, 0xD8, 7}, {}, {0xFF, 0xD8, 7}, {}},
      {{0xFF, 0xD8, 7}, old, old, {}},
      {{0xFF}, {}, {}, {}},
      {{1, 9, 9, 9, 2, 0, 0, 0, 'a', 'b'}, old, {'a', 'b'}, {}},
      {{2, 0, 0, 0, 1, 0, 0, 0, 'a', 9, 9, 9, 9, 1, 0, 0, 0, 2, 0, 0, 0, 'b', 'c'}, {}, {'b', 'c'}, {'a'}},
      {{3, 0, 0, 0, 1, 0, 0, 0, 'a', 9, 9, 9, 9, 2, 0, 0, 0, 1, 0, 0, 0, 'b'}, {}, {}, {'b'}},
      // Lengths that reach beyond the blob, by a byte or by wrapping round.
      {{1, 0, 0, 0, 2, 0, 0, 0, 'a'}, {}, {}, {}},
      {{1, 0, 0, 0, 0xF8, 0xFF, 0xFF, 0xFF, 'a'}, {}, {}, {}},
      {{2, 0, 0, 0, 1, 0, 0, 0, 'a', 9, 9, 9, 9, 1, 0, 0, 0, 0xF0, 0xFF, 0xFF, 0xFF, 'b'}, {}, {}, {'a'}},
      {{2, 0, 0, 0, 1, 0, 0, 0, 'a', 9, 9}, {}, {}, {'a'}},
  };
  TestHost host;
  host.Check(host.StartJob());
  for (const auto& each : cases) {
    SCOPED_TRACE(testing::PrintToString(each.blob));
    // The blob goes in before the old image, yet its image record wins over it, so unpacking
    // happens when the page runs and not when the blob is set.
    host.SetBytes(param::JobOptionBlob, each.blob);
    host.SetBytes(param::JobOptionImage, each.imageBefore);
    // Cleared because the data of the previous case would otherwise look like a result of this
    // one.
    host.SetBytes(param::JobOptionData, {});
    StartAndEnd(host, kPage);
    EXPECT_EQ(host.GetBytes(param::JobOptionImage), each.image);
    EXPECT_EQ(host.GetBytes(param::JobOptionData), each.data);
  }

  // A head or a tail has the last word.
  host.SetBytes(param::JobOptionTail, {'t'});
  // The blob of the last case is still set and would give 'a'. The tail replaces that: the data is
  // the head's length in four little-endian bytes, then the head, then the tail, here with an
  // empty head.
  StartAndEnd(host, kPage);
  EXPECT_THAT(host.GetBytes(param::JobOptionData), ElementsAre(0, 0, 0, 0, 't'));
  host.SetBytes(param::JobOptionHead, {'h', 'i'});
  // The tail stays set from before, so the length is 2 and 't' follows "hi".
  StartAndEnd(host, kPage);
  EXPECT_THAT(host.GetBytes(param::JobOptionData), ElementsAre(2, 0, 0, 0, 'h', 'i', 't'));
}

// What counts is which inks a page can really reach: the conversion's output inks, limited for
// ink-direct data to the inks that the image carries. White-only data sent to all inks is thus a
// white page, and in the last case the cyan image adds nothing, since its conversion puts out
// white only.
TEST(PageSetUp, ClassifiesThePageByItsSpecialInks) {
  // 77 is none of the three classes, so a parameter that was not written can be told from one that
  // was.
  constexpr int32_t kColor = 0, kWhite = 1, kBoth = 2, kUntouched = 77;
  const Image rgb = TestImage(TAVO_DATA_RGB, 8, 2);
  const auto inks = [](const Ints& codes) { return TestImage(TAVO_DATA_INK_DIRECT, 8, 2, 1, codes); };
  const std::pair<Page, int32_t> cases[] = {
      {{{rgb}, {{0, {TAVO_CODE_INKSET_ALL}}}}, kBoth},
      {{{rgb}, {{0, {ink::kCyan}}}}, kColor},
      {{{rgb}, {{0, {TAVO_INK_WHITE}}}}, kWhite},
      {{{rgb}, {{0, {TAVO_INK_EXTRA}}}}, kBoth},  // for neither
      {{{inks({TAVO_INK_WHITE})}, {{0, {TAVO_CODE_INKSET_ALL}}}}, kWhite},
      {{{inks({ink::kCyan})}, {{0, {TAVO_CODE_INKSET_ALL}}}}, kColor},
      {{{inks({ink::kCyan}), inks({TAVO_INK_WHITE})}, {{0, {TAVO_INK_WHITE}}, {1, {TAVO_INK_WHITE}}}}, kWhite},
  };
  // The set needs colors, white and the extra ink, or TAVO_CODE_INKSET_ALL could not give kBoth.
  TestHost host({.inks = {ink::kCyan, ink::kBlack, TAVO_INK_WHITE, TAVO_INK_EXTRA}});
  host.Check(host.StartJob());
  for (const int32_t classSwitch : {0, -1}) {
    host.Set(param::SpecialInkClassSwitch, classSwitch);
    for (int i = 0; const auto& [page, inkClass] : cases) {
      host.Set(param::SpecialInkClass, kUntouched);
      StartAndEnd(host, page);
      // With the switch at 0 the parameter must keep its 77, whatever the page holds.
      EXPECT_EQ(host.Get(param::SpecialInkClass), classSwitch < 0 ? inkClass : kUntouched) << "case " << i;
      ++i;
    }
  }
}

}  // namespace
}  // namespace tavo::test

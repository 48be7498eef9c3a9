// What TAVO_StartPage says about a bad page, or about a print mode that cannot take any.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <numeric>

#include "tests/system/harness.h"

namespace tavo::test {
namespace {

constexpr TAVO_RESULT kRange = TAVO_ERR_PARAM_OUTRANGE;
constexpr TAVO_RESULT kUnsupported = TAVO_ERR_PARAM_NOT_SUPPORT;

// Lists for the spoilt records to point to.
template <int32_t... kValues>
constexpr int32_t kList[] = {kValues...};

// One way to break a good set of records, and the answer it must get. The spoiler is a plain
// function pointer, so its lambda captures nothing and works with its argument, constants and
// objects of static lifetime such as kList. The text is compared whole, with its spaces and line
// break.
struct Fault {
  void (*spoil)(PageRecords& page);
  TAVO_RESULT result;
  const char* text;
};
// Takes any number of arguments because the commas in kList<201, 17> and between two assignments
// would split a single one. Joined expressions run from left to right, so a row can push a record
// back and then spoil it as p.images[1].
#define SPOIL(...) [](PageRecords& p) { __VA_ARGS__; }

Ints InksFrom(int32_t first, int32_t count) {
  Ints inks(count);
  std::iota(inks.begin(), inks.end(), first);
  return inks;
}

// Has a record of every kind.
Page FullPage() {
  // The rows below rely on this order: image 0 carries the colour and image 1 the conversion
  // channel, equal in size and resolution; conversion 1 has two custom parameters; the one group
  // uses both conversions; the one conversion channel pairs conversions 0 and 1 with the values 0
  // and 255.
  return {.images = {TestImage(TAVO_DATA_RGB, 16, 8), TestImage(TAVO_DATA_MONO, 16, 8, 1, {TAVO_CODE_CCC})},
          .conversions = {{}, {.custom = {{public_id::DensityUnits, {512}}, {public_id::ColorDensityPercent, {50}}}}},
          .groups = {{{TAVO_CODE_INKSET_ALL}, {0, 1}}},
          .conversionChannels = {{1, {0, 1}, {0, 255}}},
          .paperId = sample::paper::kCustom,
          .paperWidth = 1000,
          .paperHeight = 1000};
}

Page PageOf(std::vector<Image> images) { return {std::move(images)}; }

// The unspoilt page must pass, also after all the failures.
void ExpectRefusals(const HostOptions& options, const Page& page, std::initializer_list<Fault> faults) {
  // One host and one job serve the whole list, so a refusal that left something behind in the
  // engine could show in a later row.
  TestHost host(options);
  host.Check(host.StartJob());
  for (const Fault& fault : faults) {
    // Built anew for each fault, so that rows do not add up. The page itself stays whole: a row
    // changes numbers and pointers in the records, not the lists in the page that they lead to.
    PageRecords records(page);
    fault.spoil(records);
    const TAVO_RESULT result = host.StartPage(records);
    EXPECT_EQ(host.OutcomeOf(result), (Outcome{fault.result, fault.text}));
    // A fault that slips through leaves a page open; it is closed here so that the rows after it
    // are still judged on their own.
    if (result == TAVO_OK) host.EndPage(TAVO_PAGE_ABORT);
  }
  EXPECT_EQ(host.OutcomeOf(host.StartPage(page)), Outcome{});
  host.EndPage(TAVO_PAGE_ABORT);
}

// Each call has its own host, so a changed print mode cannot reach the next case.
Outcome StartPageWith(const HostOptions& options, const Page& page) {
  TestHost host(options);
  host.Check(host.StartJob());
  const Outcome outcome = host.OutcomeOf(host.StartPage(page));
  host.EndPage(TAVO_PAGE_ABORT);
  return outcome;
}

using Change = std::function<void(Printer&)>;

// The parameter holds these values and no others.
Change Holding(int32_t id, const Ints& values) {
  // Copies id and values, because the change runs after this function has returned. With an empty
  // list the parameter stays but holds nothing, which is not the same as removing it.
  return [=](Printer& printer) {
    printer.Unset(id);
    printer.Set(id, values);
  };
}

Change Without(int32_t id) {
  return [=](Printer& printer) { printer.Remove(id); };
}

// clang-format off
TEST(PageDescription, BadImages) {
  // The rows come in three blocks: the number of images and each one alone, the images against
  // each other, and the channel codes against the data type. The image vector may be cleared or
  // grown, since no other record points into it. Filling it up to four with copies of image 1
  // makes three conversion channel images, one over the limit of 2. A row that only raises
  // data_ch_num leaves the code list at one entry, so it relies on the count being refused before
  // the codes are read.
  ExpectRefusals({}, FullPage(), {
      {SPOIL(p.images.clear()), kRange, "image_info_num(0) >= 1\n"},
      {SPOIL(p.images.resize(11)), kRange, "image_info_num (11) > support_image_index_max (10)\n"},
      {SPOIL(p.images[1].p_data_ch_code = nullptr), kUnsupported, "IMAGE_INFO[1].p_data_ch_code = ZT_NULL\n"},
      {SPOIL(p.images[1].data_ch_num = 2, p.images[1].p_data_ch_code = kList<201, 17>), kUnsupported,
       "IMAGE_INFO[1].data_ch_num of color_convert_channel_info > 1\n"},
      {SPOIL(p.images.erase(p.images.begin())), kUnsupported, "(not support)image_info_num = 1, ccc only\n"},
      {SPOIL(p.images.resize(4, IMAGE_INFO(p.images[1]))), kRange, "ccc_num (3) > 2\n"},
      {SPOIL(p.images[0].data_ch_num = 21), kRange,
       "IMAGE_INFO[0] data_ch_num (21) > TAVO_INK_NUM_MAX  (need rebuild)\n"},
      {SPOIL(p.images[0].data_ch_num = -1), kRange, "IMAGE_INFO[0] data_ch_num (-1) < 1 \n"},
      {SPOIL(p.images[0].p_data_ch_code = kList<299>), kUnsupported,
       "IMAGE_INFO[0] p_data_ch_code (Not found support value)\n"},
      {SPOIL(p.images[0].data_ch_num = 3, p.images[0].p_data_ch_code = kList<201, 202, 202>), kUnsupported,
       "IMAGE_INFO[0] p_data_ch_code (202). The same value is set.\n"},
      {SPOIL(p.images[1].image_res_x = 0), kRange, "IMAGE_INFO[1] image_res_x (0) <= 0\n"},
      {SPOIL(p.images[0].image_res_y = -600), kRange, "IMAGE_INFO[0] image_res_y (-600) <= 0\n"},
      {SPOIL(p.images[0].image_size_x = 0), kRange, "IMAGE_INFO[0] image_size_x (0) <= 0\n"},
      {SPOIL(p.images[1].image_size_y = -8), kRange, "IMAGE_INFO[1] image_size_y (-8) <= 0\n"},
      {SPOIL(p.images[0].bytes_for_next_pixel = 0), kRange, "IMAGE_INFO[0] bytes_for_next_pixel (0)\n"},
      {SPOIL(p.images[0].bytes_for_next_pixel = -1), kRange, "IMAGE_INFO[0] bytes_for_next_pixel (-1) < 0\n"},
      {SPOIL(p.images[0].image_res_y = 200), kRange, "Resolution of IMAGE_INFO[0] (600x200) is not supported\n"},
      {SPOIL(p.images[1].data_type = 9), kUnsupported, "IMAGE_INFO[1] data_type (Not found support value)\n"},

      {SPOIL(p.images[1].image_res_x = 300), kRange,
       "IMAGE_INFO[0].image_res_x  (600) != IMAGE_INFO[1].image_res_x (300)\n"},
      {SPOIL(p.images[1].image_res_y = 300), kRange,
       "IMAGE_INFO[0].image_res_y  (600) != IMAGE_INFO[1].image_res_y (300)\n"},
      {SPOIL(p.images[1].image_size_x = 17), kRange,
       "IMAGE_INFO[0].image_size_x (16) != IMAGE_INFO[1].image_size_x (17)\n"},
      {SPOIL(p.images[1].image_size_y = 9), kRange,
       "IMAGE_INFO[0].image_size_y (8) != IMAGE_INFO[1].image_size_y (9)\n"},

      {SPOIL(p.images[0].p_data_ch_code = kList<51>), kUnsupported,
       "(Not support) RGB IMAGE_INFO[0] data_ch_num (1), p_data_ch_code (51)\n"},
      {SPOIL(p.images[0].data_type = TAVO_DATA_CMYK_16), kUnsupported,
       "(Not support) CMYK IMAGE_INFO[0] data_ch_num (1), p_data_ch_code (50)\n"},
      {SPOIL(p.images[0].data_type = TAVO_DATA_INK_DIRECT), kUnsupported,
       "(Not support)InkDirect IMAGE_INFO[0] p_data_ch_code (50)\n"},
      {SPOIL(p.images[1].data_type = TAVO_DATA_MONO_16), kUnsupported,
       "(Not support)Mono16 IMAGE_INFO[1] data_ch_code (17) <- Group Parameter)\n"},
      {SPOIL(p.images[1].data_ch_num = 2, p.images[1].p_data_ch_code = kList<201, 202>), kUnsupported,
       "(Not support)Mono IMAGE_INFO[1] data_ch_num (2) = 1\n"},
      {SPOIL(p.images[0].data_type = TAVO_DATA_MONO), kUnsupported,
       "(Not support)Mono IMAGE_INFO[0] data_ch_code (50) <- Group Parameter)\n"},
  });
}

TEST(PageDescription, BadHalftonedImages) {
  // Two bits per dot make bytes_for_next_pixel -2, the value that some of the rows replace.
  const Page page = PageOf({HalftonedImage(2, 16, 8)});
  ExpectRefusals({}, page, {
      {SPOIL(p.images.push_back({600, 600, 16, 8, TAVO_DATA_RGB})), kUnsupported,
       "IMAGE_INFO[i] data_type is not TAVO_HALFTONE_DIRECT\n"},
      {SPOIL(p.images[0].bytes_for_next_pixel = -1), kRange,
       "IMAGE_INFO[0] bytes_for_next_pixel(-1) != TAVO_HALFTONE_2BIT_PER_PIXEL\n"},
      {SPOIL(p.images[0].image_res_y = 300), kRange, "Resolution of IMAGE_INFO[0] (600x300) is not supported\n"},
      {SPOIL(p.images.push_back(p.images[0]), p.images[1].bytes_for_next_pixel = -3), kRange,
       "IMAGE_INFO[1] bytes_for_next_pixel (-3) < TAVO_HALFTONE_2BIT_PER_PIXEL\n"},
      {SPOIL(p.images.push_back(p.images[0]), p.images[1].image_res_x = 300), kRange,
       "Resolution of IMAGE_INFO[1] (300x600) is not supported\n"},
  });
  // Here the page is sound and the print mode differs: it wants one bit per dot where the page has
  // two.
  EXPECT_EQ(StartPageWith({.mode = mode::kOneBit}, page),
            (Outcome{kRange, "IMAGE_INFO[0] bytes_for_next_pixel(-2) != TAVO_HALFTONE_1BIT_PER_PIXEL\n"}));
  EXPECT_EQ(StartPageWith({.spoolType = TAVO_SPOOL_INK_PLANES}, page), (Outcome{kUnsupported, ""}));
}

TEST(PageDescription, BadImagesOfTheExtraDataTypes) {
  const auto change = [](Printer& printer) {
    // The type is announced, yet the last row expects even a well-formed record of it to be
    // refused.
    printer.Set(param::ExtraDataTypes, TAVO_DATA_PRINT_RESOLUTION);
    printer.Set(param::SupportedChannelCounts, 1);
  };
  // At 300 dpi, 16 pixels are 32 dots wide.
  static constexpr IMAGE_INFO kExtra = {600, 300, 32, 8, TAVO_DATA_PRINT_RESOLUTION, 1, kList<204>, 1};
  // Only across does the extra image follow the print resolution; down the page it keeps the first
  // image's 300 dpi and 8 lines. kExtra is static because push_back and insert take it by
  // reference, which a lambda without captures allows only for objects of static lifetime.
  ExpectRefusals({.change = change}, PageOf({TestImage(TAVO_DATA_RGB, 16, 8).At(300)}), {
      {SPOIL(p.images.insert(p.images.begin(), kExtra)), kUnsupported, "IMAGE_INFO[1] data_type ( order error )\n"},
      {SPOIL(p.images[0].data_ch_num = 2, p.images[0].p_data_ch_code = kList<201, 202>), kUnsupported,
       "IMAGE_INFO[0] data_ch_num (Not found support value)\n"},
      {SPOIL(p.images.push_back(kExtra), p.images[1].image_res_x = 300), kRange,
       "ZTIDS32_PRT_RES_X value (600) != IMAGE_INFO[1].image_res_x (300)\n"},
      {SPOIL(p.images.push_back(kExtra), p.images[1].image_res_y = 600), kRange,
       "IMAGE_INFO[0].image_res_y (300) != IMAGE_INFO[1].image_res_y (600)\n"},
      {SPOIL(p.images.push_back(kExtra), p.images[1].image_size_x = 16), kRange,
       "output image_size_x of IMAGE_INFO[0] (32) != IMAGE_INFO[1].image_size_x (16)\n"},
      {SPOIL(p.images.push_back(kExtra)), kUnsupported, "IMAGE_INFO[1] data_type (7) (Unkown)\n"},
  });
}

TEST(PageDescription, BadConversions) {
  // 150 is listed and 202 is not, so these two codes fail at different checks, each with its own
  // text.
  const auto change = [](Printer& printer) { printer.Set(param::SupportedInkCodes, {100, 201, 150}); };
  // Image index 9 breaks the supported maximum of 8, while 2 breaks only the number of images on
  // this page. The record of conversion 1 points to the entries of customParams[1], so a change
  // made there reaches the engine. In the last row entry 0 has a bad id and entry 1 a bad count;
  // the count is reported, so the counts of both entries are checked before the ids.
  ExpectRefusals({.change = change}, FullPage(), {
      {SPOIL(p.conversions.resize(11)), kRange, "conv_info_num (11) < support_conv_index_max(10)\n"},
      {SPOIL(p.conversions.clear()), kRange, "conv_info_num (0) < 1\n"},
      {SPOIL(p.conversions[1].image_index = -1), kRange, "CONV_INFO image_index (-1) < 0\n"},
      {SPOIL(p.conversions[1].image_index = 9), kRange, "CONV_INFO image_index (9) > support image index max (8)\n"},
      {SPOIL(p.conversions[1].image_index = 2), kRange, "CONV_INFO image_index (2) => image_info_num(2)\n"},
      {SPOIL(p.conversions[1].out_ink_num = 0), kRange, "CONV_INFO out_ink_num (0)  (not support)\n"},
      {SPOIL(p.conversions[1].out_ink_num = 5), kRange, "CONV_INFO out_ink_num (5)  (not support)\n"},
      {SPOIL(p.conversions[1].p_out_ink_code = nullptr), kUnsupported, "CONV_INFO[1] out_ink_code == NULL\n"},
      {SPOIL(p.conversions[1].p_out_ink_code = kList<202>), kRange, "CONV_INFO[1] out_ink_code (202)\n"},
      {SPOIL(p.conversions[1].p_out_ink_code = kList<150>), kRange, "p_out_ink_code (150)   (not support)\n"},
      {SPOIL(p.conversions[1].color_reproduction = 3), kRange,
       "CONV_INFO[1] color_reproduction (3) is not supported by current PMI.\n"},

      {SPOIL(p.conversions[1].custom_param_num = -1), kRange, "CONV_INFO[1] custom_pram_num < 0]\n"},
      {SPOIL(p.conversions[1].p_custom_param = nullptr), kUnsupported, "CONV_INFO[1] p_custom_param = NULL\n"},
      {SPOIL(p.customParams[1][0].num = 0), kRange, "CONV_INFO[1] p_custom_param[0].num <= 0\n"},
      {SPOIL(p.customParams[1][0].the_value = nullptr), kUnsupported,
       "CONV_INFO[1] p_custom_param[0].the_value = NULL\n"},
      {SPOIL(p.customParams[1][0].id = 9999), kRange, "CONV_INFO[1] p_custom_param[0].param_id is not supported \n"},
      {SPOIL(p.customParams[1][1].the_value = kList<201>), kRange, "CONV_INFO[1] p_custom_param[1] is invalid \n"},
      // Of two faults, the one that breaks the earlier rule is reported.
      {SPOIL(p.customParams[1][0].id = 9999, p.customParams[1][1].num = 0), kRange,
       "CONV_INFO[1] p_custom_param[1].num <= 0\n"},
  });
}

TEST(PageDescription, BadPaperGroupsAndConversionChannels) {
  const auto change = [](Printer& printer) {
    // Any paper id is allowed, so the list of ids plays no part in the refusal of -1.
    printer.Definition(param::PaperSizeId).values = pmi::AnyValue();
    // With a limit of 2, the counts 4, 3 and 2 each break another rule: the engine's own size,
    // this limit, and the head split number of 1.
    printer.Set(param::OutGroupMax, 2);
  };
  // The counts are changed in base, not by resizing the vectors, because base keeps the pointers
  // and counts taken when the records were built. The lists stay as short as they were, so a count
  // set too high has to be refused before the entries are read. Conversion index 10 breaks the
  // general limit, which ends at 9, and index 2 the page's own two conversions.
  ExpectRefusals({.change = change}, FullPage(), {
      {SPOIL(p.base.paper_size_id = -1), kRange, "BASE_INFO paper_size_id (-1) < 0]\n"},
      {SPOIL(p.base.paper_size_x = 0), kRange, "BASE_INFO paper_size_x(0) < 1\n"},
      {SPOIL(p.base.paper_size_y = 0), kRange, "BASE_INFO paper_size_y(0) < 1\n"},
      {SPOIL(p.base.out_group_info_num = -1), kRange, "out_group_info_num (-1) < 0\n"},
      {SPOIL(p.base.out_group_info_num = 4), kRange,
       "out_group_info_num (4) > max out_group_info num (need rebuild)\n"},
      {SPOIL(p.base.out_group_info_num = 3), kRange, "out_group_info_num (3) < 2\n"},
      {SPOIL(p.base.out_group_info_num = 2), kRange, "OUTGROUP num(2) != head split num(1)\n"},
      {SPOIL(p.base.p_out_group_info = nullptr), kUnsupported, "BASE_INFO out_group_info_num(1) = ZT_NULL\n"},

      {SPOIL(p.groups[0].out_ink_num = -1), kRange, "OUTGROUP[0].out_ink_num (-1) < 0\n"},
      {SPOIL(p.groups[0].out_ink_num = 21), TAVO_ERR_PARAM, "OUTGROUP[0].out_ink_num (21) > 20 (need rebuild)\n"},
      {SPOIL(p.groups[0].out_ink_num = 5), kRange, "OUTGROUP[0] out_ink_num (5) > ALL inkset num (4)\n"},
      {SPOIL(p.groups[0].p_out_ink_code = nullptr), kUnsupported, "OUTGROUP[0] p_out_ink_code = ZT_NULL\n"},
      {SPOIL(p.groups[0].p_out_ink_code = kList<299>), kRange,
       "OUTGROUP[0] out_ink_code (299) (Not found support value)\n"},
      {SPOIL(p.groups[0].use_conv_num = 0), kRange, "OUTGROUP[0] use_conv_num (0) < 1\n"},
      {SPOIL(p.groups[0].use_conv_num = 11), kRange, "OUTGROUP[0] use_conv_num (11) > 10 (need rebuild)\n"},
      {SPOIL(p.groups[0].p_use_conv_index = nullptr), kUnsupported, "OUTGROUP[0] p_use_conv_index = ZT_NULL\n"},
      {SPOIL(p.groups[0].p_use_conv_index = kList<0, -1>), kRange, "OUTGROUP[0] p_use_conv_index[1] (-1) < 0\n"},
      {SPOIL(p.groups[0].p_use_conv_index = kList<0, 2>), kRange,
       "OUTGROUP[0].use_conv_index[1] (2) => conv_info num (2)\n"},

      {SPOIL(p.base.color_conv_ch_info_num = 3), kRange, "ccc_info_num (3) > support CCC max(2)\n"},
      {SPOIL(p.base.color_conv_ch_info_num = -1), kRange, "CCC num (-1) < 0\n"},
      {SPOIL(p.base.p_color_conv_ch_info = nullptr), kUnsupported, "CCC num (1) = ZT_NULL\n"},
      {SPOIL(p.conversionChannels[0].image_index = -1), kRange,
       "CCC[0] image_index (-1) is not include ccc data. ccc file index is (1)\n"},
      {SPOIL(p.conversionChannels[0].color_conv_index_value_num = 0), kRange,
       "CCC[0] color_conv_index_value_num (0) < 1\n"},
      {SPOIL(p.conversionChannels[0].color_conv_index_value_num = 11), kRange,
       "CCC[0] color_conv_index_value_num (11) < support conv index max(10)\n"},
      {SPOIL(p.conversionChannels[0].p_conv_info_index = nullptr), kUnsupported,
       "CCC[0]  p_conv_info_index = ZT_NULL\n"},
      {SPOIL(p.conversionChannels[0].p_color_conv_ch_value = nullptr), kUnsupported,
       "CCC[0] p_color_conv_ch_value = ZT_NULL\n"},
      {SPOIL(p.conversionChannels[0].p_conv_info_index = kList<0, -1>), kRange,
       "CCC[0]  p_conv_info_index[1] (-1) < 0\n"},
      {SPOIL(p.conversionChannels[0].p_conv_info_index = kList<0, 10>), kRange,
       "CCC[0] p_color_conv_ch_info p_conv_info_index[1] (10) < support conv_index_max(10)\n"},
      // The page has only two conversions.
      {SPOIL(p.conversionChannels[0].p_conv_info_index = kList<0, 2>), kRange,
       "CCC[0] p_color_conv_ch_info p_conv_info_index[1] (2) >= conv_info_num(2)\n"},
      {SPOIL(p.conversionChannels[0].p_color_conv_ch_value = kList<0, -1>), kRange,
       "CCC[0] p_color_conv_ch_value < 0\n"},
      {SPOIL(p.conversionChannels[0].p_color_conv_ch_value = kList<0, 256>), kRange,
       "CCC[0] p_color_conv_ch_value > 255\n"},
  });
}

TEST(PageDescription, GroupsNeedNotMatchTheHeadWhereNoHeadIsAddressed) {
  // Two groups, each with two of the inks. The test above refuses that number under the default
  // spool type, as the head split number is 1.
  const Page split{.images = {TestImage(TAVO_DATA_RGB, 16, 8)}, .groups = {{{201, 202}, {0}}, {{203, 204}, {0}}}};
  const auto change = [](Printer& printer) {
    printer.Set(param::OutGroupMax, 2);
    printer.Set(param::SpoolTypeList, {2, 3, 7, 8});
  };
  for (const int32_t type : Ints{TAVO_SPOOL_INK_PLANES, TAVO_SPOOL_DOT_PLANES, TAVO_SPOOL_FIXED_LINES, 8}) {
    EXPECT_EQ(StartPageWith({.spoolType = type, .change = change}, split), Outcome{}) << type;
  }
}

TEST(PageDescription, NoCountExceedsTheSlotsWhateverThePrintModeAnnounces) {
  const auto change = [](Printer& printer) {
    for (const int32_t limit : {param::ImageMax, param::ConvMax, param::CccMax}) {
      // Limits this high leave only the engine's own bounds to stop a count, ten slots in each of
      // the three cases.
      printer.Set(limit, std::numeric_limits<int32_t>::max());
    }
    // These 17 inks, 300 to 316, join the four of the full set in the rows below: 21, one over the
    // limit of 20.
    printer.Set(param::InkSetTintedWhite, InksFrom(300, 17));
  };
  // The conversion channel count goes up in base alone, so it has to be refused before a second
  // record is read. The last row gives both images the same height, as a difference between them
  // is a fault of its own; the height is 47 below the largest 32-bit integer, so little can be
  // added to it without overflow.
  ExpectRefusals({.change = change}, FullPage(), {
      {SPOIL(p.images.resize(11)), kRange, "image_info_num (11) > support_image_index_max (10)\n"},
      {SPOIL(p.conversions.resize(11)), kRange, "conv_info_num (11) < support_conv_index_max(10)\n"},
      {SPOIL(p.base.color_conv_ch_info_num = 11), kRange, "CCC num (11) < 10 (need rebuild)\n"},
      // The sets come to 21 inks; the text gives the image's own count.
      {SPOIL(p.images[0] = {600, 600, 16, 8, TAVO_DATA_INK_DIRECT, 2, kList<100, 102>, 21}), kUnsupported,
       "(Not support)InkDirect IMAGE_INFO[0] data_ch_num (2)\n"},
      {SPOIL(p.groups[0].out_ink_num = 2, p.groups[0].p_out_ink_code = kList<100, 102>), kRange,
       "p_out_ink_code names more than 20 inks\n"},
      {SPOIL(p.images[0].image_size_y = p.images[1].image_size_y = 2147483600), kRange,
       "IMAGE_INFO[0] (16x2147483600) is too large for any paper\n"},
  });
}

TEST(PageDescription, UnusablePrintModes) {
  constexpr TAVO_RESULT kUnknown = TAVO_ERR_UNKNOWN;
  // Each case breaks the print mode and leaves the page alone. An empty and an absent parameter
  // are separate cases: for PrintResX the text is the same but the result differs, kUnknown when
  // empty and kRange when absent.
  const struct {
    Change change;
    Outcome outcome;
  } cases[] = {
      {Holding(param::InkSetAll, {-1}), {TAVO_ERR_NO_VALUE, "GetValue(INKSET_ALL) inkcode_num = 0\n"}},
      {Holding(param::InkSetColor, InksFrom(201, 21)), {TAVO_ERR_NO_VALUE, "GetValue(INKSET_COLOR) inkcode_num = 0\n"}},
      {Holding(param::InkSetTintedWhite, InksFrom(201, 21)),
       {TAVO_ERR_PARAM, "GetValue(INKSET_TINTED_WHITE) inkcode_num (21) > TAVO_INK_NUM_MAX (need rebuild)\n"}},
      {Holding(param::SourceInkSetAll, {}), {TAVO_ERR_NO_VALUE, "GetValue(INKSET_ALL(src)) inkcode_num = 0\n"}},
      {Holding(param::SourceInkSetColor, {}), {TAVO_ERR_NO_VALUE, "GetValue(INKSET_COLOR(src)) inkcode_num = 0\n"}},
      {Holding(param::OutGroupMax, {0}), {kRange, "GetValue(out_group_info_max num) (0) < 1\n"}},
      {Without(param::OutGroupMax), {kRange, "GetValue(out_group_info_max num) can't get\n"}},
      {Holding(param::SupportedInkCodes, {}), {kRange, "GetValue(support_ink_code num) (0) < 1\n"}},
      {Without(param::SupportedInkCodes), {kRange, "GetValue(support_ink_code num) can't get\n"}},
      {Holding(param::ImageMax, {2, 2}), {TAVO_ERR_BUFFER, "GetValue(support_image_info_max num) can't get\n"}},
      {Holding(param::ImageMax, {}), {kRange, "GetValue(support_image_info_max) (0) < 1\n"}},
      {Holding(param::CccMax, {-1}), {kRange, "GetValue(support_color_convert_channel_info_max) (-1) < 0\n"}},
      {Without(param::CccMax), {kRange, "GetValue(support_color_convert_channel_info_max num) can't get\n"}},
      {Holding(param::ConvMax, {0}), {kRange, "GetValue(support_conv_info_max) (0) < 1\n"}},
      {Holding(param::AreaMax, {0}), {kRange, "GetValue(support_area_info_max) (0) < 1\n"}},
      {Holding(param::SupportedDataTypes, {}), {kRange, "GetValue(support_input_data_type num) (0) < 1\n"}},
      {Holding(param::SupportedChannelCounts, {}), {kRange, "GetValue(support_input_data_ch num) (0) < 1\n"}},
      {Holding(param::SupportedChannelCodes, {}), {kRange, "GetValue(support_input_data_ch) (0) < 1\n"}},
      {Holding(param::InkAmountMode, {}), {kUnknown, "GetValue(ZTIDS32_J_INKAMOUNT_CALC_MODE) can't get.\n"}},
      {[](Printer& printer) {
         // With mode 2 the engine asks for the skip value, which the next line empties.
         printer.Set(param::InkAmountMode, 2);
         Holding(param::InkAmountSkipPixels, {})(printer);
       },
       {kUnknown, "GetValue(ZTIDS32_J_INKAMOUNT_SKIP_PIXEL) can't get.\n"}},
      {Holding(param::BitsPerColor, {}), {kUnknown, "Can't get IDS32_H_PRT_BIT_P_COLOR value\n"}},
      {Holding(param::HalftoneResY, {}), {kUnknown, "Can't get ZTIDS32_PRT_RES_y value\n"}},
      {Holding(param::PrintResX, {}), {kUnknown, "Can't get ZTIDS32_PRT_RES_X value\n"}},
      {Without(param::PrintResX), {kRange, "Can't get ZTIDS32_PRT_RES_X value\n"}},
      // The paper cannot be sized.
      {[](Printer& printer) {
         // The definition is opened first, so that zero counts as a permitted value when it is
         // set.
         printer.Definition(param::PaperResX).values = pmi::AnyValue();
         printer.Set(param::PaperResX, 0);
       },
       {kUnknown, ""}},
      {Without(param::PaperResY), {kUnknown, ""}},
  };
  // clang-format on
  // Its paper size takes no rule.
  const Page page{
      .images = {HalftonedImage(2, 16, 8)}, .paperId = sample::paper::kCustom, .paperWidth = 1000, .paperHeight = 1000};
  for (const auto& each : cases) EXPECT_EQ(StartPageWith({.change = each.change}, page), each.outcome);

  // The ink set keeps its values here but is marked internal, which brings another result and text
  // than a set without inks.
  const auto hideInks = [](Printer& printer) { printer.Definition(param::InkSetColor).access = pmi::kInternal; };
  EXPECT_EQ(StartPageWith({.change = hideInks}, page), (Outcome{kRange, "GetValue(INKSET_COLOR) inkcode can't get\n"}));
}

TEST(PageDescription, PaperGrowsToHoldTheImageAndItsMargins) {
  // This spool type sends nothing more for an aborted page.
  TestHost host({.spoolType = TAVO_SPOOL_FIXED_LINES, .change = [](Printer& printer) {
                   printer.Set(param::PaperResX, 500);
                   printer.Set(param::MarginLeft, 10);
                   // An unset right margin still takes up room: 71 in the sum below.
                   printer.Unset(param::MarginRight);
                 }});
  Page page = FullPage();
  // Too narrow for the image, so the width has to grow; the height of 1000 has room to spare.
  page.paperWidth = 1;
  // Built after the width is changed, because base copies the paper size.
  PageRecords records(page);
  host.Check(host.StartJob());
  host.Check(host.StartPage(records));
  // With 500 paper units and 600 pixels to the inch, 16 * 500 / 600 is 13.3, rounded up to 14 so
  // that no pixel is cut; with the margins of 10 and 71 the width is 95.
  EXPECT_EQ(host.Get(param::PaperSizeX), 14 + 10 + 71);  // 16 pixels are 13.3 units
  // Paper is not cut down to the image: 8 lines and their margins fit in 1000, so the height
  // stays.
  EXPECT_EQ(host.Get(param::PaperSizeY), 1000);
  host.Check(host.EndPage(TAVO_PAGE_ABORT));

  // Its length times the resolution does not fit 32 bits.
  records.images[0].image_size_y = records.images[1].image_size_y = 4'000'000;
  // The same records start a second page. Both heights were changed, since images of unequal
  // height are refused. 4,000,000 * 600 is 2,400,000,000, above the 2,147,483,647 that a signed
  // 32-bit integer can hold.
  host.Check(host.StartPage(records));
  // The image's lines come through unscaled, and the margins above and below add 142, twice the 71
  // seen across.
  EXPECT_EQ(host.Get(param::PaperSizeY), 4'000'142);
  host.Check(host.EndPage(TAVO_PAGE_ABORT));
}

}  // namespace
}  // namespace tavo::test

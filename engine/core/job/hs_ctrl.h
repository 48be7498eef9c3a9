#pragma once

#include <tavo/types.h>

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/params/ink_list.h"
#include "engine/core/params/param_ids.h"
#include "engine/core/params/param_values.h"

namespace tavo {

class CPRTInfoSet;

// A page as it was handed in: nothing in it has been checked.
struct PageRecords {
  const BASE_INFO* base;
  int32_t imageCount;
  const IMAGE_INFO* images;
  int32_t convCount;
  const CONV_INFO* convs;
};

enum class GeometricMode { Off = 0, SingleLayer = 1, Stacked = 3, StackedAnyResolution = 4 };

inline std::span<const int32_t> ChannelsOf(const IMAGE_INFO& image) {
  return AsSpan(image.p_data_ch_code, image.data_ch_num);
}
inline std::span<const int32_t> InksOf(const CONV_INFO& conv) { return AsSpan(conv.p_out_ink_code, conv.out_ink_num); }
inline std::span<const int32_t> InksOf(const OUTGROUP& group) {
  return AsSpan(group.p_out_ink_code, group.out_ink_num);
}
inline std::span<const int32_t> ConvsOf(const OUTGROUP& group) {
  return AsSpan(group.p_use_conv_index, group.use_conv_num);
}

inline bool Has16BitSamples(const IMAGE_INFO& image) {
  return image.data_type >= TAVO_DATA_MONO_16 && image.data_type <= TAVO_DATA_RGB_16;
}
inline bool IsRgbOrCmyk(const IMAGE_INFO& image) {
  return image.data_type == TAVO_DATA_RGB || image.data_type == TAVO_DATA_RGB_16 || image.data_type == TAVO_DATA_CMYK ||
         image.data_type == TAVO_DATA_CMYK_16;
}

// In skip mode: how many of the pixels before a coordinate remain, when one of every `period` is kept.
inline int64_t KeptBefore(int64_t coordinate, int64_t period) {
  constexpr double kRoundUp = 0.9999;
  return static_cast<int64_t>(static_cast<double>(coordinate) / static_cast<double>(period) + kRoundUp);
}

// The job description holder: checks a page against the print mode, and keeps its own normalised copy for the rest of
// the page. The copies point into the holder, which therefore stays in place.
class HSCtrl : public MessageHolder {
 public:
  HSCtrl() { Reset(); }
  HSCtrl(const HSCtrl&) = delete;
  HSCtrl& operator=(const HSCtrl&) = delete;

  void SetParameterManager(CPRTInfoSet* parameters) { parameters_ = parameters; }
  Result SetSpoolType(int32_t type);
  // For a page that the engine converts to ink planes for its own use. Its spool type is 2, which the parameters are
  // not told. The planes are delivered whoever the printer's maker is, and make no dumps of dots.
  void MakeIntermediate();
  void SetGeometricMode(GeometricMode mode) { geometricMode_ = mode; }

  // On failure the reason is in Message().
  Result Validate(const PageRecords& page);
  void Reset();
  void ReleaseCustomParams();

  int32_t SpoolType() const { return spoolType_; }
  bool IsIntermediate() const { return intermediate_; }
  GeometricMode GetGeometricMode() const { return geometricMode_; }

  // ---- The page, after a successful Validate. None of its three lists is empty. ----

  const BASE_INFO& Base() const { return page_.base; }
  void SetPaperSize(int32_t width, int32_t height) {
    page_.base.paper_size_x = width;
    page_.base.paper_size_y = height;
  }
  std::span<const IMAGE_INFO> Images() const { return page_.images; }
  std::span<const CONV_INFO> Convs() const { return page_.convs; }
  std::span<const OUTGROUP> Groups() const { return page_.groups; }
  std::span<const CCC> Cccs() const {
    return AsSpan(page_.base.p_color_conv_ch_info, page_.base.color_conv_ch_info_num);
  }
  std::span<const int32_t> CccImages() const { return page_.cccImages; }
  // Whether the group prints the ink at that position of InkAll().
  bool GroupHasInk(int32_t group, int32_t inkPosition) const;
  bool ConvUsesTintedWhite(int32_t conv) const;
  bool IsHalftoneDirect() const { return page_.halftoneDirect; }
  // The bits in each dot of such a page's images.
  int32_t HalftonedBits() const { return page_.halftonedBits; }
  bool IsSupportedDataType(int32_t dataType) const;

  const InkList& InkAll() const { return inks_.all; }
  const InkList& InkColor() const { return inks_.color; }
  const InkList& InkTintedWhite() const { return inks_.tintedWhite; }
  const InkList& PmInkSet() const { return inks_.ofPrintMode; }
  const InkList& SrcInkAll() const { return inks_.sourceAll; }
  const InkList& SrcInkColor() const { return inks_.sourceColor; }

  // Pixels and lines left out after each one that is kept, to estimate ink quickly; 0 outside that mode.
  int32_t InkAmountSkip() const { return inkAmountSkip_; }
  // How many of those the bands still hold.
  int32_t BandSkip() const { return page_.skippedAlready ? 0 : inkAmountSkip_; }
  // The images will come in this size, with those pixels and lines left out already. Their dots still count for all.
  void ExpectSkippedImages(int32_t width, int32_t height);

  // ---- For an output mode that needs the page arranged its own way ----

  // Leaves one group, with these inks and every conversion, that prints whatever any group printed.
  void MergeGroups(const InkList& inks);
  void SetConvInks(int32_t conv, const InkList& inks);

 private:
  using ConvIndexList = BoundedList<int32_t, TAVO_CONV_NUM_MAX>;

  struct InkSets {
    InkList all;
    InkList color;
    InkList tintedWhite;
    InkList ofPrintMode;
    InkList sourceAll;
    InkList sourceColor;
  };

  // How many of each the print mode takes.
  struct Limits {
    int32_t groups = 0;
    int32_t images = 0;
    int32_t cccs = 0;
    int32_t convs = 0;
    int32_t areas = 0;
  };

  // What the records of each kind point to.
  struct ConvLists {
    InkList inks;
    bool usesTintedWhite = false;
    std::vector<TAVO_CUSTOM_PARAM> customParams;
    std::vector<ParamStorage> customValues;  // for each record; empty where it points to the host's values
  };
  struct GroupLists {
    InkList inks;
    ConvIndexList convs;
    std::bitset<TAVO_INK_NUM_MAX> hasInk;  // by position in the full ink set
  };

  struct PageCopy {
    BASE_INFO base{};
    BoundedList<IMAGE_INFO, TAVO_IMAGE_NUM_MAX> images;
    BoundedList<CONV_INFO, TAVO_CONV_NUM_MAX> convs;
    BoundedList<OUTGROUP, TAVO_OUTGROUP_NUM_MAX> groups;
    std::array<InkList, TAVO_IMAGE_NUM_MAX> channels;
    std::array<ConvLists, TAVO_CONV_NUM_MAX> convLists;
    std::array<GroupLists, TAVO_OUTGROUP_NUM_MAX> groupLists;
    BoundedList<int32_t, TAVO_IMAGE_NUM_MAX> cccImages;
    bool halftoneDirect = false;
    int32_t halftonedBits = 0;
    bool skippedAlready = false;
  };

  bool Supports(Param list, int32_t value) const;

  // print_mode_limits.cpp
  Result ReadInkSets();
  Result ReadInkSet(Param id, InkList& inks, const char* ifUnreadable, const char* ifEmpty);
  Result ReadTintedWhiteInks();
  Result ReadLimits();
  Result ReadLimit(Param id, int32_t& limit, const char* ifUnreadable);
  Result CheckInputLists();
  Result ReadInkAmountSkip();

  // image_checks.cpp
  Result CheckImages(const PageRecords& page);
  Result CheckHalftonedImages(std::span<const IMAGE_INFO> images);
  Result FindCccImages(std::span<const IMAGE_INFO> images);
  Result CheckChannels(int32_t i, const IMAGE_INFO& image);
  Result CheckGeometry(int32_t i, const IMAGE_INFO& image);
  Result CheckDataType(int32_t i, const IMAGE_INFO& image, bool& extraTypeSeen);
  Result CheckImagesAgree(std::span<const IMAGE_INFO> images);
  Result CheckSameSize(int32_t r, const IMAGE_INFO& reference, int32_t j, const IMAGE_INFO& image);
  Result CheckSizeAtPrintResolution(int32_t r, const IMAGE_INFO& reference, int32_t j, const IMAGE_INFO& image);
  bool IsResolutionSupported(const IMAGE_INFO& image) const;

  // conversion_checks.cpp
  Result CheckConvs(const PageRecords& page);
  Result CheckConv(int32_t i, const CONV_INFO& conv, int32_t imageCount);
  Result CheckCustomParams(int32_t i, const CONV_INFO& conv);

  // base_checks.cpp
  Result CheckBase(const BASE_INFO& base, int32_t convCount);
  Result CheckGroup(int32_t i, const OUTGROUP& group, int32_t convCount);
  Result CheckCccs(const BASE_INFO& base, int32_t convCount);
  Result CheckCccRecords(std::span<const CCC> cccs);
  Result CheckCccEntries(std::span<const CCC> cccs, int32_t convCount);

  // page_copies.cpp
  Result CopyImage(int32_t i, IMAGE_INFO image);
  Result ExpandChannels(int32_t i, const IMAGE_INFO& image, InkList& channels);
  Result ExpandInkChannels(int32_t i, const IMAGE_INFO& image, InkList& channels);
  Result CopyConv(int32_t i, const CONV_INFO& conv, const IMAGE_INFO& source);
  Result CopyBase(const BASE_INFO& base);
  Result EnlargePaper(const IMAGE_INFO& image);
  Result ResolveInkCodes(std::span<const int32_t> codes, InkList& inks);
  std::optional<std::span<const int32_t>> InksOfCode(const int32_t& code, bool ofSource) const;
  GroupLists& AddGroup(const InkList& inks, std::span<const int32_t> convs);

  // custom_params.cpp
  Result ConvertCustomParams(int32_t i);
  Result ConvertToDensityUnits(TAVO_CUSTOM_PARAM& record, ParamStorage& storage) const;

  CPRTInfoSet* parameters_ = nullptr;
  int32_t spoolType_ = 0;
  bool intermediate_ = false;
  GeometricMode geometricMode_ = GeometricMode::Off;
  int32_t inkAmountSkip_ = 0;
  InkSets inks_;
  Limits limits_;
  PageCopy page_;
};

}  // namespace tavo

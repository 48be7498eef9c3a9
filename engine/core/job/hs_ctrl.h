#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <span>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/params/ink_list.h"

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

// The job description holder: checks a page against the print mode, and keeps its own normalised copy for the rest of
// the page. The copies point into the holder, which therefore stays in place.
class HSCtrl : public MessageHolder {
 public:
  HSCtrl() = default;
  HSCtrl(const HSCtrl&) = delete;
  HSCtrl& operator=(const HSCtrl&) = delete;

  void SetParameterManager(CPRTInfoSet* parameters);
  Result SetSpoolType(int32_t type);
  void SetGeometricMode(GeometricMode mode);

  // On failure the reason is in Message().
  Result Validate(const PageRecords& page);
  void Reset();
  void ReleaseCustomParams();

  int32_t SpoolType() const;
  GeometricMode GetGeometricMode() const;

  // ---- The page, after a successful Validate. None of its three lists is empty. ----

  const BASE_INFO& Base() const;
  std::span<const IMAGE_INFO> Images() const;
  std::span<const CONV_INFO> Convs() const;
  std::span<const OUTGROUP> Groups() const;
  std::span<const CCC> Cccs() const;
  std::span<const int32_t> CccImages() const;
  // Whether the group prints the ink at that position of InkAll().
  bool GroupHasInk(int32_t group, int32_t inkPosition) const;
  bool ConvUsesTintedWhite(int32_t conv) const;
  bool IsHalftoneDirect() const;
  bool IsSupportedDataType(int32_t dataType) const;

  const InkList& InkAll() const;
  const InkList& InkColor() const;
  const InkList& InkTintedWhite() const;
  const InkList& PmInkSet() const;
  const InkList& SrcInkAll() const;
  const InkList& SrcInkColor() const;

  // Pixels and lines left out after each one that is kept, to estimate ink quickly; 0 outside that mode.
  int32_t InkAmountSkip() const;
  void ClearInkAmountSkip();

  // ---- For an output mode that needs the page arranged its own way ----

  // Leaves one group, with these inks and every conversion, that prints whatever any group printed.
  void MergeGroups(const InkList& inks);
  void SetConvInks(int32_t conv, const InkList& inks);
};

}  // namespace tavo

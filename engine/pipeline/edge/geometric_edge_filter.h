#pragma once

#include <tavo/types.h>

#include <cstdint>
#include <span>

#include "engine/core/job/hs_ctrl.h"
#include "engine/pipeline/edge/page_image.h"

namespace tavo {

// A resolution that the print mode does not give is 0.
struct EdgeResolutions {
  XY halftone;
  XY geometric;  // at which the filter works
  XY merge;      // of the merged image
};

// The numbers appear in the error log.
enum class FilterResult { Ok = 0, NoMemory = 1, BadEnlargement = 2, NoResolution = 3, NoThreads = 4 };

enum class FilterVariant { EdgeImage = 1, Merged = 2 };

// Makes a page's edge image, in which every inked area has shrunk by a pixel and has soft edges. It also describes the
// images that the job controller is to print in place of the host's; those records point into the filter.
class GeometricEdgeFilter {
 public:
  GeometricEdgeFilter() = default;
  GeometricEdgeFilter(const GeometricEdgeFilter&) = delete;
  GeometricEdgeFilter& operator=(const GeometricEdgeFilter&) = delete;

  void Configure(GeometricMode mode, XY imageResolution, const EdgeResolutions& resolutions);
  GeometricMode Mode() const { return mode_; }
  // How many pixels of the merged image there are to one at the geometric resolution.
  XY MergeFactors() const;
  // False when the merged image would have no cell of the checkerboard, and so be blank.
  bool CanMerge() const { return MergeFactors().AreBothAtLeast(2); }
  // How many pixels at the halftone resolution there are to one at the geometric resolution. Since the merged image
  // is described at the halftone resolution, its merge factors must be these.
  XY HalftoneFactors() const;

  // Both take the record of the collected page. The image settles how many records there are, so a conversion
  // that comes before it is refused.
  FilterResult SetGeometricImageInfo(const IMAGE_INFO& image);
  [[nodiscard]] bool SetGeometricConvertInfo(const CONV_INFO& conv);
  std::span<const IMAGE_INFO> GetGeometricImageInfo() const { return images_; }
  std::span<const CONV_INFO> GetGeometricConvertInfo() const { return convs_; }
  // How many pixels of those images there are to one of the collected page.
  XY ImageFactors() const;

  // A source below the geometric resolution is replaced by an enlarged one. The sigma must not be 0.
  FilterResult Process(PageImage& source, PageImage& result, int32_t blurSize, float sigma,
                       FilterVariant variant) const;

 private:
  static constexpr int32_t kMaxImages = 2;  // the page and its edge image

  FilterResult EnlargeSource(PageImage& source) const;

  GeometricMode mode_ = GeometricMode::Off;
  EdgeResolutions resolutions_;
  XY scale_ = {1, 1};
  BoundedList<IMAGE_INFO, kMaxImages> images_;
  BoundedList<CONV_INFO, kMaxImages> convs_;
  InkList channels_;
  InkList inks_;
};

}  // namespace tavo

#include "engine/pipeline/edge/geometric_edge_filter.h"

#include "engine/core/os/arithmetic.h"
#include "engine/pipeline/edge/blur.h"
#include "engine/pipeline/edge/pixel_steps.h"

namespace tavo {
namespace {

// 0 where there is nothing to divide by.
XY Ratio(XY fine, XY coarse) {
  return {Rescale(1, fine.x, coarse.x).value_or(0), Rescale(1, fine.y, coarse.y).value_or(0)};
}

FilterResult MakeEdgeImage(const PageImage& source, int32_t blurSize, float sigma, PageImage& edges) {
  const KernelShape shape = KernelShape::For(blurSize, source.Resolution());
  PageImage padded;
  if (!Erode(source, shape, padded)) return FilterResult::NoMemory;
  if (!edges.Init(source.Resolution(), source.Width(), source.Height(), source.Channels())) {
    return FilterResult::NoMemory;
  }
  const Result blurred = CatchAll([&] { return Blur(padded, shape, GaussianKernel(shape, sigma), edges); });
  if (blurred == TAVO_OK) return FilterResult::Ok;
  return blurred == TAVO_ERR_MEMORY ? FilterResult::NoMemory : FilterResult::NoThreads;
}

}  // namespace

void GeometricEdgeFilter::Configure(GeometricMode mode, XY imageResolution, const EdgeResolutions& resolutions) {
  mode_ = mode;
  if (mode == GeometricMode::Off) return;
  resolutions_ = resolutions;
  if (imageResolution.AreBothAtLeast(1) && resolutions.geometric.AreBothAtLeast(1)) {
    scale_ = Ratio(resolutions.geometric, imageResolution);
  }
}

XY GeometricEdgeFilter::MergeFactors() const { return Ratio(resolutions_.merge, resolutions_.geometric); }

XY GeometricEdgeFilter::HalftoneFactors() const { return Ratio(resolutions_.halftone, resolutions_.geometric); }

XY GeometricEdgeFilter::ImageFactors() const {
  if (mode_ != GeometricMode::SingleLayer) return {1, 1};
  const XY finer = HalftoneFactors();
  return {finer.x * scale_.x, finer.y * scale_.y};
}

FilterResult GeometricEdgeFilter::SetGeometricImageInfo(const IMAGE_INFO& image) {
  if (mode_ == GeometricMode::Off) return FilterResult::Ok;
  if (!resolutions_.halftone.AreBothAtLeast(1) || !resolutions_.geometric.AreBothAtLeast(1)) {
    return FilterResult::NoResolution;
  }
  const XY factors = ImageFactors();
  const int64_t width = int64_t{image.image_size_x} * factors.x;
  const int64_t height = int64_t{image.image_size_y} * factors.y;
  if (!ToInt32(width) || !ToInt32(height)) return FilterResult::NoMemory;

  channels_ = InkList(ChannelsOf(image));
  IMAGE_INFO record = image;
  record.image_res_x = resolutions_.halftone.x;
  record.image_res_y = resolutions_.halftone.y;
  record.image_size_x = static_cast<int32_t>(width);
  record.image_size_y = static_cast<int32_t>(height);
  record.p_data_ch_code = channels_.data();
  images_.Clear();
  images_.Add(record);
  if (mode_ == GeometricMode::Stacked) images_.Add(record);
  return FilterResult::Ok;
}

bool GeometricEdgeFilter::SetGeometricConvertInfo(const CONV_INFO& conv) {
  if (mode_ != GeometricMode::Off && images_.empty()) return false;
  inks_ = InkList(InksOf(conv));
  CONV_INFO record = conv;
  record.p_out_ink_code = inks_.data();
  convs_.Clear();
  for (record.image_index = 0; record.image_index < images_.Count(); ++record.image_index) convs_.Add(record);
  return true;
}

FilterResult GeometricEdgeFilter::Process(PageImage& source, PageImage& result, int32_t blurSize, float sigma,
                                          FilterVariant variant) const {
  if (variant == FilterVariant::Merged && !CanMerge()) return FilterResult::BadEnlargement;
  if (const FilterResult step = EnlargeSource(source); step != FilterResult::Ok) return step;
  PageImage edges;
  if (const FilterResult step = MakeEdgeImage(source, blurSize, sigma, edges); step != FilterResult::Ok) return step;

  if (variant == FilterVariant::Merged) {
    return Merge(source, edges, MergeFactors(), result) ? FilterResult::Ok : FilterResult::NoMemory;
  }
  result = std::move(edges);
  return FilterResult::Ok;
}

FilterResult GeometricEdgeFilter::EnlargeSource(PageImage& source) const {
  if (scale_.x <= 1 && scale_.y <= 1) return FilterResult::Ok;
  if (!scale_.AreBothAtLeast(1)) return FilterResult::BadEnlargement;
  PageImage enlarged;
  if (!Enlarge(source, scale_, enlarged)) return FilterResult::NoMemory;
  source = std::move(enlarged);
  return FilterResult::Ok;
}

}  // namespace tavo

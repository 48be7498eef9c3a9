#include "engine/pipeline/edge/geometric_edge_stage.h"

#include <algorithm>
#include <array>

#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/os/scope_exit.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/output/spool/output_sink.h"
#include "engine/pipeline/edge/page_image_io.h"
#include "engine/pipeline/stages/host_layout.h"

namespace tavo {
namespace {

// A band is one strip of the image, and so needs no copy.
constexpr int32_t kBandLines = PageImage::kStripRows;
constexpr TAVO_RECT kUnclipped = {-1, -1, -1, -1};
// The page, and in a stacked mode its edge image.
constexpr int32_t kBothConvs[] = {0, 1};

// Whether the page is to have edge processing if its resolution allows.
bool AsksForEdges(int32_t spoolType, const PageRecords& page, const EdgeSettings& settings) {
  return spoolType == TAVO_SPOOL_LINE_RECORDS && page.images && page.imageCount == 1 && page.convCount == 1 &&
         settings.enabled && settings.hasGeometricResolution && (settings.layerCount == 0 || settings.layerCount > 1);
}

bool IsFractionOf(int32_t whole, int32_t part) { return part > 0 && part < whole && whole % part == 0; }

bool IsInkDirect(const IMAGE_INFO& image) {
  return image.data_type == TAVO_DATA_INK_DIRECT || image.data_type == TAVO_DATA_INK_DIRECT_16;
}

// Spool type 2 delivers planes in the order of the full ink set but names them as each group does, and every group's
// planes cover all inks. With one group in that order, names and planes agree.
void JoinGroups(HSCtrl& job) {
  InkList printed;
  for (int32_t position = 0; position < job.InkAll().Count(); ++position) {
    for (int32_t group = 0; group < CountOf(job.Groups()); ++group) {
      const int32_t ink = job.InkAll()[position];
      if (job.GroupHasInk(group, position) && !Contains(printed, ink)) printed.Add(ink);
    }
  }
  job.MergeGroups(printed);
}

}  // namespace

// ---- Set-up ----

Result GeometricEdgeStage::Create(const Context& context, const PageRecords& page,
                                  std::unique_ptr<GeometricEdgeStage>* stage) {
  stage->reset();
  const EdgeSettings settings = SettleEdgeSettings(context.parameters, page);
  const XY geometric = settings.resolutions.geometric;
  if (AsksForEdges(context.spoolType, page, settings) && !geometric.AreBothAtLeast(1)) {
    return ErrorReporter(&context.logger)
        .Fail(TAVO_ERR_PARAM_OUTRANGE, "Geometric resolution (%dx%d) is not supported\n", geometric.x, geometric.y);
  }

  const GeometricMode mode = SelectMode(context.spoolType, page, settings);
  if (mode == GeometricMode::Off) {
    context.parameters.Overwrite(Param::GeometricEdgeOn, ZT_FALSE);
    return TAVO_OK;
  }
  // While this is on, the inner controller leaves the job's ink amounts alone.
  TAVO_TRY(IgnoreRefusal(context.parameters.WriteInt(Param::GeometricEdgeOn, ZT_TRUE)));

  auto made = std::make_unique<GeometricEdgeStage>(context);
  made->filter_.Configure(mode, FirstImageResolution(page), settings.resolutions);
  TAVO_TRY(made->Prepare());
  made->SetLogger(&context.logger);
  made->SetParameterManager(&context.parameters);
  TAVO_TRY(made->OpenInner(context.spoolType));
  *stage = std::move(made);
  return TAVO_OK;
}

GeometricMode GeometricEdgeStage::SelectMode(int32_t spoolType, const PageRecords& page, const EdgeSettings& settings) {
  if (!AsksForEdges(spoolType, page, settings)) return GeometricMode::Off;
  const XY image = FirstImageResolution(page);
  const XY geometric = settings.resolutions.geometric;
  if (settings.layerCount > 1) return image == geometric ? GeometricMode::Stacked : GeometricMode::Off;

  const bool enlargeable = IsFractionOf(geometric.x, image.x) && IsFractionOf(geometric.y, image.y);
  return image == geometric || enlargeable ? GeometricMode::SingleLayer : GeometricMode::Off;
}

Result GeometricEdgeStage::OpenInner(int32_t spoolType) {
  inner_ = JobController::Create(spoolType, std::nullopt);
  TAVO_REQUIRE(inner_, TAVO_ERR_MEMORY);
  ownJob_.SetParameterManager(parameters_);
  ownJob_.MakeIntermediate();
  inner_->SetParameterManager(parameters_);
  inner_->SetLogger(Logger());
  inner_->SetJobDescription(&ownJob_);
  TAVO_TRY(inner_->Open(ownJob_.SpoolType(), reinterpret_cast<TAVO_SPOOL_FUNC>(CollectPlanes), &pageImage_));
  return inner_->StartJob();
}

Result GeometricEdgeStage::Prepare() {
  if (inner_) inner_->Prepare();
  return real_.Prepare();
}

void GeometricEdgeStage::SetParameterManager(CPRTInfoSet* parameters) {
  parameters_ = parameters;
  if (inner_) inner_->SetParameterManager(parameters);
  real_.SetParameterManager(parameters);
}

void GeometricEdgeStage::SetLogger(ApiTraceLogger* logger) {
  ErrorReporter::SetLogger(logger);
  if (inner_) inner_->SetLogger(logger);
  real_.SetLogger(logger);
}

void GeometricEdgeStage::SetJobDescription(HSCtrl* job) {
  if (inner_) inner_->SetJobDescription(job);
  real_.SetJobDescription(job);
}

void GeometricEdgeStage::ParameterChanged(bool changed) {
  if (inner_) inner_->ParameterChanged(changed);
  real_.ParameterChanged(changed);
}

Result GeometricEdgeStage::ReadBlurSettings(BlurSettings* blur) const {
  const auto size = parameters_->Int(Param::GeometricBlurSize);
  const auto sigma = parameters_->Int(Param::GeometricBlurSigma);
  TAVO_REQUIRE(size && sigma, TAVO_ERR_UNKNOWN,
               "PMI Resource error: NOT found IDS32_E_GEOMETRIC_BLUR_SIZE or IDS32_E_GEOMETRIC_BLUR_SIGMA\n");
  TAVO_REQUIRE(*sigma != 0, TAVO_ERR_PARAM_OUTRANGE, "IDS32_E_GEOMETRIC_BLUR_SIGMA is ZERO.\n");
  *blur = {*size, static_cast<float>(*sigma)};
  return TAVO_OK;
}

// ---- The page's start ----

Result GeometricEdgeStage::PreparePage(const PageRecords& page) {
  TAVO_TRY(Validate(ownJob_, page));
  JoinGroups(ownJob_);
  BlurSettings blur;
  TAVO_TRY(ReadBlurSettings(&blur));
  TAVO_TRY(DescribeFilteredPage(page.images[0]));
  TAVO_TRY(ValidateFilteredPage(*page.base));
  return CheckMergedSize();
}

// The merged image is described at the halftone resolution. Were it larger, the real controller would refuse its last
// bands; were it smaller, the rest of the page would be printed blank.
Result GeometricEdgeStage::CheckMergedSize() const {
  if (IsStacked()) return TAVO_OK;
  const XY merge = filter_.MergeFactors();
  const XY halftone = filter_.HalftoneFactors();
  TAVO_REQUIRE(merge == halftone, TAVO_ERR_PARAM_OUTRANGE,
               "Geometric merge factors (%dx%d) differ from the halftone factors (%dx%d)\n", merge.x, merge.y,
               halftone.x, halftone.y);
  return TAVO_OK;
}

Result GeometricEdgeStage::Validate(HSCtrl& job, const PageRecords& page) const {
  const Result result = job.Validate(page);
  LogError(job.Message());
  return result;
}

Result GeometricEdgeStage::DescribeFilteredPage(const IMAGE_INFO& hostImage) {
  const CONV_INFO& conv = ownJob_.Convs().front();
  const std::span<const int32_t> inks = IsInkDirect(hostImage) ? ChannelsOf(ownJob_.Images().front()) : InksOf(conv);
  IMAGE_INFO image = hostImage;
  image.data_type = TAVO_DATA_INK_DIRECT;
  image.data_ch_num = image.bytes_for_next_pixel = CountOf(inks);
  image.p_data_ch_code = inks.data();

  const FilterResult described = filter_.SetGeometricImageInfo(image);
  TAVO_REQUIRE(described == FilterResult::Ok, described == FilterResult::NoMemory ? TAVO_ERR_MEMORY : TAVO_ERR_UNKNOWN,
               "SetGeometricImageInfo Error\n");
  TAVO_REQUIRE(!filter_.GetGeometricImageInfo().empty(), TAVO_ERR_UNKNOWN, "GetGeometricImageInfo Error\n");
  TAVO_REQUIRE(filter_.SetGeometricConvertInfo(conv), TAVO_ERR_UNKNOWN, "SetGeometricConvertInfo Error\n");
  TAVO_REQUIRE(!filter_.GetGeometricConvertInfo().empty(), TAVO_ERR_UNKNOWN, "GetGeometricConvertInfo Error\n");
  TAVO_REQUIRE(IsStacked() || filter_.CanMerge(), TAVO_ERR_PARAM_OUTRANGE,
               "Geometric merge factors (%dx%d) are not supported\n", filter_.MergeFactors().x,
               filter_.MergeFactors().y);
  return TAVO_OK;
}

Result GeometricEdgeStage::ValidateFilteredPage(BASE_INFO base) {
  const std::span<const IMAGE_INFO> images = filter_.GetGeometricImageInfo();
  const std::span<const CONV_INFO> convs = filter_.GetGeometricConvertInfo();
  // The host's groups know nothing of the edge image's conversion. Without it, every second layer would stay blank.
  BoundedList<OUTGROUP, TAVO_OUTGROUP_NUM_MAX> groups(AsSpan(base.p_out_group_info, base.out_group_info_num));
  for (OUTGROUP& group : groups) group = {group.out_ink_num, group.p_out_ink_code, CountOf(convs), kBothConvs};
  base.p_out_group_info = groups.data();

  realJob_.SetGeometricMode(filter_.Mode());
  TAVO_TRY(Validate(realJob_, {&base, CountOf(images), images.data(), CountOf(convs), convs.data()}));

  // In skip mode the inner controller does the skipping, and only what it keeps is filtered.
  const IMAGE_INFO& collected = ownJob_.Images().front();
  const XY factors = filter_.ImageFactors();
  realJob_.ExpectSkippedImages(collected.image_size_x * factors.x, collected.image_size_y * factors.y);
  return TAVO_OK;
}

Result GeometricEdgeStage::StartPage(HSCtrl* /*job*/) {
  // First, so that the printer never hears of a page that there is no room for.
  const IMAGE_INFO& host = ownJob_.Images().front();
  const IMAGE_INFO& filtered = realJob_.Images().front();
  TAVO_REQUIRE(PageImage::CanHold(filtered.image_size_x, filtered.image_size_y, filtered.data_ch_num) &&
                   pageImage_.Init({host.image_res_x, host.image_res_y}, host.image_size_x, host.image_size_y,
                                   InkList(ChannelsOf(filtered))),
               TAVO_ERR_MEMORY, "new fail(Geometric page image %dx%d)\n", host.image_size_x, host.image_size_y);

  TAVO_TRY(real_.StartPage(&realJob_));
  const Result started = CatchAll([this] { return StartInnerPage(); });
  // The printer has been told of a page that the host cannot end.
  if (started != TAVO_OK) real_.EndPage(TAVO_PAGE_ABORT);
  return started;
}

// The inner controller knows nothing of repeat mode, in which the real one's sequence count runs on from page to page.
Result GeometricEdgeStage::StartInnerPage() {
  const ScopeExit restore([this, count = parameters_->IntOr(Param::SequenceCount, 0)] {
    parameters_->Overwrite(Param::SequenceCount, count);
  });
  return inner_->StartPage(&ownJob_);
}

Result GeometricEdgeStage::BeginOutput() {
  if (inner_) TAVO_TRY(inner_->BeginOutput());
  return real_.BeginOutput();
}

// ---- Bands and the page's end ----

Result GeometricEdgeStage::BandOut(const Band& band) {
  TAVO_REQUIRE(inner_, TAVO_ERR_STATE, "Geometric edge page takes no band after EndPage\n");
  return inner_->BandOut({band.areas, band.bitmaps, ownJob_.Images(), CountOf(ownJob_.Convs())});
}

Result GeometricEdgeStage::EndPage(int32_t pageFlag) {
  if (inner_) {
    const ScopeExit release([this] { pageImage_.Clear(); });
    const AnswersIgnored cancelling = real_.IgnoreAnswersIfAborted(pageFlag);
    TAVO_TRY(CloseInner(pageFlag));
    TAVO_TRY(PrintCollectedPage());
    handedOn_ = true;
  }
  return real_.EndPage(handedOn_ ? pageFlag : TAVO_PAGE_ABORT);
}

Result GeometricEdgeStage::CloseInner(int32_t pageFlag) {
  const std::unique_ptr<JobController> inner = std::move(inner_);
  TAVO_TRY(inner->EndPage(pageFlag));
  TAVO_TRY(inner->EndJob());
  return inner->Terminate();
}

Result GeometricEdgeStage::PrintCollectedPage() {
  BlurSettings blur;
  TAVO_TRY(ReadBlurSettings(&blur));
  // Now, since the filter may put an enlarged copy in its place.
  Dump(pageImage_, "GEO_ORG_IMG");
  PageImage result;
  const FilterVariant variant = IsStacked() ? FilterVariant::EdgeImage : FilterVariant::Merged;
  const FilterResult filtered = filter_.Process(pageImage_, result, blur.size, blur.sigma, variant);
  TAVO_REQUIRE(filtered == FilterResult::Ok, filtered == FilterResult::NoMemory ? TAVO_ERR_MEMORY : TAVO_ERR_UNKNOWN,
               "Geometric edge processing error(%d)\n", static_cast<int>(filtered));

  Dump(result, IsStacked() ? "GEO_EDGE_IMG" : "GEO_MERGE_IMG");
  if (IsStacked()) return Feed({&pageImage_, &result});
  pageImage_.Clear();
  return Feed({&result});
}

// Without a prefix the directory does not exist, and the files would land wherever the host happens to run.
void GeometricEdgeStage::Dump(const PageImage& image, const char* tag) const {
  if (!Logger() || !Logger()->IsLogEnabled(kLogGeometricEdge) || *Logger()->GetImageDumpPrefix() == '\0') return;
  DumpPageImage(image, Logger()->GetImageDumpPrefix(), tag);
}

// The images are alike in size.
Result GeometricEdgeStage::Feed(std::initializer_list<const PageImage*> images) {
  const PageImage& page = **images.begin();
  for (int32_t top = 0, lines; top < page.Height(); top += lines) {
    lines = std::min(kBandLines, page.Height() - top);
    const AREA_INFO area = {{0, top, page.Width(), top + lines}, kUnclipped};
    std::array<PlaneList, std::size(kBothConvs)> planes{};
    BoundedList<BANDBMP_INFO2, std::size(kBothConvs)> bitmaps;
    for (const PageImage* image : images) {
      PlaneList& list = planes[bitmaps.Count()];
      for (int32_t channel = 0; channel < image->ChannelCount(); ++channel) list[channel] = &image->Row(top)[channel];
      bitmaps.Add({list.data(), image->RowBytes(), 0});
    }
    TAVO_TRY(real_.BandOut({{&area, 1}, bitmaps, realJob_.Images(), CountOf(realJob_.Convs())}));
  }
  return TAVO_OK;
}

}  // namespace tavo

#pragma once

#include <initializer_list>
#include <memory>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/pipeline/edge/edge_settings.h"
#include "engine/pipeline/edge/geometric_edge_filter.h"
#include "engine/pipeline/edge/page_image.h"
#include "engine/pipeline/stages/job_controller.h"

namespace tavo {

// Stands in front of the job controller for one page whose edges are to be softened. An inner controller of its own
// converts the host's bands to ink levels, which are collected; at the page's end they are filtered, and the real
// controller prints what comes of that.
class GeometricEdgeStage final : public ProcessingStage, private ErrorReporter {
 public:
  // The instance's own objects. They outlive the stage.
  struct Context {
    int32_t spoolType;
    CPRTInfoSet& parameters;
    JobController& controller;
    HSCtrl& job;
    ApiTraceLogger& logger;
  };

  explicit GeometricEdgeStage(const Context& context)
      : parameters_(&context.parameters), real_(context.controller), realJob_(context.job) {}

  // For a page that has not been checked. Leaves `stage` null, and edge processing switched off, when the page does not
  // qualify. Otherwise PreparePage and StartPage come next.
  static Result Create(const Context& context, const PageRecords& page, std::unique_ptr<GeometricEdgeStage>* stage);
  static GeometricMode SelectMode(int32_t spoolType, const PageRecords& page, const EdgeSettings& settings);

  // Validates the host's page, and gives the instance's job description the page that the real controller will get.
  Result PreparePage(const PageRecords& page);
  // The page as the host described it.
  const HSCtrl& HostPage() const { return ownJob_; }
  bool HasHandedOnThePage() const { return handedOn_; }

  Result Prepare() override;
  void SetParameterManager(CPRTInfoSet* parameters) override;
  void SetLogger(ApiTraceLogger* logger) override;
  void SetJobDescription(HSCtrl* job) override;
  void ParameterChanged(bool changed) override;

  // The stage lives within one page, and these are none of its business.
  Result Open(int32_t /*spoolType*/, TAVO_SPOOL_FUNC /*spoolFunction*/, void* /*user*/) override { return TAVO_OK; }
  Result Terminate() override { return TAVO_OK; }
  Result StartJob() override { return TAVO_OK; }
  Result EndJob() override { return TAVO_OK; }

  Result StartPage(HSCtrl* /*job*/) override;
  Result BeginOutput() override;
  Result BandOut(const Band& band) override;
  // May be called again after a failure. A page that could not be filtered or handed on then ends as an aborted one.
  Result EndPage(int32_t pageFlag) override;

  Result StartRepeatMode() override { return real_.StartRepeatMode(); }
  Result DoRepeat() override { return real_.DoRepeat(); }
  Result EndRepeatMode() override { return real_.EndRepeatMode(); }
  Result GetIDFData1(uint8_t* inks, const uint8_t* pixel) override { return real_.GetIDFData1(inks, pixel); }
  Result GetIDFData2(void* a, void* b, void* c, void* d, int32_t inkCount) override {
    return real_.GetIDFData2(a, b, c, d, inkCount);
  }

 private:
  struct BlurSettings {
    int32_t size = 0;
    float sigma = 0;
  };

  Result OpenInner(int32_t spoolType);
  bool IsStacked() const { return filter_.Mode() == GeometricMode::Stacked; }
  Result ReadBlurSettings(BlurSettings* blur) const;

  Result Validate(HSCtrl& job, const PageRecords& page) const;
  Result DescribeFilteredPage(const IMAGE_INFO& hostImage);
  Result ValidateFilteredPage(BASE_INFO base);
  Result CheckMergedSize() const;
  Result StartInnerPage();

  Result CloseInner(int32_t pageFlag);
  Result PrintCollectedPage();
  void Dump(const PageImage& image, const char* tag) const;
  Result Feed(std::initializer_list<const PageImage*> images);

  CPRTInfoSet* parameters_;
  JobController& real_;
  HSCtrl& realJob_;

  GeometricEdgeFilter filter_;
  PageImage pageImage_;
  HSCtrl ownJob_;
  bool handedOn_ = false;  // the real controller has got all of the page
  // Null from the first EndPage on. Last, because it uses the page image and the description until it is gone.
  std::unique_ptr<JobController> inner_;
};

}  // namespace tavo

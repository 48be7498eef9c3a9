#pragma once

#include <tavo/tavo.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "engine/core/api/api_state_machine.h"
#include "engine/core/diagnostics/api_trace_logger.h"
#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/param_id_table.h"
#include "engine/core/params/prt_info_set.h"
#include "engine/pipeline/edge/geometric_edge_stage.h"
#include "engine/pipeline/stages/job_controller.h"
#include "engine/resources/resource_pair.h"

namespace tavo {

struct EngineSettings;

// A band as it was handed in: nothing in it has been checked.
template <typename Bitmap>
struct BandRecords {
  int32_t areaCount;
  const AREA_INFO* areas;
  int32_t bitmapCount;
  const Bitmap* bitmaps;
};
using InterleavedBand = BandRecords<BANDBMP_INFO>;
using PlanarBand = BandRecords<BANDBMP_INFO2>;

// What a host's handle points to. It has an operation for each export, which returns the whole result code and may
// throw std::bad_alloc.
class EngineInstance : private ErrorReporter {
 public:
  EngineInstance() { SetLogger(&logger_); }
  EngineInstance(const EngineInstance&) = delete;
  EngineInstance& operator=(const EngineInstance&) = delete;

  Result Create(const char* iniPath, int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user);
  // Ends the stage for good, even when that fails; so a second call succeeds.
  Result Delete();

  // ---- Jobs and pages ----

  Result StartJob();
  Result EndJob();
  // Writes the resulting paper size into `base`.
  Result StartPage(BASE_INFO* base, int32_t imageCount, const IMAGE_INFO* images, int32_t convCount,
                   const CONV_INFO* convs);
  Result EndPage(int32_t pageFlag);
  Result StartRepeatMode();
  Result DoRepeat();
  Result EndRepeatMode();

  // ---- Bands ----

  // The entries of TAVO_BandOut, TAVO_BandOut2 and TAVO_HtBandOutIA. All three end in BandOut.
  Result BandOutInterleaved(const InterleavedBand& band);
  Result BandOut2(const PlanarBand& band);
  Result HtBandOut(const PlanarBand& band);
  // The description of the images that the host's bands hold. Null while no page takes bands.
  const HSCtrl* OpenPage() const;
  std::span<const IMAGE_INFO> GetPageImages() const;

  // ---- Parameters and print modes ----

  Result GetValue(int32_t publicId, void* buffer, int32_t* count);
  Result SetValue(int32_t publicId, const void* values, int32_t count);
  Result GetValueInternal(Param id, void* buffer, int32_t* count);
  Result SetValueInternal(Param id, const void* values, int32_t count);
  // Either out pointer may be null.
  Result ReadParam(Param id, const void** values, int32_t* count);
  Result EnumPmIndex(int32_t* buffer, int32_t* count);
  Result EnumPmInfoID(int32_t* buffer, int32_t* count);
  Result GetPmInfoValue(int32_t printMode, int32_t publicId, int32_t* buffer, int32_t* count);

  // ---- Private calls. They do not begin by clearing the error text. ----

  Result PrepareReqResource() const;
  Result GetIDFData1(const TAVO_IDF_OUTPUT& out, const TAVO_IDF_INPUT& in);
  Result GetIDFData2(void* a, void* b, void* c, void* d);

  // ---- Diagnostics ----

  void SetError(Result code) { lastResult_ = code; }
  void GetErrDetails(int32_t* origin, int32_t* detail, const char** text) const;
  ApiTraceLogger& TraceLogger() { return logger_; }
  ParamLookup TraceLookup() const;

 private:
  // How a call begins: it forgets the last call's error text, and asks whether it is allowed.
  Result Begin(ApiCall call);
  Result CheckCallOrder(ApiCall call) const { return callOrder_.Check(call); }
  Result RequireStage() const;
  // What the calls within a page go to.
  ProcessingStage* PageStage() const;

  Result LoadSettings(const char* iniPath);
  Result ResolveSpoolType(TAVO_SPOOL_FUNC spoolFunction);
  Result MakeStage();
  Result PublishIdentity();

  Result ValidatePage(const PageRecords& page);
  // An edge stage is given no job description: it has its own.
  Result StartStagePage(ProcessingStage& stage, HSCtrl* job);
  Result EndEdgePage(int32_t pageFlag);

  // ---- Page set-up, from the host's records before they are validated (page_parameters.cpp, job_options.cpp) ----

  // Takes the paper and the group count from `base`, and leaves the paper size that the rules arrive at in it.
  Result SetPageParameters(BASE_INFO& base, const PageRecords& page);
  Result SetOnePassLayers(int32_t groupCount);
  Result SetPaper(const BASE_INFO& base);
  Result ReadPaperBack(BASE_INFO& base);
  Result SetOutputSize(const PageRecords& page);
  Result ClassifySpecialInks(const PageRecords& page);
  Result PrintsAnyOf(const PageRecords& page, std::span<const int32_t> inks, bool* prints) const;
  Result ApplyJobOptionBlob();
  Result JoinJobOptions();

  Result BeginBand();
  Result CountPlanes(const IMAGE_INFO& image, int32_t* count) const;
  // What the three band entries share. The records of colour-conversion channels come on top of `bitmapMax`.
  Result BandOut(const PlanarBand& band, int32_t bitmapMax);

  Result GetPmInkList(int32_t printMode, Param id, int32_t* buffer, int32_t* count);

  ApiTraceLogger logger_;
  ParamIDTable paramTable_;
  ResourcePair resources_;
  CPRTInfoSet parameters_{paramTable_, resources_};
  HSCtrl jobDescription_;
  ApiStateMachine callOrder_;
  int32_t spoolType_ = 0;
  Result lastResult_ = TAVO_OK;
  // Last, because it uses all of the above until it is gone.
  std::unique_ptr<JobController> stage_;
  // Stands in front of it while a page with edge processing is open.
  std::unique_ptr<GeometricEdgeStage> edgeStage_;
  // Such a page that failed to end leaves the job controller's page open. That takes no more bands, since they would be
  // read by the description of the filtered images; and unless it has all of them, it can only end as aborted.
  enum class EdgePageLeft { None, Whole, Partial };
  EdgePageLeft edgePageLeft_ = EdgePageLeft::None;
};

}  // namespace tavo

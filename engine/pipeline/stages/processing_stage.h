#pragma once

#include <tavo/tavo.h>

#include <cstdint>

#include "engine/core/os/result.h"
#include "engine/pipeline/image/band.h"

namespace tavo {

class ApiTraceLogger;
class CPRTInfoSet;
class HSCtrl;

// Where a job, a page and a band enter the pipeline. The engine instance drives one stage at a time, and sees to it
// that the calls come in a legal order.
class ProcessingStage {
 public:
  ProcessingStage() = default;
  ProcessingStage(const ProcessingStage&) = delete;
  ProcessingStage& operator=(const ProcessingStage&) = delete;
  virtual ~ProcessingStage() = default;

  // ---- Set-up, in this order. What the stage is given must outlive it. ----

  virtual Result Prepare() = 0;
  virtual void SetParameterManager(CPRTInfoSet* parameters) = 0;
  virtual void SetLogger(ApiTraceLogger* logger) = 0;
  virtual void SetJobDescription(HSCtrl* job) = 0;
  virtual Result Open(int32_t spoolType, TAVO_SPOOL_FUNC spoolFunction, void* user) = 0;
  // The last call before the stage is deleted.
  virtual Result Terminate() = 0;

  // ---- Jobs, pages and bands ----

  virtual Result StartJob() = 0;
  // The description has been validated. It is null for a stage that validated the page itself.
  virtual Result StartPage(HSCtrl* job) = 0;
  virtual Result BeginOutput() = 0;
  // The images are those of the validated description. Areas and bitmaps are the host's and have not been checked, but
  // a plane list that is not null has an entry for each channel of its image.
  virtual Result BandOut(const Band& band) = 0;
  virtual Result EndPage(int32_t pageFlag) = 0;
  virtual Result EndJob() = 0;

  virtual Result StartRepeatMode() = 0;
  virtual Result DoRepeat() = 0;
  virtual Result EndRepeatMode() = 0;

  virtual void ParameterChanged(bool changed) = 0;

  // ---- The halftone module's private queries ----

  virtual Result GetIDFData1(uint8_t* inks, const uint8_t* pixel) = 0;
  virtual Result GetIDFData2(void* a, void* b, void* c, void* d, int32_t inkCount) = 0;
};

}  // namespace tavo

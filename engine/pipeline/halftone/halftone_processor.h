#pragma once

#include <tavo/halftone_module.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "engine/core/diagnostics/error_reporting.h"
#include "engine/core/job/hs_ctrl.h"
#include "engine/core/params/ink_list.h"
#include "engine/pipeline/halftone/group_planes.h"
#include "engine/pipeline/halftone/handle_table.h"
#include "engine/pipeline/halftone/image_copies.h"
#include "engine/pipeline/halftone/line_split.h"
#include "engine/pipeline/halftone/sliced_buffer.h"
#include "engine/pipeline/image/band.h"
#include "engine/pipeline/image/halftone_output.h"
#include "engine/pipeline/image/plane_converter.h"

namespace tavo {

class CPRTInfoSet;
class HalftoneModule;

// Drives the halftone module for one engine instance: splits each band among up to 16 workers, lets each of them call
// the module on handles of its own, and gathers the lines into the planes of the output groups.
//
// For each page: StartPage, GetInkOrder, then for each band PrepareBand, Run, GetOutput and CheckBandResult, and before
// a gap or the page's end FlushRemainder and GetOutput. Only the engine's calling thread may call these.
class HalftoneProcessor : public ErrorReporter {
 public:
  virtual ~HalftoneProcessor();

  void SetParameterManager(CPRTInfoSet* parameters) { parameters_ = parameters; }
  void SetJobDescription(const HSCtrl* job) { job_ = job; }
  void SetParamChanged(bool) {}  // every page reads its settings afresh
  Result BindModule();
  // Ends every handle and unloads the module.
  Result Terminate();

  Result BeginJob();
  Result EndJob();
  Result StartRepeat();
  Result EndRepeat();

  // With `carry` (banner printing) the page's lines are numbered on from those of the page before.
  Result StartPage(const HSCtrl& job, bool carry);
  virtual Result EndPage() = 0;

  // Gives the code byte of each of these inks, or without any of each ink that the page prints.
  Result GetInkOrder(InkOrder* order, std::span<const int32_t> codes = {});
  const InkList& GetInkSet() const { return inkSet_; }
  int32_t GetInkSetCount() const { return inkSet_.Count(); }
  // Null until a page has been started.
  HTIF_HANDLE GetModuleHandle(int32_t conv, int32_t worker) const;
  Result GetColorConvertData(uint8_t* inks, const uint8_t* pixel);
  Result GetDoubleGammaOrg(void* a, void* b, void* c, void* d, int32_t inks);

  // Whether ApplyInkLimit may change the image's samples on this page. Only stacked halftoning has an ink limit.
  virtual bool LimitsInk(const IMAGE_INFO& /*image*/) const { return false; }
  // In place, on lines of pixels that are data_ch_num bytes each.
  virtual Result ApplyInkLimit(uint8_t* /*pixels*/, const IMAGE_INFO& /*image*/, int32_t /*lineBytes*/,
                               int32_t /*lines*/) {
    return TAVO_OK;
  }

  // The band has been checked, its samples have 8 bits, and its clip rectangles are in image coordinates like its band
  // rectangles. Its pixels and plane lists must last until Run has returned.
  Result PrepareBand(const Band& band);
  Result Run();
  // Run for the already halftoned data of conversion 0 alone.
  Result RunDirect();
  static Result CheckBandResult(const Band& band);
  // Pulls the lines that the module still holds.
  Result FlushRemainder();
  // The lines of the last Run or FlushRemainder. Without any, the descriptors keep the shape of the page's last lines.
  HalftoneOutput& GetOutput();

 protected:
  HalftoneProcessor();

 private:
  CPRTInfoSet* parameters_ = nullptr;
  const HSCtrl* job_ = nullptr;
  InkList inkSet_;
};

}  // namespace tavo

#pragma once

#include <tavo/halftone_module.h>

#include "engine/pipeline/modules/loadable_module.h"

namespace tavo {

// The halftone module's entries, called like methods.
class HalftoneModule final : public LoadableModule {
 public:
  using LoadableModule::LoadableModule;

  decltype(&HTIF_Initialize) Initialize = nullptr;
  decltype(&HTIF_StartPage) StartPage = nullptr;
  decltype(&HTIF_GetInkBufferSize) GetInkBufferSize = nullptr;
  decltype(&HTIF_GetOutputBufferSize) GetOutputBufferSize = nullptr;
  decltype(&HTIF_GetVPosition) GetVPosition = nullptr;
  decltype(&HTIF_SetVPosition) SetVPosition = nullptr;
  decltype(&HTIF_GetUnprocessedLineNum) GetUnprocessedLineNum = nullptr;
  decltype(&HTIF_DoConvertColor) DoConvertColor = nullptr;
  decltype(&HTIF_DoHalftone) DoHalftone = nullptr;
  decltype(&HTIF_RemaindNormal) RemaindNormal = nullptr;
  decltype(&HTIF_EndPage) EndPage = nullptr;
  decltype(&HTIF_Terminate) Terminate = nullptr;
  decltype(&HTIF_ReInitCheck) ReInitCheck = nullptr;
  decltype(&HTIF_GetColorConvertData) GetColorConvertData = nullptr;
  decltype(&HTIF_GetDoubleGamma) GetDoubleGamma = nullptr;
  decltype(&HTIF_GetDoubleGammaOrg) GetDoubleGammaOrg = nullptr;
  decltype(&HTIF_GetOutBufSizeInHtBuf) GetOutBufSizeInHtBuf = nullptr;
  decltype(&HTIF_GetProcessLine) GetProcessLine = nullptr;
  decltype(&HTIF_GetInkOrder) GetInkOrder = nullptr;
  decltype(&HTIF_GetMsshtInfo) GetMsshtInfo = nullptr;
  decltype(&HTIF_RemaindStacked) RemaindStacked = nullptr;
  decltype(&HTIF_GetInputBufferSize) GetInputBufferSize = nullptr;
  decltype(&HTIF_GetInputBufferExpansion) GetInputBufferExpansion = nullptr;
  decltype(&HTIF_GetIntentBufferSize) GetIntentBufferSize = nullptr;
  decltype(&HTIF_GetCCCBufferSize) GetCCCBufferSize = nullptr;
  decltype(&HTIF_GetSlut) GetSlut = nullptr;

 private:
  void BindEntries() override;
};

}  // namespace tavo

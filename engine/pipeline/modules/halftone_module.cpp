#include "engine/pipeline/modules/halftone_module.h"

namespace tavo {

void HalftoneModule::BindEntries() {
  Bind(Initialize, "HTIF_Initialize");
  Bind(StartPage, "HTIF_StartPage");
  Bind(GetInkBufferSize, "HTIF_GetInkBufferSize");
  Bind(GetOutputBufferSize, "HTIF_GetOutputBufferSize");
  Bind(GetVPosition, "HTIF_GetVPosition");
  Bind(SetVPosition, "HTIF_SetVPosition");
  Bind(GetUnprocessedLineNum, "HTIF_GetUnprocessedLineNum");
  Bind(DoConvertColor, "HTIF_DoConvertColor");
  Bind(DoHalftone, "HTIF_DoHalftone");
  Bind(RemaindNormal, "HTIF_RemaindNormal");
  Bind(EndPage, "HTIF_EndPage");
  Bind(Terminate, "HTIF_Terminate");
  Bind(ReInitCheck, "HTIF_ReInitCheck");
  Bind(GetColorConvertData, "HTIF_GetColorConvertData");
  Bind(GetDoubleGamma, "HTIF_GetDoubleGamma");
  Bind(GetDoubleGammaOrg, "HTIF_GetDoubleGammaOrg");
  Bind(GetOutBufSizeInHtBuf, "HTIF_GetOutBufSizeInHtBuf");
  Bind(GetProcessLine, "HTIF_GetProcessLine");
  Bind(GetInkOrder, "HTIF_GetInkOrder");
  Bind(GetMsshtInfo, "HTIF_GetMsshtInfo");
  Bind(RemaindStacked, "HTIF_RemaindStacked");
  Bind(GetInputBufferSize, "HTIF_GetInputBufferSize");
  Bind(GetInputBufferExpansion, "HTIF_GetInputBufferExpansion");
  Bind(GetIntentBufferSize, "HTIF_GetIntentBufferSize");
  Bind(GetCCCBufferSize, "HTIF_GetCCCBufferSize");
  Bind(GetSlut, "HTIF_GetSlut");
}

}  // namespace tavo

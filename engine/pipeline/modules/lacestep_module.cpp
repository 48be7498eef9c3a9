#include "engine/pipeline/modules/lacestep_module.h"

namespace tavo {

void LacestepModule::BindEntries() {
  Bind(Initialize, "LSIF_Initialize");
  Bind(DoLaceStep, "LSIF_DoLaceStep");
  Bind(MoveDown, "LSIF_MoveDown");
  Bind(Terminate, "LSIF_Terminate");
  Bind(Flush, "LSIF_Flush");
}

}  // namespace tavo

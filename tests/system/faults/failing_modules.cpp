/*
 * Routes the calls that the three taps catch through Answer, which either lets a call proceed or
 * returns an error in its place. Answer also notes each instance whose freeing it refused, and
 * FreeRefused later frees what is still noted, through the entry that was refused.
 */
#include "tests/system/faults/failing_modules.h"

#include <tavo/halftone_module.h>
#include <tavo/interleave_module.h>
#include <zukora/zukora.h>

#include "tests/support/files.h"
#include "tests/system/faults/fault.h"

namespace tavo::test {
namespace {

constexpr char kFreeHalftone[] = "HTIF_Terminate";
constexpr char kFreeInterleave[] = "LSIF_Terminate";
constexpr char kFreeInkAmount[] = "ZuDeleteInstance";

bool FreesInstance(std::string_view entry) {
  return entry == kFreeHalftone || entry == kFreeInterleave || entry == kFreeInkAmount;
}

bool ReplacesInstance(std::string_view entry) { return entry == "HTIF_Initialize" || entry == "LSIF_Initialize"; }

// The ink-amount module promises that a page or a job is over even when its end fails.
bool ActsDespiteFailure(std::string_view entry) { return entry == "ZuEndPage" || entry == "ZuEndJob"; }

}  // namespace

FailingModules::FailingModules()
    : halftone_("sample_halftone"),
      interleave_("sample_interleave"),
      inkAmount_("zukora", BuiltFile(TAVO_INK_MODULE_FILE)) {
  for (ModuleTap* tap : {&halftone_, &interleave_, &inkAmount_}) {
    tap->SetScript([this](const ModuleCall& call) { return Answer(call); });
  }
}

void FailingModules::Install(sample::Printer& printer) const {
  printer.ini["HT"] = halftone_.Path();
  printer.ini["LS"] = interleave_.Path();
  if (printer.ini.contains("AM")) printer.ini["AM"] = inkAmount_.Path();
}

TAVO_RESULT FailingModules::Answer(const ModuleCall& call) {
  // Asked once per call, and before anything else, because each question counts as an event.
  const bool fails = fault::Strikes(fault::Kind::ModuleCall);
  if (FreesInstance(call.Entry())) {
    const std::lock_guard lock(refusedLock_);
    // A new attempt to free the instance settles the old note; if this one fails too, it is noted
    // afresh.
    refused_.erase(call.Argument<void*>(0));
    if (fails) refused_.emplace(call.Argument<void*>(0), call.Entry());
  }
  if (!fails && ReplacesInstance(call.Entry())) {
    const std::lock_guard lock(refusedLock_);
    // Read before the call proceeds, while the argument still points to the old instance. Its note
    // must go, or FreeRefused would free it again.
    refused_.erase(*call.Argument<void**>(0));
  }
  if (!fails) return call.Proceed();
  if (ActsDespiteFailure(call.Entry())) call.Proceed();
  return TAVO_ERR_UNKNOWN;
}

void FailingModules::FreeRefused() {
  // The exchange empties the map, so a second call frees nothing twice. No lock is taken here: the
  // engine's calls must be over.
  for (const auto& [instance, entry] : std::exchange(refused_, {})) {
    int32_t unused = 0;
    if (entry == kFreeHalftone) {
      reinterpret_cast<decltype(&HTIF_Terminate)>(halftone_.Entry(kFreeHalftone))(instance, &unused);
    } else if (entry == kFreeInterleave) {
      reinterpret_cast<decltype(&LSIF_Terminate)>(interleave_.Entry(kFreeInterleave))(instance, unused);
    } else {
      reinterpret_cast<decltype(&ZuDeleteInstance)>(inkAmount_.Entry(kFreeInkAmount))(instance);
    }
  }
}

}  // namespace tavo::test

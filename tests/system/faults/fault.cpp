/*
 * Numbers the events of the armed kind from 1 and fails those within the range that Arm sets.
 * Disarm leaves the count alone, so EventCount can be read afterwards.
 */
#include "tests/system/faults/fault.h"

#include <atomic>

namespace tavo::test::fault {
namespace {

// Any stronger order would hide the engine's races from the thread sanitizer.
constexpr auto kRelaxed = std::memory_order_relaxed;

std::atomic<Kind> armedKind = Kind::None;
std::atomic<int32_t> firstFailure, lastFailure, eventCount;

}  // namespace

void Arm(Kind kind, int32_t n, bool lasting) {
  eventCount = 0;
  firstFailure = n;
  lastFailure = lasting ? INT32_MAX : n;
  armedKind = kind;
}

void Disarm() { armedKind = Kind::None; }

bool Strikes(Kind kind) {
  if (kind != armedKind.load(kRelaxed)) return false;
  const int32_t number = eventCount.fetch_add(1, kRelaxed) + 1;
  // With n = 3, only the third event fails, or with `lasting` the fourth and later ones too.
  return number >= firstFailure.load(kRelaxed) && number <= lastFailure.load(kRelaxed);
}

int32_t EventCount() { return eventCount; }

}  // namespace tavo::test::fault

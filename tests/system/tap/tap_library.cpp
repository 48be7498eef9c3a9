#include "tests/system/tap/tap_library.h"

namespace tavo::test {
namespace {

const TapListener* connected = nullptr;

}  // namespace

TAVO_RESULT Deliver(const TappedCall& call) {
  return connected ? connected->receive(connected->context, call) : TAVO_ERR_STATE;
}

}  // namespace tavo::test

void TAVO_CALL TAP_Connect(const tavo::test::TapListener* listener) { tavo::test::connected = listener; }

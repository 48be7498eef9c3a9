#include "engine/core/api/api_state_machine.h"

#include <optional>

namespace tavo {
namespace {

constexpr struct {
  ApiState from;
  ApiCall call;
  ApiState to;
} kMoves[] = {
    {ApiState::Constructed, ApiCall::Create, ApiState::Ready},
    {ApiState::Ready, ApiCall::StartJob, ApiState::InJob},
    {ApiState::InJob, ApiCall::EndJob, ApiState::Ready},
    {ApiState::InJob, ApiCall::StartPage, ApiState::InPage},
    {ApiState::InJob, ApiCall::StartRepeatMode, ApiState::RepeatBeforePage},
    {ApiState::InPage, ApiCall::EndPage, ApiState::InJob},
    {ApiState::RepeatBeforePage, ApiCall::StartPage, ApiState::RepeatInPage},
    {ApiState::RepeatBeforePage, ApiCall::EndRepeatMode, ApiState::InJob},
    {ApiState::RepeatInPage, ApiCall::EndPage, ApiState::RepeatAfterPage},
    {ApiState::RepeatAfterPage, ApiCall::DoRepeat, ApiState::RepeatBeforePage},
    {ApiState::RepeatAfterPage, ApiCall::EndRepeatMode, ApiState::InJob},
};

bool IsAllowedWithoutMove(ApiState state, ApiCall call) {
  const bool created = state != ApiState::Constructed;
  const bool pageOpen = state == ApiState::InPage || state == ApiState::RepeatInPage;
  switch (call) {
    case ApiCall::GetValue:
    case ApiCall::EnumPmIndex:
    case ApiCall::EnumPmInfoID:
    case ApiCall::GetPmInfoValue:
      return created;
    case ApiCall::SetValue:
      return created && !pageOpen;
    case ApiCall::BandOut:
      return pageOpen;
    case ApiCall::GetIDFData:
      return state == ApiState::InPage;
    default:
      return false;
  }
}

// Nothing when the call is not allowed.
std::optional<ApiState> StateAfter(ApiState state, ApiCall call) {
  if (IsAllowedWithoutMove(state, call)) return state;
  for (const auto& move : kMoves) {
    if (move.from == state && move.call == call) return move.to;
  }
  return std::nullopt;
}

}  // namespace

Result ApiStateMachine::Check(ApiCall call) const { return StateAfter(state_, call) ? TAVO_OK : TAVO_ERR_STATE; }

Result ApiStateMachine::Commit(ApiCall call) {
  const std::optional<ApiState> next = StateAfter(state_, call);
  if (!next) return TAVO_ERR_STATE;
  state_ = *next;
  return TAVO_OK;
}

}  // namespace tavo

#pragma once

#include <cstdint>

#include "engine/core/os/result.h"

namespace tavo {

enum class ApiState : int32_t {
  Constructed,
  Ready,
  InJob,
  InPage,
  RepeatBeforePage,
  RepeatInPage,
  RepeatAfterPage,
};

enum class ApiCall : int32_t {
  Create = 0,
  StartJob = 2,
  EndJob = 4,
  StartPage = 5,
  EndPage = 6,
  StartRepeatMode = 8,
  DoRepeat = 9,
  EndRepeatMode = 10,
  BandOut = 11,
  GetValue = 12,
  SetValue = 13,
  EnumPmIndex = 14,
  EnumPmInfoID = 15,
  GetPmInfoValue = 16,
  GetIDFData = 20,
};

// The order in which a host may call. Both operations give TAVO_ERR_STATE for a call that is not allowed now.
class ApiStateMachine {
 public:
  Result Check(ApiCall call) const;
  // Makes the call's move, if it has one. For after its work has succeeded.
  Result Commit(ApiCall call);

 private:
  ApiState state_ = ApiState::Constructed;
};

}  // namespace tavo

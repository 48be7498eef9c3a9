// An instance, and the states that decide which calls it accepts:
//
//   Init  -- StartJob -->  Job  -- StartPage -->  Page (AddDotCount)
//         <-- EndJob ----       <-- EndPage ----
#pragma once

#include <zukora/zukora.h>

#include <string>

#include "inkamount/instance_context.h"

namespace zukora {

class Zukora;

// Each operation returns ZU_OK if its call is allowed, having moved the instance to its next state, and ZU_ERR_STATE
// if not. It does none of the call's work. States hold no data, so all instances and threads share them.
class ZukoraState {
 public:
  virtual ZuResult StartJob(Zukora&) const { return ZU_ERR_STATE; }
  virtual ZuResult EndJob(Zukora&) const { return ZU_ERR_STATE; }
  virtual ZuResult StartPage(Zukora&) const { return ZU_ERR_STATE; }
  virtual ZuResult EndPage(Zukora&) const { return ZU_ERR_STATE; }
  virtual ZuResult SetValue(Zukora&) const { return ZU_OK; }
  virtual ZuResult GetValue(Zukora&) const { return ZU_OK; }
  virtual ZuResult AddDotCount(Zukora&) const { return ZU_ERR_STATE; }

 protected:
  ~ZukoraState() = default;
};

// What a ZuHandle points to.
class Zukora {
 public:
  explicit Zukora(std::string resourcePath);

  InstanceContext& Context() { return context_; }
  const ZukoraState& State() const { return *state_; }

  ZuResult Enter(const ZukoraState& state) {
    state_ = &state;
    return ZU_OK;
  }

 private:
  InstanceContext context_;
  const ZukoraState* state_;
};

}  // namespace zukora

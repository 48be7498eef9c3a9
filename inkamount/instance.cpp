/*
 * Implements the call-order check with three stateless objects: each overrides just the operations
 * its state allows, and an override that changes state points the instance at the successor
 * through Enter. Whatever is not overridden falls to the base class, which refuses job and page
 * calls but accepts SetValue and GetValue.
 */
#include "inkamount/instance.h"

#include <utility>

namespace zukora {
namespace {

class ZukoraState_Init final : public ZukoraState {
 public:
  ZuResult StartJob(Zukora& instance) const override;
};

class ZukoraState_Job final : public ZukoraState {
 public:
  ZuResult EndJob(Zukora& instance) const override;
  ZuResult StartPage(Zukora& instance) const override;
};

class ZukoraState_Page final : public ZukoraState {
 public:
  ZuResult EndPage(Zukora& instance) const override;
  // Stays in this state, so a page can count dots repeatedly.
  ZuResult AddDotCount(Zukora&) const override { return ZU_OK; }
};

// Instances keep the address of one of these, so they need static storage.
constexpr ZukoraState_Init kInit;
constexpr ZukoraState_Job kJob;
constexpr ZukoraState_Page kPage;

ZuResult ZukoraState_Init::StartJob(Zukora& instance) const { return instance.Enter(kJob); }
ZuResult ZukoraState_Job::EndJob(Zukora& instance) const { return instance.Enter(kInit); }
ZuResult ZukoraState_Job::StartPage(Zukora& instance) const { return instance.Enter(kPage); }
ZuResult ZukoraState_Page::EndPage(Zukora& instance) const { return instance.Enter(kJob); }

}  // namespace

Zukora::Zukora(std::string resourcePath) : context_(std::move(resourcePath)), state_(&kInit) {}

}  // namespace zukora

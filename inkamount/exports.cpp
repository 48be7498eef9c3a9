// The C interface.
#include <zukora/zukora.h>

#include <memory>

#include "inkamount/except.h"
#include "inkamount/instance.h"

namespace {

using zukora::InstanceContext;
using zukora::Zukora;
using zukora::ZukoraState;

// The one place where exceptions become results.
template <typename Work>
ZuResult Guard(Work work) noexcept {
  // No exception may cross the C boundary. An Except keeps its own code; others, such as
  // std::bad_alloc or the std::out_of_range from At, become ZU_ERR_UNKNOWN.
  try {
    work();
    return ZU_OK;
  } catch (const zukora::Except& failure) {
    return failure.Code();
  } catch (...) {
    return ZU_ERR_UNKNOWN;
  }
}

using StateOperation = ZuResult (ZukoraState::*)(Zukora&) const;

// The state changes before the work is done, and stays changed when the work fails.
template <typename Work>
ZuResult Call(ZuHandle handle, StateOperation operation, Work work) noexcept {
  if (handle == nullptr) return ZU_ERR_ARGUMENT;
  Zukora& instance = *static_cast<Zukora*>(handle);
  // The current state decides through the member pointer, and a refusal returns before the context
  // is touched. This call is outside Guard in a noexcept function, so a state operation must not
  // throw.
  if (const ZuResult refusal = (instance.State().*operation)(instance); refusal != ZU_OK) return refusal;
  return Guard([&] { work(instance.Context()); });
}

// For calls that change the state and do nothing else.
void NoWork(InstanceContext&) {}

}  // namespace

ZuResult ZU_CALL ZuCreateInstance(ZuHandle* handle, const char* resourcePath) {
  // The instance is fully built before *handle is written, so a throwing constructor leaves the
  // host's variable alone. The release then hands ownership to the host.
  return Guard([&] {
    if (handle == nullptr) throw zukora::InvalidArgument("handle pointer is null.");
    if (resourcePath == nullptr) throw zukora::InvalidArgument("resource path is null.");
    *handle = std::make_unique<Zukora>(resourcePath).release();
  });
}

ZuResult ZU_CALL ZuDeleteInstance(ZuHandle handle) {
  // Takes ownership back and destroys the instance on return. It bypasses Call, so no state can
  // refuse it, and a null handle deletes nothing.
  const std::unique_ptr<Zukora> instance(static_cast<Zukora*>(handle));
  return ZU_OK;
}

ZuResult ZU_CALL ZuStartJob(ZuHandle handle) { return Call(handle, &ZukoraState::StartJob, NoWork); }

ZuResult ZU_CALL ZuEndJob(ZuHandle handle) {
  return Call(handle, &ZukoraState::EndJob, [](InstanceContext& context) { context.GetCalculator().EndJob(); });
}

ZuResult ZU_CALL ZuStartPage(ZuHandle handle) { return Call(handle, &ZukoraState::StartPage, NoWork); }

ZuResult ZU_CALL ZuEndPage(ZuHandle handle) {
  return Call(handle, &ZukoraState::EndPage, [](InstanceContext& context) { context.GetCalculator().EndPage(); });
}

ZuResult ZU_CALL ZuSetValue(ZuHandle handle, ZuParamId id, const void* values, int32_t count) {
  // Capturing the arguments by reference is enough, because Call runs the work before it returns.
  return Call(handle, &ZukoraState::SetValue, [&](InstanceContext& context) { context.SetValue(id, values, count); });
}

ZuResult ZU_CALL ZuGetValue(ZuHandle handle, ZuParamId id, void* buffer, int32_t* count) {
  return Call(handle, &ZukoraState::GetValue, [&](InstanceContext& context) { context.GetValue(id, buffer, count); });
}

ZuResult ZU_CALL ZuAddDotCount(ZuHandle handle, int32_t inkCount, const uint64_t* counts) {
  return Call(handle, &ZukoraState::AddDotCount,
              [&](InstanceContext& context) { context.GetCalculator().AddDotCount(inkCount, counts); });
}

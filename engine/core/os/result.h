// Result codes inside the engine. The codes themselves are public, in <tavo/types.h>.
#pragma once

#include <tavo/types.h>

#include <new>
#include <stdexcept>

namespace tavo {

using Result = TAVO_RESULT;

constexpr Result Category(Result code) { return code & TAVO_CATEGORY_MASK; }
constexpr Result Origin(Result code) { return code & TAVO_ORIGIN_MASK; }
constexpr Result Detail(Result code) { return code & TAVO_DETAIL_MASK; }

// Marks a failure with the side that it came from; success stays success.
constexpr Result WithOrigin(Result code, Result origin) { return code == TAVO_OK ? TAVO_OK : code | origin; }

constexpr Result FirstFailure(Result first, Result second) { return first != TAVO_OK ? first : second; }

// For a step whose refusal the caller puts up with. Exhausted memory is no refusal, and must not pass in silence.
constexpr Result IgnoreRefusal(Result code) { return Category(code) == TAVO_ERR_MEMORY ? code : TAVO_OK; }

// A result code on its way out of the resource code. Its text is the code's name.
class TavoException : public std::domain_error {
 public:
  TavoException(Result code, const char* name) : std::domain_error(name), code_(code) {}
  Result Code() const { return code_; }

 private:
  Result code_;
};

// Runs `work` and turns whatever it throws into a result code.
template <typename Work>
Result CatchAll(Work&& work) noexcept {
  try {
    return work();
  } catch (const TavoException& exception) {
    return exception.Code();
  } catch (const std::bad_alloc&) {
    return TAVO_ERR_MEMORY;
  } catch (const std::length_error&) {
    return TAVO_ERR_MEMORY;
  } catch (...) {
    return TAVO_ERR_UNKNOWN;
  }
}

}  // namespace tavo

// Returns the result of a step from the enclosing function when it is a failure.
#define TAVO_TRY(...)                                                               \
  do {                                                                              \
    if (const ::tavo::Result tried = (__VA_ARGS__); tried != TAVO_OK) return tried; \
  } while (false)

// Unless the condition holds, returns Fail(code, format, ...) with the Fail that is in scope.
#define TAVO_REQUIRE(condition, ...)            \
  do {                                          \
    if (!(condition)) return Fail(__VA_ARGS__); \
  } while (false)

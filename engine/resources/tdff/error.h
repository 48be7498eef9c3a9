// The TDFF library's own error codes. The engine turns them into result codes with ConvertTdffError.
#pragma once

#include <cstdint>
#include <new>
#include <stdexcept>

namespace tavo {

// The high byte groups the codes: 0x10 file, 0x20 memory, 0x30 caller and container. Hosts see them as error details.
enum class [[nodiscard]] TdffResult : uint32_t{
    TDFF_OK = 0,
    TDFF_ERR_FILE = 0x1000,                // a seek failed, or the contents contradict each other
    TDFF_ERR_FILE_OPEN = 0x1100,           // the file is not open
    TDFF_ERR_FILE_READ = 0x1200,           // the file ends too early, or is no TDFF document
    TDFF_ERR_FILE_WRITE = 0x1300,          // not everything could be written
    TDFF_ERR_ALLOC_MEM = 0x2000,           // no memory, or no element class for a stored type
    TDFF_ERR_MEMORY_ACCESS = 0x2001,       // a memory image ends too early
    TDFF_ERR_PARAM = 0x3000,               // a wrong argument, or an entry of the wrong type
    TDFF_ERR_INSUFFICENT_BUFFER = 0x3100,  // the needed count is reported with it
    TDFF_ERR_NOTSUPPORT = 0x3200,          // not found, or not offered by this kind of document
    TDFF_ERR_UNKNOWN = 0xFFFF,             // a position cannot be reached, or the document is inconsistent
};
using enum TdffResult;

const char* TdffErrorName(TdffResult code);

// A code on its way to the nearest public operation, which returns it. Its text is the code's name.
class TdffException : public std::domain_error {
 public:
  explicit TdffException(TdffResult code) : std::domain_error(TdffErrorName(code)), code_(code) {}
  TdffResult Code() const { return code_; }

 private:
  TdffResult code_;
};

// Runs `work` and turns whatever it throws into a TDFF code.
template <typename Work>
TdffResult TdffCatchAll(Work&& work) noexcept {
  try {
    return work();
  } catch (const TdffException& exception) {
    return exception.Code();
  } catch (const std::bad_alloc&) {
    return TDFF_ERR_ALLOC_MEM;
  } catch (const std::length_error&) {
    return TDFF_ERR_ALLOC_MEM;
  } catch (...) {
    return TDFF_ERR_UNKNOWN;
  }
}

}  // namespace tavo

// Returns the code of a step from the enclosing function when it is a failure.
#define TDFF_TRY(...)                                                                           \
  do {                                                                                          \
    if (const ::tavo::TdffResult tried = (__VA_ARGS__); tried != ::tavo::TDFF_OK) return tried; \
  } while (false)

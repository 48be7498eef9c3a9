/*
 * Wraps a C stream so that calls without an open file give a fixed answer instead of reaching the
 * C library. Open turns the mode into fopen's text and keeps the stream in `file_`, which the
 * other methods check before use and Close empties again. OsFileSize is built on the same handle.
 */
#include "engine/core/os/file.h"

#include <cstring>
#include <iterator>
#include <utility>

#include "engine/core/os/arithmetic.h"

namespace tavo {
namespace {

// Null for a code that is no mode.
const char* ModeText(FileMode mode) {
  static constexpr const char* kTexts[] = {"r",   "w",   "r+", "w+", "a+",  "rb",  "wb", "rb+",
                                           "wb+", "ab+", "rt", "wt", "rt+", "wt+", "at+"};
  // FileMode::Read is 1, so ReadBinary, 6, becomes index 5 and gives "rb": the texts must keep the
  // enum's order.
  const int index = static_cast<int>(mode) - static_cast<int>(FileMode::Read);
  return index >= 0 && index < std::ssize(kTexts) ? kTexts[index] : nullptr;
}

bool AllowsReading(FileMode mode) { return std::strpbrk(ModeText(mode), "r+") != nullptr; }
bool AllowsWriting(FileMode mode) { return std::strpbrk(ModeText(mode), "w+") != nullptr; }

}  // namespace

bool FileHandle::Open() {
  if (!path_) return false;
  Close();
  if (const char* const mode = ModeText(mode_)) file_ = platform::OpenFile(path_, mode);
  return IsOpen();
}

// The pointer is cleared first because fclose ends the stream even when it fails; a second Close
// then does nothing and returns true.
bool FileHandle::Close() { return !file_ || std::fclose(std::exchange(file_, nullptr)) == 0; }

int32_t FileHandle::Read(void* buffer, int32_t length) {
  // `file_` is tested before the mode: a stream opens only with a valid mode, so strpbrk gets no
  // null text.
  if (!buffer || length <= 0 || !file_ || !AllowsReading(mode_)) return 0;
  return static_cast<int32_t>(std::fread(buffer, 1, length, file_));
}

int32_t FileHandle::Write(const void* buffer, int32_t length) {
  if (!buffer || length <= 0 || !file_ || !AllowsWriting(mode_)) return 0;
  return static_cast<int32_t>(std::fwrite(buffer, 1, length, file_));
}

int FileHandle::Puts(const char* text) { return text && file_ ? std::fputs(text, file_) : 0; }

int FileHandle::Seek(int32_t offset, int origin) { return file_ ? std::fseek(file_, offset, origin) : -1; }

int32_t FileHandle::Tell() { return file_ ? ToInt32(std::ftell(file_)).value_or(-1) : -1; }

int32_t OsFileSize(const char* path) {
  FileHandle file(path, FileMode::ReadBinary);
  if (!file.Open() || file.Seek(0, SEEK_END) != 0) return 0;
  const int32_t size = file.Tell();
  return size > 0 ? size : 0;
}

PathKind OsPathKind(const char* path) { return path ? platform::KindOfPath(path) : PathKind::None; }

}  // namespace tavo

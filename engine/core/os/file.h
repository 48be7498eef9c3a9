// Files and paths. Nothing here throws.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string_view>

#include "engine/core/os/platform.h"

namespace tavo {

// The longest path that the engine's settings can hold, with its terminator.
inline constexpr size_t kPathSize = 260;

enum class FileMode : int8_t {
  Read = 1,
  Write,
  Update,  // reads and writes a file that exists
  Create,  // reads and writes a file that starts empty
  Append,
  ReadBinary,
  WriteBinary,
  UpdateBinary,
  CreateBinary,
  AppendBinary,
  ReadText,
  WriteText,
  UpdateText,
  CreateText,
  AppendText,
};

class FileHandle {
 public:
  // Opens nothing yet. The path is not copied: it must outlive every Open.
  FileHandle(const char* path, FileMode mode) : path_(path), mode_(mode) {}
  ~FileHandle() { Close(); }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  bool Open();
  // False when what was written could not be flushed.
  bool Close();
  bool IsOpen() const { return file_ != nullptr; }

  // These return the number of bytes moved: 0 when the mode forbids it.
  int32_t Read(void* buffer, int32_t length);
  int32_t Write(const void* buffer, int32_t length);

  // These answer as fputs, fseek and ftell do; without an open file 0, -1 and -1.
  int Puts(const char* text);
  int Seek(int32_t offset, int origin);
  int32_t Tell();

 private:
  std::FILE* file_ = nullptr;
  const char* path_;
  FileMode mode_;
};

using platform::PathKind;

// 0 when the file cannot be read, or has 2 GB or more.
int32_t OsFileSize(const char* path);
PathKind OsPathKind(const char* path);
inline bool OsIsFile(const char* path) { return OsPathKind(path) == PathKind::File; }
inline bool OsIsDirectory(const char* path) { return OsPathKind(path) == PathKind::Directory; }

// Calls visit(name) for each name in the directory, "." and ".." among them; false when it cannot be read. Visit must
// not throw.
template <typename Visit>
bool OsForEachName(const char* directory, Visit visit) {
  const auto call = [](const char* name, void* context) { (*static_cast<Visit*>(context))(name); };
  return directory && platform::ForEachName(directory, call, &visit);
}

// The backslash, and on POSIX the slash as well.
inline bool OsIsSeparator(char c) { return std::string_view(platform::kSeparators).find(c) != std::string_view::npos; }

// The path up to and including its last separator; empty when it has none.
inline std::string_view OsDirectoryOf(std::string_view path) {
  return path.substr(0, path.find_last_of(platform::kSeparators) + 1);
}

}  // namespace tavo

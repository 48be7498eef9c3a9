// Files for tests. Every path is in the form of the platform under test.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tavo::test {

using Bytes = std::vector<uint8_t>;

// A new, empty directory that is removed with the object.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  std::string Path() const { return path_.string(); }
  std::string Path(std::string_view name) const { return (path_ / name).make_preferred().string(); }

  // These make the directories on the way, and return the path.
  std::string Write(std::string_view name, std::string_view content) const;
  std::string Write(std::string_view name, std::span<const uint8_t> content) const;
  std::string MakeDirectory(std::string_view name) const;

  // The sorted paths of the files, at any depth, whose names end in `suffix`.
  std::vector<std::string> FilesEndingIn(std::string_view suffix) const;

 private:
  std::filesystem::path path_;
};

// Empty when there is no such file. ReadText turns Windows line ends into plain ones.
Bytes ReadBytes(const std::string& path);
std::string ReadText(const std::string& path);

// A file that the build puts beside the test programs; a shared library there, by its bare output name.
std::string BuiltFile(std::string_view name);
std::string BuiltLibrary(std::string_view name);

}  // namespace tavo::test

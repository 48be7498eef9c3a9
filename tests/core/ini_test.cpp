#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/ini/ini_file.h"
#include "engine/core/ini/ini_lookup.h"
#include "engine/core/os/file.h"
#include "tests/support/files.h"

namespace tavo::test {
namespace {

std::string PathValue(const std::string& iniPath) {
  char out[kPathSize] = "stale";
  const int32_t length = IniGetString(iniPath.c_str(), "", "HT", out, sizeof out - 1, "");
  EXPECT_EQ(static_cast<size_t>(length), std::string(out).size());
  return out;
}

TEST(Ini, ReadsNumbersFromTheUnnamedSection) {
  const struct {
    std::string text;
    int32_t value;
  } cases[] = {
      {"X = 4", 4},
      {"\tX\t=\t4 // note\r\nY=5\r\n", 4},
      {"X=1\nX=2\n", 1},
      {"X =\n", -1},
      {"X = four\n", 0},
      {"x=4\n", -1},
      {"// X=4\n", -1},
      {"[Other]\nX=4\n", -1},
      {"[Other]\nX=4\n[]\nX=5\n", 5},
      {"key=[a]\nX=4\n", -1},  // that was a header
      {"] [\nX=4\n", 4},       // and that was none
      {std::string(1023, 'a') + "\nX=4\n", 4},
      {std::string(1024, 'a') + "\nX=4\n", -1},
  };
  const TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(IniGetInt(dir.Write("a.ini", c.text).c_str(), "", "X", -1), c.value) << c.text;
  }
  EXPECT_EQ(IniGetInt(dir.Path("none.ini").c_str(), "", "X", 7), 7);
}

TEST(Ini, KeepsSectionsAndLinesWithoutAKey) {
  const TempDir dir;
  IniFile file;
  EXPECT_EQ(file.Load(nullptr), TAVO_ERR_PARAM_NOT_SUPPORT);
  EXPECT_EQ(file.Load(dir.Path("none.ini").c_str()), TAVO_ERR_FILE_OPEN);
  ASSERT_EQ(file.Load(dir.Write("a.ini", "A\n=5\nx [ s ] y\n  some words \nK=a=b\n").c_str()), TAVO_OK);

  ASSERT_EQ(file.LinesWithoutKey().size(), 2u);
  EXPECT_EQ(file.LinesWithoutKey()[0].value, "=5");
  EXPECT_EQ(file.LinesWithoutKey()[1].key, "NOKEY1");
  EXPECT_EQ(file.LinesWithoutKey()[1].value, "some words");

  char out[3];
  EXPECT_EQ(file.GetValue(" s ", "K", out, sizeof out, ""), 2);
  EXPECT_STREQ(out, "a=");
  EXPECT_EQ(file.GetValue(nullptr, "K", out, sizeof out, "d"), 1);
  EXPECT_STREQ(out, "d");
}

TEST(Ini, ResolvesPathsAgainstItsOwnDirectory) {
  const TempDir dir;
  const std::string root = dir.Path() + "\\";
  const struct {
    std::string value;
    std::string path;
  } cases[] = {
      {R"(.\ht.dll)", root + R"(drv\sub\ht.dll)"},
      {R"(..\ht.dll)", root + R"(drv\ht.dll)"},
      {R"("..\..\x\ht.dll")", root + R"(x\ht.dll)"},
      {R"("C:\a" b\ht.dll")", R"(C:\a b\ht.dll)"},
      {".ht", "ht"},
      {"", ""},
      {".\\" + std::string(250, 'x'), ""},  // too long once joined
  };
  for (const auto& c : cases) {
    dir.Write("drv/sub/set.ini", "HT=" + c.value);
    EXPECT_EQ(PathValue(root + R"(drv\sub\set.ini)"), c.path) << c.value;
  }

  std::string farUp = "HT=";
  for (int level = 0; level < 40; ++level) farUp += "..\\";
  const std::string iniPath = dir.Write("set.ini", farUp + "ht.dll");
  EXPECT_EQ(PathValue(iniPath), iniPath.substr(0, iniPath.find_first_of("\\/") + 1) + "ht.dll");
}

TEST(Ini, AFileNamedWithoutDirectoryLiesInTheCurrentOne) {
  const TempDir dir;
  dir.Write("ht.dll", "");
  const struct {
    std::string iniPath;
    std::string value;
    std::string path;
    bool found;  // whether the path names the ht.dll of the current directory
  } cases[] = {
      {"set.ini", R"(.\ht.dll)", R"(.\ht.dll)", true},
      {"set.ini", R"(..\ht.dll)", "ht.dll", true},
      {"set.ini", R"(..\..\x\ht.dll)", R"(x\ht.dll)", false},
      {R"(sub\set.ini)", R"(..\ht.dll)", R"(sub\ht.dll)", false},  // never above the directory that the name gives
  };
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.Path());
  for (const auto& c : cases) {
    std::string file = c.iniPath;
    std::replace(file.begin(), file.end(), '\\', '/');
    dir.Write(file, "HT=" + c.value);
    const std::string path = PathValue(c.iniPath);
    EXPECT_EQ(path, c.path) << c.iniPath << ": " << c.value;
    EXPECT_EQ(OsIsFile(path.c_str()), c.found) << c.iniPath << ": " << c.value;
  }
  std::filesystem::current_path(before);
}

}  // namespace
}  // namespace tavo::test

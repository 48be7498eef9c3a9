#include <gmock/gmock.h>

#include <atomic>
#include <cstring>

#include "engine/core/os/arithmetic.h"
#include "engine/core/os/file.h"
#include "engine/core/os/memory.h"
#include "engine/core/os/text.h"
#include "engine/core/os/thread.h"
#include "tests/support/files.h"

namespace tavo::test {
namespace {

using testing::Each;
using testing::ElementsAre;

TEST(Memory, RefusesNullsAndEmptyLengths) {
  uint8_t bytes[3] = {0x01, 0x80, 0x10};
  const uint8_t other[3] = {0x02, 0x7F, 0x01};

  EXPECT_EQ(OsAlloc(0), nullptr);
  EXPECT_EQ(OsAlloc(-5), nullptr);
  EXPECT_FALSE(OsFree(nullptr));
  EXPECT_TRUE(OsFree(OsAlloc(1)));
  EXPECT_EQ(OsMemCopy(bytes, other, 0), nullptr);
  EXPECT_EQ(OsMemZero(bytes, -1), nullptr);
  EXPECT_EQ(OsMemOr(bytes, nullptr, 3), bytes);

  EXPECT_EQ(OsMemCompare(bytes, other, 0), 0);
  EXPECT_EQ(OsMemCompare(bytes, other, 3), -1);
  EXPECT_EQ(OsMemCompare(bytes + 1, other + 1, 2), 1);  // unsigned
  EXPECT_EQ(OsMemOr(bytes, other, 2), bytes + 2);
  OsMemFill(bytes + 2, 0x1AB, 1);
  EXPECT_THAT(bytes, ElementsAre(0x03, 0xFF, 0xAB));
}

TEST(Memory, ByteBufferOnlyGrowsAndRefusesSizesThatOverflow) {
  ByteBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(CheckedSize({8, 4})));
  const uint8_t* const block = buffer.Data();
  OsMemFill(buffer.Data(), 7, buffer.Size());
  ASSERT_TRUE(buffer.ReserveZeroed(3));
  EXPECT_EQ(buffer.Data(), block);
  EXPECT_THAT(Bytes(block, block + 4), ElementsAre(0, 0, 0, 7));

  EXPECT_FALSE(buffer.Reserve(CheckedSize({0x10000, 0x8000})));
  EXPECT_FALSE(buffer.Reserve(CheckedSize({INT64_MAX, INT64_MAX})));
  EXPECT_FALSE(buffer.Reserve(CheckedSize({-2, -2})));
  EXPECT_TRUE(buffer.Bytes().empty());
}

TEST(Text, WhatDoesNotFitIsReportedAndTerminated) {
  char buffer[6];
  EXPECT_EQ(OsStrCopy(buffer, sizeof buffer, "abc"), buffer);
  EXPECT_EQ(OsStrCat(buffer, sizeof buffer, "de"), buffer);
  EXPECT_EQ(OsStrCat(buffer, sizeof buffer, "f"), nullptr);
  EXPECT_STREQ(buffer, "abcde");
  EXPECT_EQ(OsStrCopy(buffer, sizeof buffer, "1234567"), nullptr);
  EXPECT_STREQ(buffer, "12345");

  EXPECT_EQ(OsFormat(buffer, sizeof buffer, "%lld", 54321LL), 5);
  EXPECT_EQ(OsFormat(buffer, sizeof buffer, "%d", 654321), -1);
  EXPECT_STREQ(buffer, "");
  const char* const noFormat = nullptr;
  OsStrCopy(buffer, sizeof buffer, "abc");
  EXPECT_EQ(OsFormat(buffer, sizeof buffer, noFormat), -1);
  EXPECT_STREQ(buffer, "");

  size_t length = 9;
  EXPECT_EQ(OsStrLen("abc", &length, 3), -1);
  EXPECT_EQ(length, 0u);
  EXPECT_EQ(OsStrLen("abc", &length, 4), 0);
  EXPECT_EQ(length, 3u);
  EXPECT_EQ(OsStrLen("", &length, 1), 0);
  EXPECT_EQ(length, 0u);

  EXPECT_EQ(OsStrCompare("a\x80", "a\x7F"), 1);
  EXPECT_EQ(OsAtoi("  -12x"), -12);
  EXPECT_EQ(OsAtoi("99999999999"), INT32_MAX);
}

TEST(Text, DecodesUtf8) {
  const struct {
    Bytes input;
    bool complete;
    std::vector<uint16_t> units;
  } cases[] = {
      {{}, true, {}},
      {{'A', 0xE2, 0x82, 0xAC}, true, {0x0041, 0x20AC}},
      {{0xF0, 0x9F, 0x98, 0x80}, true, {0xD83D, 0xDE00}},
      {{0xC3, 'A'}, true, {0x0003}},   // a broken sequence swallows the byte that broke it
      {{0xE2, 0x82}, true, {0x0082}},  // cut short by the end of the text
      {{0x80, 'A', 'B'}, true, {'A', 'B'}},
      {{0x80, 'A'}, false, {}},
      {{'A', 0x80}, false, {'A'}},
      {{0xFF, 'A'}, true, {0xFFFD, 'A'}},
  };
  for (const auto& c : cases) {
    std::vector<uint16_t> units;
    EXPECT_EQ(OsUtf8ToUtf16({reinterpret_cast<const char*>(c.input.data()), c.input.size()}, units), c.complete);
    EXPECT_EQ(units, c.units);
  }
}

TEST(Files, TheModeDecidesWhatAHandleMayDo) {
  const struct {
    int mode;
    int32_t read;
    int32_t written;
  } cases[] = {{1, 2, 0}, {2, 0, 1}, {3, 2, 1},  {5, 2, 1},  {6, 2, 0},  {7, 0, 1},
               {8, 2, 1}, {9, 0, 1}, {10, 2, 1}, {11, 2, 0}, {12, 0, 1}, {15, 2, 1}};
  const TempDir dir;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    const std::string path = dir.Write("file", "ab");
    FileHandle file(path.c_str(), static_cast<FileMode>(c.mode));
    ASSERT_TRUE(file.Open());
    char text[4];
    EXPECT_EQ(file.Read(text, sizeof text), c.read);
    EXPECT_EQ(file.Seek(0, SEEK_END), 0);
    EXPECT_EQ(file.Write("c", 1), c.written);
  }

  // Puts asks the runtime whatever the mode, and a stream opened for reading refuses.
  const std::string path = dir.Write("file", "ab");
  for (const FileMode mode : {FileMode::ReadBinary, FileMode::AppendText}) {
    FileHandle file(path.c_str(), mode);
    EXPECT_EQ(file.Puts("c"), 0);
    ASSERT_TRUE(file.Open());
    EXPECT_EQ(file.Puts(nullptr), 0);
    file.Puts("c");
  }
  EXPECT_EQ(ReadText(path), "abc");

  for (const int mode : {0, 16}) {
    FileHandle file(path.c_str(), static_cast<FileMode>(mode));
    EXPECT_FALSE(file.Open());
    EXPECT_EQ(file.Tell(), -1);
  }
}

TEST(Files, WindowsPathsServeOnEveryPlatform) {
  const TempDir dir;
  dir.Write("sub/file", "12345");
  const std::string root = dir.Path()[1] == ':' ? dir.Path() : "C:" + dir.Path();

  EXPECT_EQ(OsFileSize((root + "\\sub\\file").c_str()), 5);
  EXPECT_EQ(OsPathKind((root + "\\sub\\file").c_str()), PathKind::File);
  EXPECT_EQ(OsPathKind((root + "\\sub").c_str()), PathKind::Directory);
  EXPECT_EQ(OsFileSize((root + "\\sub").c_str()), 0);
  EXPECT_EQ(OsPathKind((root + "\\none").c_str()), PathKind::None);
  EXPECT_EQ(OsPathKind(std::string(5000, 'x').c_str()), PathKind::None);
}

TEST(Threads, ShareALockThatCanBeEnteredTwice) {
  struct Shared {
    Monitor monitor;
    int count = 0;
  } shared;
  ASSERT_TRUE(shared.monitor.IsUsable());

  EXPECT_TRUE(OsLock(nullptr));
  OsUnlock(nullptr);

  OsThread threads[kMaxThreads];
  EXPECT_EQ(OsStartThread(&threads[0]), TAVO_ERR_PARAM);
  for (OsThread& thread : threads) {
    thread.argument = &shared;
    thread.routine = [](void* argument) -> uint32_t {
      auto& state = *static_cast<Shared*>(argument);
      const ScopedLock outer(state.monitor.Lock());
      const ScopedLock inner(state.monitor.Lock());
      const int seen = state.count;
      OsSleep(1);
      state.count = seen + 1;
      state.monitor.SignalAll();
      return 0;
    };
    ASSERT_EQ(OsStartThread(&thread), TAVO_OK);
  }
  {
    const ScopedLock held(shared.monitor.Lock());
    while (shared.count == 0) shared.monitor.Wait(20);
  }

  EXPECT_EQ(OsWaitThreads(threads, 0), TAVO_ERR_PARAM);
  EXPECT_EQ(OsCloseThreads(threads, kMaxThreads + 1), TAVO_ERR_PARAM);
  EXPECT_EQ(OsWaitThreads(threads, kMaxThreads), TAVO_OK);
  EXPECT_EQ(OsCloseThreads(threads, kMaxThreads), TAVO_OK);
  EXPECT_EQ(shared.count, kMaxThreads);
  EXPECT_EQ(OsCloseThreads(threads, 1), TAVO_ERR_UNKNOWN);
}

TEST(FanOut, RunsEveryTaskOnceAndReportsTheLowestFailure) {
  for (const int32_t threadCount : {0, 1, 3, 40}) {
    std::vector<int> runs(50);
    const FanOutResult result = FanOut(threadCount, 50, [&](int32_t task, int32_t thread) -> Result {
      EXPECT_LT(thread, std::clamp(threadCount, 1, kMaxThreads));
      ++runs[task];
      if (task == 7) throw std::bad_alloc();
      return task > 7 ? TAVO_ERR_PARAM : TAVO_OK;
    });
    EXPECT_THAT(runs, Each(1));
    EXPECT_EQ(result.threads, TAVO_OK);
    EXPECT_EQ(result.tasks, TAVO_ERR_MEMORY);
  }
}

TEST(FanOut, TasksRunSideBySide) {
  std::atomic<int32_t> arrived = 0;
  const auto meet = [&](int32_t, int32_t) {
    ++arrived;
    while (arrived < 4) OsSleep(1);
    return TAVO_OK;
  };
  EXPECT_EQ(FanOut(4, 4, meet).First(), TAVO_OK);
}

}  // namespace
}  // namespace tavo::test

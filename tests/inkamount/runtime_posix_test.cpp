// On POSIX the host and the module share one C++ library, and so std::clog and operator new.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <iostream>
#include <new>
#include <sstream>
#include <thread>

#include "tests/inkamount/module.h"

namespace {

// Counts down per thread: 0 fails the next allocation, 2 lets two pass and fails the third. The
// failing call leaves -1 behind, so one failure happens and a negative value afterwards tells that
// it did.
thread_local int allocationsUntilFailure = -1;  // negative: none fails
thread_local size_t largestAllocation = 0;

}  // namespace

// Not inlined, or the compiler takes the free for a mismatch.
[[gnu::noinline]] void* operator new(size_t size, const std::nothrow_t&) noexcept {
  // Noted before the decision to fail, so a refused request counts with its full size as well.
  largestAllocation = std::max(largestAllocation, size);
  if (allocationsUntilFailure >= 0 && allocationsUntilFailure-- == 0) return nullptr;
  return std::malloc(size);
}

// Goes through the nothrow form, so both forms share the countdown and the record.
[[gnu::noinline]] void* operator new(size_t size) {
  if (void* block = operator new(size, std::nothrow)) return block;
  throw std::bad_alloc();
}

// The blocks come from malloc, so both forms of delete have to be replaced along with new.
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, size_t) noexcept { std::free(block); }

namespace zukora::test {
namespace {

using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;

// Takes what is written to a standard stream for as long as it lives.
class Capture {
 public:
  explicit Capture(std::ostream& stream) : stream_(stream), earlier_(stream.rdbuf(&buffer_)) {}
  ~Capture() { stream_.rdbuf(earlier_); }
  std::string Text() const { return buffer_.str(); }

 private:
  // Declared first, so that it is already built when the initialiser of earlier_ hands it to the
  // stream.
  std::stringbuf buffer_;
  std::ostream& stream_;
  std::streambuf* earlier_;
};

TEST(InkStandardLog, IsLentToTheFileUntilTheLibraryIsUnloaded) {
  LogDirectory log;
  log.Make();
  const TempDir dir;
  const Capture host(std::clog);
  {
    const Module zu;
    // The creation fails, but it is enough to make the library take over std::clog.
    zu.TryCreate(dir.Path("missing"));

    // The host may write while creations replace the file.
    std::atomic<bool> done = false;
    std::thread writer([&] {
      while (!done) std::clog.flush();
    });
    for (int i = 0; i < 20; ++i) zu.TryCreate(dir.Path("missing"));
    done = true;
    writer.join();

    // std::endl flushes, so the line is in the file before NewLines reads it.
    std::clog << "from the host" << std::endl;
    EXPECT_THAT(log.NewLines(), Contains("from the host"));
  }
  std::clog << "afterwards";
  // Nothing written during the loan may have reached the host's own buffer, so the text is
  // compared whole.
  EXPECT_EQ(host.Text(), "afterwards");
}

TEST(InkStandardLog, ABufferThatTheHostSetLaterIsLeftAlone) {
  LogDirectory log;
  log.Make();
  const Capture first(std::clog);
  std::stringbuf later;
  {
    const Module zu;
    zu.TryCreate("");
    std::clog.rdbuf(&later);
  }
  // Unloading may put the old buffer back just where its own is still in place. The destructor of
  // `first` then takes `later` off the stream.
  EXPECT_EQ(std::clog.rdbuf(), &later);
}

using InkAllocation = LoggingModuleTest;

TEST_F(InkAllocation, NoWordOfAFileCausesALargeOne) {
  const Bytes good = PlainPrinter().Build();
  for (size_t at = 0; at < 72; at += 4) {  // header, directory and number of entries
    Bytes file = good;
    // The top byte of a little-endian word: the value becomes at least 0x07000000, about 117
    // million, far above the limit below.
    file[at + 3] = 0x07;
    const std::string path = Write(file);
    // Reset after Write, whose own allocations must not count.
    largestAllocation = 0;
    EXPECT_EQ(zu.TryCreate(path), ZU_ERR_RESOURCE);
    EXPECT_LT(largestAllocation, 64u * 1024) << "word at " << at;
  }
}

TEST_F(InkAllocation, AnyOneMayFail) {
  const std::string path = Write(PlainPrinter().Build());
  const int32_t inkOrder[] = {0, 1};
  const uint64_t counts[] = {0, 0, 1'000'000'000};
  const Capture errors(std::cerr);

  // Round n fails allocation n, counted from 0. The loop ends with the first round that finishes
  // before its countdown runs out.
  for (int failing = 0, reached = true; reached; ++failing) {
    SCOPED_TRACE(failing);
    ZuHandle handle = nullptr;
    int32_t amounts[2] = {};
    int32_t count = 2;

    allocationsUntilFailure = failing;
    ZuResult result = zu.CreateInstance(&handle, path.c_str());
    if (result == ZU_OK) result = zu.SetValue(handle, ZUIDS32_ZU_INK_ORDER, inkOrder, 2);
    if (result == ZU_OK) result = zu.StartJob(handle);
    if (result == ZU_OK) result = zu.StartPage(handle);
    if (result == ZU_OK) result = zu.AddDotCount(handle, 1, counts);
    if (result == ZU_OK) result = zu.EndPage(handle);
    if (result == ZU_OK) result = zu.EndJob(handle);
    if (result == ZU_OK) result = zu.GetValue(handle, ZUIDS32_ZU_INK_AMOUNT, amounts, &count);
    zu.DeleteInstance(handle);
    reached = allocationsUntilFailure < 0;
    // Has to come before the expectations, which allocate memory themselves, and after `reached`
    // has been read.
    allocationsUntilFailure = -1;

    // A lost allocation may go unnoticed, but then the amounts must still be right. The last
    // round, in which nothing failed, has to get here too.
    if (result == ZU_OK || !reached) {
      EXPECT_THAT(amounts, ElementsAre(400, 0));
    } else {
      EXPECT_EQ(result, ZU_ERR_UNKNOWN);
    }
  }
  EXPECT_THAT(errors.Text(), HasSubstr("Faile to initialize logger.\n"));
  // 4294967295 is -1 printed as an unsigned 32-bit number.
  EXPECT_THAT(log.NewMessages(), Contains("[error] Error Code:4294967295, What:Fail to create calculator."));
}

}  // namespace
}  // namespace zukora::test

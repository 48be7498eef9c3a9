// What the program defines here, its shared libraries use too.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>

#include "tests/system/faults/fault.h"

namespace tavo::test::fault {
namespace {

std::atomic<int64_t> blockCount, threadCount;

void Count(std::atomic<int64_t>& count, int64_t change) { count.fetch_add(change, std::memory_order_relaxed); }

// Not inlined, or the compiler takes new and free for a mismatch.
[[gnu::noinline]] void* TryAllocate(size_t size) noexcept {
  if (Running::Now() == Running::kEngine && Strikes(Kind::Allocation)) return nullptr;
  void* const block = std::malloc(size);
  if (block) Count(blockCount, 1);
  return block;
}

void* Allocate(size_t size) {
  if (void* block = TryAllocate(size)) return block;
  throw std::bad_alloc();
}

[[gnu::noinline]] void Free(void* block) noexcept {
  if (block) Count(blockCount, -1);
  std::free(block);
}

// The function that one of ours hides: a sanitizer's, or else the C library's.
template <typename Function>
Function* Hidden(const char* sanitizerName, const char* name) {
  void* const sanitizers = dlsym(RTLD_DEFAULT, sanitizerName);
  return reinterpret_cast<Function*>(sanitizers ? sanitizers : dlsym(RTLD_NEXT, name));
}

}  // namespace

bool CanInject(Kind /*kind*/) { return true; }

// Counted, not judged by the lowest free number: the ink-amount module's log is the process's, and when it moves to a
// new file in a later second, the new one need not get the old one's number.
Resources ResourcesInUse() {
  int32_t files = 0;
  if (DIR* const directory = opendir("/proc/self/fd")) {
    while (const dirent* const entry = readdir(directory)) files += entry->d_name[0] != '.';
    closedir(directory);
  }
  return {blockCount, threadCount, files};
}

// The module's own tests take the same lock, exclusively, on the directory's parent.
LogDirectoryKept::LogDirectoryKept() : file_(open("/tmp", O_RDONLY)) {
  if (file_ >= 0) flock(file_, LOCK_SH);
}

LogDirectoryKept::~LogDirectoryKept() {
  if (file_ >= 0) close(file_);
}

}  // namespace tavo::test::fault

using namespace tavo::test::fault;

// A sanitizer defines each form by itself, so none may be left to its default.
void* operator new(size_t size) { return Allocate(size); }
void* operator new[](size_t size) { return Allocate(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return TryAllocate(size); }
void operator delete(void* block) noexcept { Free(block); }
void operator delete[](void* block) noexcept { Free(block); }
void operator delete(void* block, size_t) noexcept { Free(block); }
void operator delete[](void* block, size_t) noexcept { Free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Free(block); }

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                   void* argument) noexcept {
  static const auto create = Hidden<decltype(pthread_create)>("__interceptor_pthread_create", __func__);
  const int error = Strikes(Kind::ThreadStart) ? EAGAIN : create(thread, attributes, routine, argument);
  if (error == 0) Count(threadCount, 1);
  return error;
}

int pthread_join(pthread_t thread, void** result) {
  static const auto join = Hidden<decltype(pthread_join)>("__interceptor_pthread_join", __func__);
  const int error = join(thread, result);
  if (error == 0) Count(threadCount, -1);
  return error;
}

// Threads and locks. Nothing here throws.
#pragma once

#include <cstdint>

#include "engine/core/os/platform.h"
#include "engine/core/os/result.h"

namespace tavo {

inline constexpr int32_t kMaxThreads = 16;

// The caller fills in `routine` and `argument`, then starts, waits and closes; the record stays in place meanwhile.
using OsThread = platform::Thread;

Result OsStartThread(OsThread* record);
// For 1 to kMaxThreads records that lie side by side.
Result OsWaitThreads(OsThread* records, int32_t count);
Result OsCloseThreads(OsThread* records, int32_t count);
void OsSleep(int32_t milliseconds);

// A lock that its holder may enter again. Entering and leaving a null lock does nothing.
using OsCriticalSection = platform::Lock;

bool OsInitLock(OsCriticalSection* lock);
void OsDeleteLock(OsCriticalSection* lock);
bool OsLock(OsCriticalSection* lock);
void OsUnlock(OsCriticalSection* lock);

class ScopedLock {
 public:
  explicit ScopedLock(OsCriticalSection* lock) : lock_(lock) { OsLock(lock_); }
  ~ScopedLock() { OsUnlock(lock_); }
  ScopedLock(const ScopedLock&) = delete;
  ScopedLock& operator=(const ScopedLock&) = delete;

 private:
  OsCriticalSection* lock_;
};

// Owns a lock, and a signal that holders of the lock can wait for.
class Monitor {
 public:
  Monitor();
  ~Monitor();
  Monitor(const Monitor&) = delete;
  Monitor& operator=(const Monitor&) = delete;

  // False when the platform refused; nothing else may be called then.
  bool IsUsable() const { return hasCondition_; }
  OsCriticalSection* Lock() { return &lock_; }
  // Lets go of the lock, which the caller has entered once, until a signal comes or the time is up. May wake early.
  void Wait(int32_t milliseconds) { platform::WaitForCondition(condition_, lock_, milliseconds); }
  void SignalAll() { platform::SignalCondition(condition_); }

 private:
  OsCriticalSection lock_{};
  platform::Condition condition_{};
  bool hasLock_;
  bool hasCondition_;
};

struct FanOutResult {
  Result threads = TAVO_OK;  // of starting and joining them; when this failed, some tasks may not have run
  Result tasks = TAVO_OK;    // of the failed task with the lowest number

  Result First() const { return FirstFailure(threads, tasks); }
};

FanOutResult FanOut(int32_t threadCount, int32_t taskCount,
                    Result (*run)(const void* task, int32_t number, int32_t thread), const void* task);

// Runs task(number, thread) for every number below taskCount, also after one has failed or thrown. The numbers are
// handed out in order to at most min(threadCount, kMaxThreads) threads, which count from 0, the calling thread.
// No thread outlives the call.
template <typename Task>
FanOutResult FanOut(int32_t threadCount, int32_t taskCount, const Task& task) {
  const auto run = [](const void* erased, int32_t number, int32_t thread) -> Result {
    return (*static_cast<const Task*>(erased))(number, thread);
  };
  return FanOut(threadCount, taskCount, run, &task);
}

}  // namespace tavo

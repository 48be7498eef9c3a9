/*
 * Starts, joins and closes platform threads on records that the caller owns, wraps the platform's
 * locks, and spreads numbered tasks over several threads. FanOut keeps one shared TaskList and the
 * Workers on its own stack, and the workers draw task numbers from a single atomic counter until
 * none is left. Since the threads point into that stack frame, FanOut joins them before it reads
 * their results and returns.
 */
#include "engine/core/os/thread.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <span>

namespace tavo {
namespace {

bool IsThreadGroup(const OsThread* records, int32_t count) { return records && count >= 1 && count <= kMaxThreads; }

struct TaskList {
  Result (*run)(const void* task, int32_t number, int32_t thread);
  const void* task;
  int32_t count;
  std::atomic<int32_t> next = 0;
};

struct Worker {
  TaskList* tasks = nullptr;
  int32_t index = 0;
  // Starts above every task number, so a worker without a failure loses the comparison at the end
  // of FanOut.
  int32_t failedTask = INT32_MAX;
  Result failure = TAVO_OK;

  void Work() {
    // The atomic add gives each number to one thread only. Relaxed order is enough, because
    // results are read after the join.
    for (int32_t number; (number = tasks->next.fetch_add(1, std::memory_order_relaxed)) < tasks->count;) {
      const Result result = CatchAll([&] { return tasks->run(tasks->task, number, index); });
      // A worker draws rising numbers, so its first failure is also its lowest.
      if (result != TAVO_OK && failure == TAVO_OK) {
        failedTask = number;
        failure = result;
      }
    }
  }
};

uint32_t RunWorker(void* worker) {
  static_cast<Worker*>(worker)->Work();
  return 0;
}

}  // namespace

Result OsStartThread(OsThread* record) {
  if (!record || !record->routine) return TAVO_ERR_PARAM;
  record->handle = 0;
  record->ended = false;
  return platform::StartThread(*record) ? TAVO_OK : TAVO_ERR_UNKNOWN;
}

Result OsWaitThreads(OsThread* records, int32_t count) {
  if (!IsThreadGroup(records, count)) return TAVO_ERR_PARAM;
  Result result = TAVO_OK;
  for (OsThread& thread : std::span(records, count)) {
    // A thread that has ended is not waited for again. The loop goes on after a failure, so the
    // remaining threads are still joined.
    thread.ended = thread.handle != 0 && (thread.ended || platform::WaitForThread(thread));
    if (!thread.ended) result = TAVO_ERR_UNKNOWN;
  }
  return result;
}

Result OsCloseThreads(OsThread* records, int32_t count) {
  if (!IsThreadGroup(records, count)) return TAVO_ERR_PARAM;
  for (OsThread& thread : std::span(records, count)) {
    if (thread.handle == 0 || !platform::CloseThread(thread)) return TAVO_ERR_UNKNOWN;
    thread.handle = 0;
  }
  return TAVO_OK;
}

void OsSleep(int32_t milliseconds) { platform::SleepFor(milliseconds); }

bool OsInitLock(OsCriticalSection* lock) { return lock && platform::InitLock(*lock); }

void OsDeleteLock(OsCriticalSection* lock) { platform::DeleteLock(*lock); }

bool OsLock(OsCriticalSection* lock) {
  if (lock) platform::EnterLock(*lock);
  return true;
}

void OsUnlock(OsCriticalSection* lock) {
  if (lock) platform::LeaveLock(*lock);
}

// The lock comes first: the condition is created only if the lock exists, and the destructor
// undoes them in reverse.
Monitor::Monitor() : hasLock_(OsInitLock(&lock_)), hasCondition_(hasLock_ && platform::InitCondition(condition_)) {}

Monitor::~Monitor() {
  if (hasCondition_) platform::DeleteCondition(condition_);
  if (hasLock_) OsDeleteLock(&lock_);
}

FanOutResult FanOut(int32_t threadCount, int32_t taskCount,
                    Result (*run)(const void* task, int32_t number, int32_t thread), const void* task) {
  TaskList tasks{run, task, taskCount};
  std::array<Worker, kMaxThreads> workers;
  for (int32_t i = 0; i < kMaxThreads; ++i) workers[i] = {&tasks, i};

  FanOutResult result;
  std::array<OsThread, kMaxThreads - 1> threads;
  // The calling thread counts as one: 8 threads for 3 tasks start 2 more, and 0 tasks start none.
  const int32_t wanted = std::clamp(std::min(threadCount, taskCount), 1, kMaxThreads) - 1;
  int32_t started = 0;
  while (started < wanted && result.threads == TAVO_OK) {
    threads[started] = {.routine = RunWorker, .argument = &workers[started + 1]};
    result.threads = OsStartThread(&threads[started]);
    if (result.threads == TAVO_OK) ++started;
  }

  if (result.threads == TAVO_OK) workers[0].Work();
  if (started > 0) {
    result.threads = FirstFailure(result.threads, OsWaitThreads(threads.data(), started));
    result.threads = FirstFailure(result.threads, OsCloseThreads(threads.data(), started));
  }
  // If worker 0 failed at task 5 and worker 2 at task 3, task 3's code is returned.
  result.tasks = std::ranges::min_element(workers, {}, &Worker::failedTask)->failure;
  return result;
}

}  // namespace tavo

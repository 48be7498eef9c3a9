/*
 * Implements the platform layer with the C library and pthreads. Paths first pass through
 * NativePath, whose converted text lives only as long as the call that made it. Locks and
 * conditions are pthread objects built inside the storage of their records, so Init must succeed
 * before they are used and the records must not move afterwards. A started thread has to end in a
 * join or a detach.
 */
#include <dirent.h>
#include <dlfcn.h>
#include <pthread.h>
#include <sys/stat.h>

#include <array>
#include <cctype>
#include <chrono>
#include <climits>
#include <thread>

#include "engine/core/os/platform.h"

namespace tavo::platform {
namespace {

// A path as the system takes it. One that is too long becomes empty, which names nothing.
class NativePath {
 public:
  explicit NativePath(const char* path) {
    // `C:\a\b` becomes `/a/b`. The cast keeps isalpha defined for bytes above 127, and an empty
    // path fails the first test, before path[1] is read.
    if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') path += 2;
    size_t length = 0;
    for (; path[length] != '\0' && length < text_.size(); ++length) {
      text_[length] = path[length] == '\\' ? '/' : path[length];
    }
    text_[length < text_.size() ? length : 0] = '\0';
  }
  const char* Text() const { return text_.data(); }

 private:
  std::array<char, PATH_MAX> text_;
};

static_assert(sizeof(pthread_mutex_t) <= sizeof(Lock) && sizeof(pthread_cond_t) <= sizeof(Condition));
pthread_mutex_t* Native(Lock& lock) { return reinterpret_cast<pthread_mutex_t*>(lock.storage); }
pthread_cond_t* Native(Condition& condition) { return reinterpret_cast<pthread_cond_t*>(condition.storage); }

// Runs on the new thread, possibly before StartThread has stored `handle` and `threadId`. It
// therefore reads only `routine` and `argument`, which must be set beforehand. The routine's
// result is dropped.
void* RunThread(void* record) {
  const auto& thread = *static_cast<Thread*>(record);
  thread.routine(thread.argument);
  return nullptr;
}

}  // namespace

const char kSeparators[] = "\\/";

std::FILE* OpenFile(const char* path, const char* mode) {
  // Windows refuses to open a directory, and callers rely on that.
  return KindOfPath(path) == PathKind::Directory ? nullptr : std::fopen(NativePath(path).Text(), mode);
}

PathKind KindOfPath(const char* path) {
  struct stat status;
  // A path that names nothing gives None, which lets OpenFile go on to fopen and create the file.
  if (stat(NativePath(path).Text(), &status) != 0) return PathKind::None;
  if (S_ISDIR(status.st_mode)) return PathKind::Directory;
  return S_ISREG(status.st_mode) ? PathKind::File : PathKind::None;
}

bool ForEachName(const char* directory, void (*visit)(const char* name, void* context), void* context) {
  DIR* const entries = opendir(NativePath(directory).Text());
  if (!entries) return false;
  while (const dirent* const entry = readdir(entries)) visit(entry->d_name, context);
  closedir(entries);
  return true;
}

void* OpenLibrary(const char* path) {
  const NativePath native(path);
  // To dlopen, an empty path names the program itself.
  return *native.Text() == '\0' ? nullptr : dlopen(native.Text(), RTLD_NOW | RTLD_LOCAL);
}

Function FindFunction(void* library, const char* name) { return reinterpret_cast<Function>(dlsym(library, name)); }

void CloseLibrary(void* library) { dlclose(library); }

std::tm LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

void SleepFor(int32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

bool StartThread(Thread& thread) {
  // Twice what Windows gives. The C library keeps a whole pool of stacks this small for reuse; with its default size it
  // would map and unmap them for every band, which costs several times as much as the threads themselves.
  constexpr size_t kStackBytes = 2 * 1024 * 1024;
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return false;
  pthread_attr_setstacksize(&attributes, kStackBytes);
  pthread_t started;
  const int error = pthread_create(&started, &attributes, RunThread, &thread);
  pthread_attr_destroy(&attributes);
  if (error != 0) return false;
  thread.handle = started;
  thread.threadId = static_cast<uint32_t>(started);
  return true;
}

bool WaitForThread(Thread& thread) { return pthread_join(thread.handle, nullptr) == 0; }

// A joined thread must not be detached as well, hence the test of `ended`. WaitForThread does not
// set that flag, so whoever calls it has to.
bool CloseThread(Thread& thread) { return thread.ended || pthread_detach(thread.handle) == 0; }

bool InitLock(Lock& lock) {
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // Recursive, as a Windows critical section is: the thread that holds the lock may enter again,
  // and must leave once for each entry.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  const bool made = pthread_mutex_init(Native(lock), &attributes) == 0;
  pthread_mutexattr_destroy(&attributes);
  return made;
}

void DeleteLock(Lock& lock) { pthread_mutex_destroy(Native(lock)); }
void EnterLock(Lock& lock) { pthread_mutex_lock(Native(lock)); }
void LeaveLock(Lock& lock) { pthread_mutex_unlock(Native(lock)); }

bool InitCondition(Condition& condition) {
  pthread_condattr_t attributes;
  pthread_condattr_init(&attributes);
  // Must be the clock that WaitForCondition reads. Being monotonic, it keeps a change of the
  // system time from stretching or cutting a wait.
  pthread_condattr_setclock(&attributes, CLOCK_MONOTONIC);
  const bool made = pthread_cond_init(Native(condition), &attributes) == 0;
  pthread_condattr_destroy(&attributes);
  return made;
}

void DeleteCondition(Condition& condition) { pthread_cond_destroy(Native(condition)); }

void WaitForCondition(Condition& condition, Lock& lock, int32_t milliseconds) {
  constexpr int64_t kNanosecondsPerMillisecond = 1'000'000;
  constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;
  timespec deadline;
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  // The sum can pass a full second, which tv_nsec may not hold, so the excess is carried:
  // 900,000,000 plus 250 ms makes 1,150,000,000, which is 1 second more and 150,000,000 left.
  const int64_t nanoseconds = deadline.tv_nsec + milliseconds * kNanosecondsPerMillisecond;
  deadline.tv_sec += nanoseconds / kNanosecondsPerSecond;
  deadline.tv_nsec = nanoseconds % kNanosecondsPerSecond;
  // Gives up the lock while waiting and holds it again on return; one that was entered twice would
  // stay locked. A timeout looks the same as a wake-up, so the caller must test the awaited state
  // again.
  pthread_cond_timedwait(Native(condition), Native(lock), &deadline);
}

void SignalCondition(Condition& condition) { pthread_cond_broadcast(Native(condition)); }

}  // namespace tavo::platform

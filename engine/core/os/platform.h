// All that differs between Windows and POSIX. For files, threads and locks, use file.h and thread.h instead.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

namespace tavo::platform {

// The characters that separate the names in a path.
extern const char kSeparators[];

enum class PathKind { None = 0, File = 1, Directory = 2 };

// Paths are written the Windows way everywhere. On POSIX these drop a drive letter and turn the backslashes round.
std::FILE* OpenFile(const char* path, const char* mode);
PathKind KindOfPath(const char* path);
// Calls visit(name, context) for each entry of the directory; false when it cannot be read. Visit must not throw.
bool ForEachName(const char* directory, void (*visit)(const char* name, void* context), void* context);
void* OpenLibrary(const char* path);

using Function = void (*)();
Function FindFunction(void* library, const char* name);
void CloseLibrary(void* library);

std::tm LocalTime();
void SleepFor(int32_t milliseconds);

struct Thread {
  uintptr_t handle = 0;  // 0 while there is no thread
  uint32_t (*routine)(void* argument) = nullptr;
  void* argument = nullptr;
  uint32_t threadId = 0;
  bool ended = false;  // it has been waited for
};

// The record must stay in place until the thread has been waited for.
bool StartThread(Thread& thread);
bool WaitForThread(Thread& thread);
bool CloseThread(Thread& thread);

// Room for the platform's own objects, so that its headers stay out of ours.
struct Lock {
  alignas(8) std::byte storage[64];
};
struct Condition {
  alignas(8) std::byte storage[64];
};

bool InitLock(Lock& lock);
void DeleteLock(Lock& lock);
void EnterLock(Lock& lock);
void LeaveLock(Lock& lock);

bool InitCondition(Condition& condition);
void DeleteCondition(Condition& condition);
void WaitForCondition(Condition& condition, Lock& lock, int32_t milliseconds);
void SignalCondition(Condition& condition);

}  // namespace tavo::platform

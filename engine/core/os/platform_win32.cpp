/*
 * Implements the platform layer with the Win32 API and the C runtime, passing paths on
 * unconverted. Locks and conditions are system objects inside the storage of their records, which
 * must stay in place from Init to Delete. A thread's handle stays open from StartThread until
 * CloseThread, whether or not anyone waits for it.
 */
#include <process.h>
#include <windows.h>

#include <cstdio>

#include "engine/core/os/platform.h"

namespace tavo::platform {
namespace {

static_assert(sizeof(CRITICAL_SECTION) <= sizeof(Lock) && sizeof(CONDITION_VARIABLE) <= sizeof(Condition));
CRITICAL_SECTION* Native(Lock& lock) { return reinterpret_cast<CRITICAL_SECTION*>(lock.storage); }
CONDITION_VARIABLE* Native(Condition& condition) { return reinterpret_cast<CONDITION_VARIABLE*>(condition.storage); }
HANDLE Native(Thread& thread) { return reinterpret_cast<HANDLE>(thread.handle); }

unsigned __stdcall RunThread(void* record) {
  const auto& thread = *static_cast<Thread*>(record);
  return thread.routine(thread.argument);
}

}  // namespace

const char kSeparators[] = "\\";

std::FILE* OpenFile(const char* path, const char* mode) { return std::fopen(path, mode); }

PathKind KindOfPath(const char* path) {
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) return PathKind::None;
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? PathKind::Directory : PathKind::File;
}

bool ForEachName(const char* directory, void (*visit)(const char* name, void* context), void* context) {
  char pattern[MAX_PATH];
  const int length = std::snprintf(pattern, sizeof pattern, "%s\\*", directory);
  // The appended `\*` takes two characters, so with the terminator a directory of 257 characters
  // still fits and one of 258 is refused. A cut pattern could list some other directory.
  if (length < 0 || length >= static_cast<int>(sizeof pattern)) return false;
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern, &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  // FindFirstFileA has already delivered an entry, so visit runs once before the first
  // FindNextFileA.
  do visit(found.cFileName, context);
  while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

void* OpenLibrary(const char* path) { return LoadLibraryA(path); }

Function FindFunction(void* library, const char* name) {
  return reinterpret_cast<Function>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }

std::tm LocalTime() {
  const std::time_t now = std::time(nullptr);
  const std::tm* const local = std::localtime(&now);  // each thread has its own here
  return local ? *local : std::tm{};
}

// Sleep takes an unsigned count: -1 would turn into INFINITE and never return.
void SleepFor(int32_t milliseconds) { Sleep(milliseconds > 0 ? milliseconds : 0); }

bool StartThread(Thread& thread) {
  // Failure comes back as 0, which is also what `handle` holds while there is no thread.
  thread.handle = _beginthreadex(nullptr, 0, RunThread, &thread, 0, &thread.threadId);
  return thread.handle != 0;
}

bool WaitForThread(Thread& thread) { return WaitForSingleObject(Native(thread), INFINITE) == WAIT_OBJECT_0; }

// Waiting leaves the handle open, so it is closed here whether or not `ended` is set.
bool CloseThread(Thread& thread) { return CloseHandle(Native(thread)); }

bool InitLock(Lock& lock) { return InitializeCriticalSectionAndSpinCount(Native(lock), 0); }
void DeleteLock(Lock& lock) { DeleteCriticalSection(Native(lock)); }
void EnterLock(Lock& lock) { EnterCriticalSection(Native(lock)); }
void LeaveLock(Lock& lock) { LeaveCriticalSection(Native(lock)); }

bool InitCondition(Condition& condition) {
  InitializeConditionVariable(Native(condition));
  return true;
}

void DeleteCondition(Condition&) {}

void WaitForCondition(Condition& condition, Lock& lock, int32_t milliseconds) {
  // The lock is released during the sleep and taken again before this returns, after a timeout
  // too. The calling thread must have entered it exactly once.
  SleepConditionVariableCS(Native(condition), Native(lock), milliseconds);
}

void SignalCondition(Condition& condition) { WakeAllConditionVariable(Native(condition)); }

}  // namespace tavo::platform

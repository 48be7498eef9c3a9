#include "tests/fuzz/memory_shortage.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

constexpr size_t kLargestBlock = 2 << 20;

std::atomic<bool> isShort = false;

}  // namespace

tavo::test::MemoryShortage::MemoryShortage(bool active) { isShort = active; }
tavo::test::MemoryShortage::~MemoryShortage() { isShort = false; }

// Arrays keep the sanitizer's own operators: neither the engine nor the modules allocate any.
void* operator new(size_t size, const std::nothrow_t&) noexcept {
  return isShort && size > kLargestBlock ? nullptr : std::malloc(size);
}

void* operator new(size_t size) {
  void* block = operator new(size, std::nothrow);
  return block ? block : throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t /*size*/) noexcept { std::free(block); }

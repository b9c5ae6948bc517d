#include "LargestAllocation.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool probing = false;
thread_local std::size_t largest = 0;

void* Allocate(std::size_t size) {
    if (probing && size > largest) largest = size;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete[](void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
void operator delete[](void* memory, std::size_t) noexcept { std::free(memory); }

namespace hp::level::test {

LargestAllocation::LargestAllocation() {
    largest = 0;
    probing = true;
}

LargestAllocation::~LargestAllocation() { probing = false; }

std::size_t LargestAllocation::Bytes() const { return largest; }

}  // namespace hp::level::test

// LargestAllocation: the largest single operator-new request made on this thread while a probe is alive,
// so a test can show that a decoder refused a hostile length without first allocating it. The test
// program replaces the global operator new for this (LargestAllocation.cpp).
#pragma once

#include <cstddef>

namespace hp::level::test {

class LargestAllocation {
public:
    LargestAllocation();
    ~LargestAllocation();
    LargestAllocation(const LargestAllocation&) = delete;
    LargestAllocation& operator=(const LargestAllocation&) = delete;

    std::size_t Bytes() const;
};

}  // namespace hp::level::test

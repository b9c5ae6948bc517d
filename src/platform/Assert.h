// HP_ASSERT: checks a programmer error in every build type. The message should say how to fix the call.
// Failures of files, network or input are never asserted; they become statuses where they happen.
#pragma once

#include <cstdio>
#include <cstdlib>

#define HP_ASSERT(condition, message)                                                                             \
    do {                                                                                                          \
        if (!(condition)) [[unlikely]] {                                                                          \
            std::fprintf(stderr, "%s:%d: assertion failed: %s\n  %s\n", __FILE__, __LINE__, #condition, message); \
            std::abort();                                                                                         \
        }                                                                                                         \
    } while (false)

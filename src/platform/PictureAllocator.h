// The allocator setting of every program that loads levels — the game, hueprint-tool and the level-load
// benchmark — so that what the tool and the benchmark measure is what the game does. Call it first thing in
// main, before any thread starts.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hp {

// Decoded level images and the GL driver's storage for them are 8 and 16 MiB blocks, often freed on another
// thread than the one that made them; glibc keeps such blocks at the top of each heap for good unless they
// are mapped on their own.
inline void MapPictureSizedBlocksOnTheirOwn() {
#if defined(__GLIBC__)
    mallopt(M_MMAP_THRESHOLD, 4 * 1024 * 1024);
#endif
}

}  // namespace hp

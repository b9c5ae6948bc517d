#include "platform/gfx/ContentChanges.h"

namespace hp::gfx {

namespace {
std::uint64_t generation = 0;
}

std::uint64_t ContentGeneration() { return generation; }

void NoteContentChange() { ++generation; }

}  // namespace hp::gfx

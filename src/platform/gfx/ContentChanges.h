// ContentChanges: one count of every change to what the GPU objects hold — pixels uploaded into a texture, a
// render target drawn into, vertices or indices uploaded, a material's value set to something new, a texture
// made or freed. A frame loop compares it with the count of its last drawn frame: an equal count and an equal
// draw list make a frame that would look exactly like the one on screen, which it need not draw. Main thread
// only, as the objects it counts.
#pragma once

#include <cstdint>

namespace hp::gfx {

std::uint64_t ContentGeneration();
void NoteContentChange();

}  // namespace hp::gfx

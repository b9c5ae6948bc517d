// Reading a framebuffer's colour back to memory, shared by textures and render targets. Main thread, with a
// current GL context.
#pragma once

#include <cstdint>
#include <vector>

namespace hp::gfx::detail {

// The pixels of `framebuffer`'s colour attachment as RGBA rows, bottom row first. The caller's framebuffer
// binding and viewport are left as they were.
std::vector<std::uint8_t> ReadFramebufferPixels(unsigned int framebuffer, int width, int height);

}  // namespace hp::gfx::detail

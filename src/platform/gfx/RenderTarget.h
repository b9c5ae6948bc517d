// RenderTarget: an off-screen framebuffer with a colour texture of a chosen format and, on request, a depth
// buffer. The target owns both; its colour texture may be bound to materials for as long as the target
// lives. Main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gfx/Texture.h"

namespace hp::gfx {

class RenderTarget {
public:
    // The colour texture samples bilinear and clamps at the edges. An incomplete framebuffer (which valid
    // formats never give) is logged as an error.
    RenderTarget(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool depth = false);

    RenderTarget(RenderTarget&& other) noexcept;
    RenderTarget& operator=(RenderTarget&& other) noexcept;
    RenderTarget(const RenderTarget&) = delete;
    RenderTarget& operator=(const RenderTarget&) = delete;
    ~RenderTarget();

    // Binds the framebuffer and sets the viewport to the whole target.
    void Bind() const;
    // The colour pixels as RGBA, bottom row first; formats without alpha read back 255.
    std::vector<std::uint8_t> ReadPixels() const;

    Texture& ColorTexture() { return _color; }
    const Texture& ColorTexture() const { return _color; }
    int Width() const { return _color.Width(); }
    int Height() const { return _color.Height(); }
    TextureFormat Format() const { return _color.Format(); }
    bool HasDepth() const { return _depth != 0; }
    unsigned int Framebuffer() const { return _framebuffer; }

private:
    void Release();

    Texture _color;
    unsigned int _framebuffer = 0;
    unsigned int _depth = 0;  // renderbuffer name, 0 without depth
};

}  // namespace hp::gfx

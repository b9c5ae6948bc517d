// LiveCounts: how many GL textures and render targets exist right now, kept by Texture and RenderTarget as
// they make and release their GL objects, so that a leak of either shows as a count that does not return to
// where it was. Read on the main thread.
#pragma once

namespace hp::gfx {

struct LiveCounts {
    int textures = 0;  // render targets' colour textures included
    int renderTargets = 0;
};

LiveCounts Live();

namespace detail {
void CountTexture(int change);
void CountRenderTarget(int change);
}  // namespace detail

}  // namespace hp::gfx

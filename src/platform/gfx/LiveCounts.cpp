#include "platform/gfx/LiveCounts.h"

namespace hp::gfx {

namespace {
int textures = 0;
int renderTargets = 0;
}  // namespace

LiveCounts Live() { return {textures, renderTargets}; }

namespace detail {
void CountTexture(int change) { textures += change; }
void CountRenderTarget(int change) { renderTargets += change; }
}  // namespace detail

}  // namespace hp::gfx

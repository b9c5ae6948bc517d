// ResultPainter: what the level storage needs to render the open level's finished picture — the region
// renderer's switches that finish every fill at once and the result cloner's off-screen render of the
// level's current state. The painting side implements it over its renderer and cloner and hands it to
// GamingSystem::CreateResultTexture. Main thread only, with the GL context current.
#pragma once

#include "platform/gfx/RenderTarget.h"

namespace hp::level {

class ResultPainter {
public:
    virtual ~ResultPainter() = default;

    // Running fills show complete until EnableAnimation; their timers go on.
    virtual void DisableAnimation() = 0;
    virtual void EnableAnimation() = 0;
    // Every region filled at once, running fills dropped.
    virtual void ForceComplete() = 0;
    // Renders the level's current state over the whole target; `colored` draws the coloured line art of a
    // level that has a coloured picture.
    virtual void SaveToTexture(gfx::RenderTarget& target, bool colored) = 0;
};

}  // namespace hp::level

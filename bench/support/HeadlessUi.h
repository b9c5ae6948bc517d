// The UI benchmarks' shared set-up: one hidden offscreen GL context for the process, the UI resources on it,
// and a 1×1 grey texture standing in for a thumbnail. Made on first use; `context` is empty when no GL
// context could be had. Header-only, because only the UI benchmarks link the UI.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>

#include "platform/gfx/GlContext.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/UiResources.h"

namespace hp::bench {

struct HeadlessUi {
    std::optional<gfx::GlContext> context;
    std::unique_ptr<ui::UiResources> resources;
    std::shared_ptr<gfx::Texture> thumbnail;
};

inline HeadlessUi& SharedHeadlessUi() {
    static HeadlessUi setup = [] {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        HeadlessUi made;
        gfx::GlContextOptions options;
        options.hidden = true;
        options.width = 64;
        options.height = 64;
        options.swapInterval = 0;
        auto context = gfx::GlContext::Create(options);
        if (!context) return made;
        made.context.emplace(std::move(context).Value());
        if (auto resources = ui::UiResources::Create()) made.resources = std::move(resources).Value();
        made.thumbnail = std::make_shared<gfx::Texture>(1, 1);
        const std::uint8_t grey[4] = {200, 200, 200, 255};
        made.thumbnail->SetPixels(grey);
        return made;
    }();
    return setup;
}

}  // namespace hp::bench

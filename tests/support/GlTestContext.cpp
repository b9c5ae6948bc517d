#include "support/GlTestContext.h"

#include <stdlib.h>

#include <optional>
#include <string>

namespace hp::test {

namespace {

struct Shared {
    std::optional<gfx::GlContext> context;
    std::string error;
};

Shared& Get() {
    static Shared shared = [] {
        // Headless by default, so that a developer's display changes nothing.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        Shared made;
        gfx::GlContextOptions options;
        options.title = "Hueprint tests";
        options.width = 64;
        options.height = 64;
        options.hidden = true;
        options.swapInterval = 0;
        auto created = gfx::GlContext::Create(options);
        if (created)
            made.context.emplace(std::move(created).Value());
        else
            made.error = created.ErrorText();
        return made;
    }();
    return shared;
}

}  // namespace

gfx::GlContext* SharedGlContext(std::string* error) {
    Shared& shared = Get();
    if (!shared.context && error) *error = shared.error;
    return shared.context ? &*shared.context : nullptr;
}

}  // namespace hp::test

#include "platform/gfx/PerContext.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <vector>

#include "platform/gfx/Blit.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::gfx {
namespace {

Result<GlContext> MakeContext() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    GlContextOptions options;
    options.hidden = true;
    options.width = 16;
    options.height = 16;
    return GlContext::Create(options);
}

// A copy made in one context must work in the next: the copy shader and quad kept from the first are not
// the second's.
TEST(PerContextTest, BlitWorksInEveryContextOfTheProcess) {
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        auto context = MakeContext();
        if (!context) GTEST_SKIP() << "no offscreen GL context";
        Texture source(2, 2);
        const std::uint8_t red[] = {255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0, 255};
        source.SetPixels(red);
        RenderTarget target(2, 2);
        ASSERT_TRUE(Blit(source, target));
        const auto pixels = target.ReadPixels();
        ASSERT_EQ(pixels.size(), 16u);
        EXPECT_EQ(pixels[0], 255);
        EXPECT_EQ(pixels[1], 0);
    }
}

TEST(PerContextTest, AnObjectIsMadeOncePerContext) {
    PerContext<int> value;
    int made = 0;
    auto make = [&] { return ++made; };
    {
        auto first = MakeContext();
        if (!first) GTEST_SKIP() << "no offscreen GL context";
        EXPECT_EQ(value.Get(make), 1);
        EXPECT_EQ(value.Get(make), 1);
    }
    auto second = MakeContext();
    EXPECT_EQ(value.Get(make), 2);
    EXPECT_EQ(value.Get(make), 2);
}

// Records, as it goes, whether its texture's name still belonged to the current context.
struct ContextBound {
    explicit ContextBound(std::vector<bool>& gone) : gone(&gone) {}
    ContextBound(ContextBound&&) = default;
    ~ContextBound() {
        if (texture.Name() != 0) gone->push_back(glIsTexture(texture.Name()) == GL_TRUE);
    }
    Texture texture{1, 1};
    std::vector<bool>* gone;
};

TEST(PerContextTest, AnObjectGoesWithItsContextWhileThatContextIsCurrent) {
    std::vector<bool> gone;
    PerContext<ContextBound> bound;
    {
        auto context = MakeContext();
        if (!context) GTEST_SKIP() << "no offscreen GL context";
        bound.Get([&] { return ContextBound(gone); });
        EXPECT_TRUE(gone.empty());
    }
    EXPECT_EQ(gone, std::vector<bool>{true});
}

}  // namespace
}  // namespace hp::gfx

#include "platform/gfx/Camera.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <vector>

#include "GfxTestKit.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"
#include "support/GlTestContext.h"

namespace hp::gfx {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

class CameraTest : public test::GlTest {};

const Color kClear{0, 0, 1, 1};
const Rgba kClearPixel{0, 0, 255, 255};

// A 2 × 2 texture of four colours on a quad over the middle of an 8 × 8 target: each colour lands on its
// quadrant of the quad, tinted by the vertex colour, and the border keeps the clear colour.
TEST_F(CameraTest, ATexturedQuadLandsWhereItsVerticesSay) {
    Texture texture(2, 2);
    texture.SetPixels(std::vector<std::uint8_t>{255, 0, 0, 255, 0, 255, 0, 255,        // bottom: red, green
                                                0, 0, 255, 255, 255, 255, 255, 255});  // top: blue, white
    texture.SetFilter(FilterMode::Point);
    Material material(testkit::MakeShader(testkit::kTexturedVertex, testkit::kTexturedFragment));
    material.SetTexture("_MainTex", &texture);
    Mesh quad = testkit::TexturedQuad(2, 2, 6, 6, {1, 0.5f, 1, 1});
    RenderTarget target(8, 8);

    Camera().RenderTo(target, {Drawable{&quad, &material}}, kClear);

    const auto pixels = target.ReadPixels();
    struct Probe {
        int x, y;
        Rgba expected;
    };
    for (const Probe& p : {Probe{2, 2, {255, 0, 0, 255}}, Probe{5, 3, {0, 128, 0, 255}}, Probe{3, 5, {0, 0, 255, 255}},
                           Probe{5, 5, {255, 128, 255, 255}}, Probe{1, 1, kClearPixel}, Probe{6, 6, kClearPixel},
                           Probe{0, 7, kClearPixel}, Probe{7, 3, kClearPixel}})
        EXPECT_TRUE(PixelNear(p.expected, PixelAt(pixels, 8, p.x, p.y), 1)) << "pixel " << p.x << "," << p.y;
}

// Later drawables cover earlier ones; the model matrix places each, the camera's projection maps the world.
TEST_F(CameraTest, DrawablesAreDrawnInOrderThroughProjectionViewAndModel) {
    auto shader = testkit::MakeShader(testkit::kFlatVertex, testkit::kFlatFragment);
    Material red(shader), green(shader);
    red.SetVector("_Color", {1, 0, 0, 1});
    green.SetVector("_Color", {0, 1, 0, 1});
    Mesh quad = testkit::FlatQuad();
    RenderTarget target(8, 8);
    Camera camera;
    camera.Projection = Matrix4::Ortho(0, 4, 0, 4);    // world units of 2 pixels
    camera.View = Matrix4::Translate({1, 0, 0});       // the world moves right by one unit
    const Matrix4 bigRed = Matrix4::Scale({2, 2, 1});  // world 1..3 × 0..2 after the view
    const Matrix4 smallGreen = Matrix4::Translate({1, 1, 0});

    camera.RenderTo(target, {Drawable{&quad, &red, bigRed}, Drawable{&quad, &green, smallGreen}}, kClear);

    const auto pixels = target.ReadPixels();
    struct Probe {
        int x, y;
        Rgba expected;
    };
    for (const Probe& p : {Probe{2, 0, {255, 0, 0, 255}}, Probe{3, 1, {255, 0, 0, 255}}, Probe{4, 2, {0, 255, 0, 255}},
                           Probe{5, 3, {0, 255, 0, 255}}, Probe{2, 3, {255, 0, 0, 255}}, Probe{1, 0, kClearPixel},
                           Probe{6, 1, kClearPixel}, Probe{3, 4, kClearPixel}})
        EXPECT_EQ(PixelAt(pixels, 8, p.x, p.y), p.expected) << "pixel " << p.x << "," << p.y;
}

TEST_F(CameraTest, BlendModeDecidesHowColourMeetsTheTarget) {
    struct Case {
        BlendMode mode;
        Rgba expected;
    };
    auto shader = testkit::MakeShader(testkit::kFlatVertex, testkit::kFlatFragment);
    Mesh quad = testkit::FlatQuad();
    RenderTarget target(1, 1);
    Camera camera;
    camera.Projection = Matrix4::Ortho(0, 1, 0, 1);
    for (const Case& c : {Case{BlendMode::Alpha, {128, 0, 127, 255}}, Case{BlendMode::Opaque, {255, 0, 0, 128}}}) {
        Material material(shader);
        material.SetVector("_Color", {1, 0, 0, 0.5f});
        material.SetBlendMode(c.mode);
        camera.RenderTo(target, {Drawable{&quad, &material}}, kClear);
        EXPECT_TRUE(PixelNear(c.expected, PixelAt(target.ReadPixels(), 1, 0, 0), 1))
            << "blend mode " << static_cast<int>(c.mode);
    }
}

// In the default projection z = 0.5 lies nearer than z = -0.5, so the near quad stays in front although
// it is drawn first.
TEST_F(CameraTest, ATargetWithDepthKeepsTheNearestSurface) {
    auto shader = testkit::MakeShader(testkit::kFlatVertex, testkit::kFlatFragment);
    Material red(shader), green(shader);
    red.SetVector("_Color", {1, 0, 0, 1});
    green.SetVector("_Color", {0, 1, 0, 1});
    Mesh nearQuad = testkit::FlatQuad(0.5f), farQuad = testkit::FlatQuad(-0.5f);
    const Matrix4 fill = Matrix4::Scale({2, 2, 1});
    const std::vector<Drawable> drawables = {{&nearQuad, &red, fill}, {&farQuad, &green, fill}};

    RenderTarget withDepth(2, 2, TextureFormat::RGBA8, true), withoutDepth(2, 2);
    Camera().RenderTo(withDepth, drawables, kClear);
    Camera().RenderTo(withoutDepth, drawables, kClear);

    EXPECT_EQ(PixelAt(withDepth.ReadPixels(), 2, 1, 1), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(PixelAt(withoutDepth.ReadPixels(), 2, 1, 1), (Rgba{0, 255, 0, 255}));
}

// An off-screen render in the middle of a frame must not steal the frame's own framebuffer.
TEST_F(CameraTest, RenderToLeavesTheCallersFramebufferAndViewport) {
    RenderTarget frame(16, 16), offscreen(4, 4);
    frame.Bind();
    Camera().RenderTo(offscreen, {}, kClear);
    GLint bound = 0, viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(static_cast<GLuint>(bound), frame.Framebuffer());
    EXPECT_EQ(viewport[2], 16);
    EXPECT_EQ(viewport[3], 16);
    EXPECT_EQ(PixelAt(offscreen.ReadPixels(), 4, 3, 3), kClearPixel);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

TEST_F(CameraTest, RenderToScreenDrawsIntoTheWindow) {
    const DrawableSize size = test::SharedGlContext()->GetDrawableSize();
    ASSERT_EQ(size, (DrawableSize{64, 64}));
    auto shader = testkit::MakeShader(testkit::kFlatVertex, testkit::kFlatFragment);
    Material white(shader);
    white.SetVector("_Color", {1, 1, 1, 1});
    Mesh quad = testkit::FlatQuad();

    Camera().RenderToScreen(size.width, size.height, {Drawable{&quad, &white, Matrix4::Scale({32, 32, 1})}}, kClear);

    std::vector<std::uint8_t> pixels(64 * 64 * 4);
    glReadPixels(0, 0, 64, 64, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    EXPECT_EQ(PixelAt(pixels, 64, 10, 10), (Rgba{255, 255, 255, 255}));
    EXPECT_EQ(PixelAt(pixels, 64, 40, 10), kClearPixel);
}

}  // namespace
}  // namespace hp::gfx

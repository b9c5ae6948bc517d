// MeshGraphic: a mesh drawn with its own material among the canvas's quads, into a 400 × 400 target, one
// canvas unit per pixel unless a case says otherwise, over white.
#include "platform/ui/MeshGraphic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "UiTestSupport.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Theme.h"

namespace hp::ui {
namespace {

using test::PixelAt;
using test::PixelNear;
using test::Rgba;

constexpr int kSide = 400;
const Rgba kWhite{255, 255, 255, 255};
const Rgba kGreen{0, 255, 0, 255};
const Rgba kRed{255, 0, 0, 255};
const Rgba kBlue{0, 0, 255, 255};

constexpr std::string_view kVertex = R"(#version 300 es
layout(location = 0) in vec3 pos;
uniform mat4 hp_MatrixMVP;
void main() { gl_Position = hp_MatrixMVP * vec4(pos, 1.0); }
)";

constexpr std::string_view kFragment = R"(#version 300 es
precision mediump float;
uniform float hp_Alpha;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, hp_Alpha); }
)";

constexpr gfx::VertexLayout kPositionLayout = gfx::PackedLayout({{gfx::VertexSlot::Position, 3}});

class MeshGraphicTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        auto shader = gfx::Shader::Create("mesh-test", kVertex, kFragment);
        ASSERT_TRUE(shader.Ok()) << shader.ErrorText();
        _shader = std::make_shared<const gfx::Shader>(std::move(*shader));
        target = std::make_unique<gfx::RenderTarget>(kSide, kSide);
    }

    // A green mesh graphic whose mesh is one rectangle of `size` local units from the rect's lower-left
    // corner.
    MeshGraphic& AddMesh(Node& node, gfx::Vector2 size) {
        auto& graphic = node.AddComponent<MeshGraphic>();
        auto mesh = std::make_unique<gfx::Mesh>(kPositionLayout);
        const std::vector<gfx::Vector3> corners{{0, 0, 0}, {size.x, 0, 0}, {size.x, size.y, 0}, {0, size.y, 0}};
        const std::vector<std::uint16_t> indices{0, 1, 2, 0, 2, 3};
        mesh->SetVertices(corners);
        mesh->SetIndices(indices);
        graphic.SetMesh(std::move(mesh));
        graphic.SetMaterial(std::make_unique<gfx::Material>(_shader));
        return graphic;
    }

    DrawStats Render() {
        const DrawStats stats = canvas->RenderTo(*target, theme::kBackground);
        pixels = target->ReadPixels();
        return stats;
    }
    Rgba At(int x, int y) const { return PixelAt(pixels, kSide, x, y); }

    std::unique_ptr<gfx::RenderTarget> target;
    std::vector<std::uint8_t> pixels;

private:
    std::shared_ptr<const gfx::Shader> _shader;
};

TEST_F(MeshGraphicTest, DrawsBetweenTheQuadsBeforeAndAfterIt) {
    // A textured quad below and a plain one above: left to themselves, the plain quad's run would sort
    // before the textured one, and with it before the mesh.
    auto blue = std::make_shared<gfx::Texture>(1, 1);
    const std::uint8_t bluePixel[4] = {0, 0, 255, 255};
    blue->SetPixels(bluePixel);
    Place(canvas->Root(), "Below", {0, 100}, {150, 100}).AddComponent<RawImage>(blue);
    AddMesh(Place(canvas->Root(), "Mesh", {100, 100}, {200, 100}), {200, 100});
    Place(canvas->Root(), "Above", {250, 100}, {150, 100}).AddComponent<Image>(gfx::Color{1, 0, 0, 1});

    const DrawStats stats = Render();
    EXPECT_EQ(3, stats.Batches) << "the mesh is a draw of its own between the two quads";
    EXPECT_TRUE(PixelNear(kBlue, At(50, 150), 0)) << "the quad below, alone";
    EXPECT_TRUE(PixelNear(kGreen, At(125, 150), 0)) << "the mesh over the quad below";
    EXPECT_TRUE(PixelNear(kGreen, At(200, 150), 0)) << "the mesh alone";
    EXPECT_TRUE(PixelNear(kRed, At(275, 150), 0)) << "the quad above over the mesh";
    EXPECT_TRUE(PixelNear(kWhite, At(200, 250), 0)) << "above the mesh's rect";
}

struct PlacementCase {
    float canvasScale;  // pixels per canvas unit
    gfx::Vector2 pivot;
    float nodeScale;
};

TEST_F(MeshGraphicTest, LandsOnItsRectAtAnyPivotAndScale) {
    // The rect covers canvas units 40..90 × 40..90 in every case, so pixels 40s..90s.
    const PlacementCase cases[] = {{1, {0, 0}, 1}, {2, {0.5f, 0.5f}, 1}, {1, {1, 0}, 2}, {2, {0.5f, 1}, 0.5f}};
    for (const PlacementCase& c : cases) {
        canvas->Scaler().ScaleFactor = c.canvasScale;
        Node& parent = Place(canvas->Root(), "Parent", {0, 0}, {200, 200});
        Node& node = parent.AddChild("Mesh");
        node.SetAnchors({0, 0}, {0, 0});
        node.Pivot = c.pivot;
        node.LocalScale = {c.nodeScale, c.nodeScale};
        node.SizeDelta = {50 / c.nodeScale, 50 / c.nodeScale};
        node.AnchoredPosition = {40 + 50 * c.pivot.x, 40 + 50 * c.pivot.y};
        AddMesh(node, node.SizeDelta);
        Render();
        const int lo = static_cast<int>(40 * c.canvasScale), hi = static_cast<int>(90 * c.canvasScale);
        const auto name = ::testing::Message() << "canvas scale " << c.canvasScale << ", pivot " << c.pivot.x << ","
                                               << c.pivot.y << ", node scale " << c.nodeScale;
        EXPECT_TRUE(PixelNear(kGreen, At(lo, lo), 0)) << name << ": lower-left pixel";
        EXPECT_TRUE(PixelNear(kGreen, At(hi - 1, hi - 1), 0)) << name << ": upper-right pixel";
        EXPECT_TRUE(PixelNear(kWhite, At(lo - 1, lo), 0)) << name << ": left of the rect";
        EXPECT_TRUE(PixelNear(kWhite, At(hi, hi - 1), 0)) << name << ": right of the rect";
        EXPECT_TRUE(PixelNear(kWhite, At(lo, hi), 0)) << name << ": above the rect";
        parent.Destroy();
        canvas->EndFrame();
    }
}

TEST_F(MeshGraphicTest, IsClippedByTheMasksAboveIt) {
    Node& outer = Place(canvas->Root(), "Outer", {100, 100}, {200, 200});
    outer.AddComponent<RectMask>();
    Node& inner = Place(outer, "Inner", {50, -50}, {300, 100});
    inner.AddComponent<RectMask>();
    // Canvas 0..400 × 50..200 before clipping; the masks leave 150..300 × 100..150.
    AddMesh(Place(inner, "Mesh", {-150, 0}, {400, 150}), {400, 150});
    Render();
    EXPECT_TRUE(PixelNear(kGreen, At(150, 100), 0)) << "lower-left corner of the clip";
    EXPECT_TRUE(PixelNear(kGreen, At(299, 149), 0)) << "upper-right corner of the clip";
    EXPECT_TRUE(PixelNear(kWhite, At(149, 120), 0)) << "left of the inner mask";
    EXPECT_TRUE(PixelNear(kWhite, At(300, 120), 0)) << "right of both masks";
    EXPECT_TRUE(PixelNear(kWhite, At(200, 150), 0)) << "above the inner mask";
    EXPECT_TRUE(PixelNear(kWhite, At(200, 99), 0)) << "below the outer mask";
}

struct FadeCase {
    float graphicAlpha;
    float groupAlpha;
};

TEST_F(MeshGraphicTest, FadesWithItsAlphaAndTheCanvasGroupsAbove) {
    const FadeCase cases[] = {{1, 1}, {1, 0.5f}, {0.5f, 0.5f}, {1, 0}, {0, 1}};
    Node& group = Place(canvas->Root(), "Group", {0, 0}, {400, 400});
    auto& fade = group.AddComponent<CanvasGroup>();
    auto& graphic = AddMesh(Place(group, "Mesh", {100, 100}, {100, 100}), {100, 100});
    for (const FadeCase& c : cases) {
        fade.SetAlpha(c.groupAlpha);
        graphic.SetAlpha(c.graphicAlpha);
        Render();
        const int white = static_cast<int>(std::lround(255 * (1 - c.graphicAlpha * c.groupAlpha)));
        EXPECT_TRUE(PixelNear({white, 255, white, 255}, At(150, 150), 1))
            << "graphic alpha " << c.graphicAlpha << " under a group of " << c.groupAlpha;
    }
}

}  // namespace
}  // namespace hp::ui

#include "screens/shell/MainCanvasController.h"

#include <gtest/gtest.h>

#include "ShellFixture.h"

namespace hp::screens::test {
namespace {

struct ScreenShape {
    int width;
    int height;
    int referenceWidth;
    int tilesPerRow;
    gfx::Vector2 canvas;
};

void PrintTo(const ScreenShape& shape, std::ostream* out) { *out << shape.width << "x" << shape.height; }

class MainCanvasControllerTest : public ShellTest, public ::testing::WithParamInterface<ScreenShape> {
protected:
    MainCanvasControllerTest() : ShellTest({.width = GetParam().width, .height = GetParam().height, .safeArea = ""}) {}
};

TEST_P(MainCanvasControllerTest, TheCanvasTakesTheClassifiedReferenceAndTheSizeTheScreenSystemReports) {
    const ScreenShape& shape = GetParam();
    EXPECT_EQ(shape.referenceWidth, appModel->CanvasBaseWidth);
    EXPECT_EQ(shape.tilesPerRow, appModel->LevelsPerRow);
    const gfx::Vector2 size = host->MainCanvas().Size();
    EXPECT_NEAR(shape.canvas.x, size.x, 0.01f);
    EXPECT_NEAR(shape.canvas.y, size.y, 0.01f);
    const app::Vector2 reported = bus->GetSystem<app::ScreenSystem>().CanvasCurrentSize();
    EXPECT_NEAR(reported.x, size.x, 0.01f);
    EXPECT_NEAR(reported.y, size.y, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Screens, MainCanvasControllerTest,
                         ::testing::Values(ScreenShape{1080, 2340, 750, 2, {750, 1625}},
                                           ScreenShape{1536, 2048, 1125, 3, {1125, 1500}},
                                           ScreenShape{2048, 1536, 1875, 5, {1875, 1406.25f}}));

}  // namespace
}  // namespace hp::screens::test

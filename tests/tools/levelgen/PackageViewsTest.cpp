// `hueprint-levelgen preview` and `sheet`: packages with and without a coloured picture become one PNG of
// the promised size whose panels show the level; a package that cannot be opened fails the command and
// leaves no picture behind.
#include <gtest/gtest.h>

#include "LevelgenFixtures.h"
#include "RunLevelgen.h"
#include "levelgen/PackageViews.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

constexpr const char* kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="200">
  <rect x="10" y="10" width="180" height="180" fill="#9fd3f0" stroke="#000" stroke-width="3"/>
  <circle cx="100" cy="100" r="50" fill="#d9534f" stroke="#000" stroke-width="3"/>
</svg>)";

class PackageViews : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteText(_dir.Path() / "drawing.svg", kDrawing);
        for (const auto& [uuid, coloured] : {std::pair{"plain", false}, std::pair{"coloured", true}}) {
            std::vector<std::string> args = {
                "make", (_dir.Path() / "drawing.svg").string(), "--uuid", uuid, "--out", _dir.Path().string()};
            if (coloured) args.push_back("--colored");
            test::CommandResult made = test::RunLevelgen(args);
            ASSERT_EQ(0, made.exitCode) << made.err;
        }
    }
    std::string Package(const std::string& uuid) const { return (_dir.Path() / (uuid + ".zip")).string(); }
    hp::test::TempDir _dir;
};

codec::Image ReadPng(const std::filesystem::path& path) {
    Result<codec::Image> decoded = codec::DecodePng(test::ReadBytes(path));
    EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
    return decoded.Ok() ? decoded.Value() : codec::Image{};
}

// The pixel at (x, y) of a decoded picture, as RGB.
cv::Vec3b At(const codec::Image& image, int x, int y) {
    const std::uint8_t* p = &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2]};
}

TEST_F(PackageViews, PreviewHasOneRowOfFourPanelsPerLevel) {
    const auto out = _dir.Path() / "preview.png";
    test::CommandResult run =
        test::RunLevelgen({"preview", out.string(), Package("plain"), Package("coloured"), "--side", "128"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    codec::Image image = ReadPng(out);
    EXPECT_EQ(4 * 128, image.width);
    EXPECT_EQ(2 * (128 + kLabelBand), image.height);
    // The centre of the drawing is the red circle: plain in the outline panel, a region colour in the
    // stencil panel, red in the finished picture of both levels.
    EXPECT_EQ(cv::Vec3b(255, 255, 255), At(image, 64, 64));
    EXPECT_NE(cv::Vec3b(255, 255, 255), At(image, 128 + 64, 64));
    for (int row = 0; row < 2; ++row) {
        cv::Vec3b painted = At(image, 2 * 128 + 64, row * (128 + kLabelBand) + 64);
        EXPECT_GT(painted[0], 150) << "row " << row;
        EXPECT_LT(painted[1], 140) << "row " << row;
    }
}

TEST_F(PackageViews, SheetLaysTilesInRows) {
    const auto out = _dir.Path() / "sheet.png";
    test::CommandResult run = test::RunLevelgen({"sheet", out.string(), Package("plain"), Package("coloured"),
                                                 Package("plain"), "--tile", "64", "--columns", "2"});
    ASSERT_EQ(0, run.exitCode) << run.err;
    codec::Image image = ReadPng(out);
    EXPECT_EQ(2 * 64, image.width);
    EXPECT_EQ(2 * (64 + kLabelBand), image.height);
}

TEST_F(PackageViews, AnUnreadablePackageFailsAndWritesNothing) {
    const auto out = _dir.Path() / "sheet.png";
    test::WriteText(_dir.Path() / "broken.zip", "not a zip");
    for (const char* command : {"sheet", "preview"}) {
        test::CommandResult run = test::RunLevelgen({command, out.string(), Package("plain"), Package("broken")});
        EXPECT_EQ(1, run.exitCode) << command;
        EXPECT_NE(std::string::npos, run.err.find("broken.zip")) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << command;
    }
    test::CommandResult usage = test::RunLevelgen({"sheet", out.string()});
    EXPECT_EQ(2, usage.exitCode);
    EXPECT_NE(std::string::npos, usage.err.find("PACKAGE is missing")) << usage.err;
}

TEST(RandomRegionColour, NeighbouringIndicesDiffer) {
    for (int index = 0; index < 200; ++index) {
        cv::Vec3b one = RandomRegionColour(index), next = RandomRegionColour(index + 1);
        int difference = std::abs(one[0] - next[0]) + std::abs(one[1] - next[1]) + std::abs(one[2] - next[2]);
        EXPECT_GT(difference, 30) << "indices " << index << " and " << index + 1;
    }
}

}  // namespace
}  // namespace hp::levelgen

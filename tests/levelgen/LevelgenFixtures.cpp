#include "LevelgenFixtures.h"

#include <png.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "app/BuildSettings.h"
#include "app/ConfigModel.h"

namespace hp::levelgen::test {

namespace {

constexpr int kPadding = 5;

cv::Scalar Colour(Rgb colour) { return cv::Scalar(colour.r, colour.g, colour.b); }

// Draws every shape, with `fill` giving the value to paint it with (its colour or its index).
void DrawShapes(cv::Mat& canvas, const std::function<cv::Scalar(const Shape&)>& fill) {
    const auto& shapes = SyntheticShapes();
    // Flat fills without anti-aliasing, so that the expected regions are exact.
    cv::rectangle(canvas, cv::Rect(200, 200, 800, 700), fill(shapes[0]), cv::FILLED, cv::LINE_8);
    cv::circle(canvas, cv::Point(1500, 600), 300, fill(shapes[1]), cv::FILLED, cv::LINE_8);
    cv::rectangle(canvas, cv::Rect(300, 1300, 1400, 500), fill(shapes[2]), cv::FILLED, cv::LINE_8);
    cv::rectangle(canvas, cv::Rect(1300, 1400, 200, 200), fill(shapes[3]), cv::FILLED, cv::LINE_8);
    cv::rectangle(canvas, cv::Rect(600, 1450, 100, 100), fill(shapes[4]), cv::FILLED, cv::LINE_8);
    cv::rectangle(canvas, cv::Rect(1000, 1100, 5, 5), fill(shapes[5]), cv::FILLED, cv::LINE_8);
    cv::rectangle(canvas, cv::Rect(200, 1000, 1600, 3), fill(shapes[6]), cv::FILLED, cv::LINE_8);
}

}  // namespace

const std::vector<Shape>& SyntheticShapes() {
    static const std::vector<Shape> shapes = {
        {"red rectangle", {220, 40, 40}, 1},     {"blue disc", {40, 80, 220}, 2},
        {"green band", {40, 170, 70}, 3},        {"red square in the band", {220, 40, 40}, 4},
        {"yellow square", {240, 210, 40}, 5},    {"black speck", {0, 0, 0}, 0},
        {"thin magenta line", {200, 0, 200}, 0},
    };
    return shapes;
}

cv::Mat SyntheticPicture() {
    cv::Mat picture(kLevelSide, kLevelSide, CV_8UC3, cv::Scalar(255, 255, 255));
    DrawShapes(picture, [](const Shape& shape) { return Colour(shape.colour); });
    return picture;
}

cv::Mat SyntheticIndices() {
    cv::Mat indices(kLevelSide, kLevelSide, CV_32S, cv::Scalar(0));
    DrawShapes(indices, [](const Shape& shape) { return cv::Scalar(shape.expectedIndex); });
    return indices;
}

const LevelArtwork& SyntheticArtwork() {
    static const LevelArtwork artwork = [] {
        auto composed = ComposeLevel(SyntheticPicture(), GenerateOptions{});
        if (!composed) throw std::runtime_error("the synthetic picture does not compose: " + composed.ErrorText());
        return std::move(composed).Value();
    }();
    return artwork;
}

RendererQuad QuadOf(const PackageBox& box) {
    // The renderer's rule: vertical bounds from 2047 − YMin and 2047 − YMax, padding only for ordered
    // bounds, corners clamped to 0..2048.
    int xMin = box.xMin, xMax = box.xMax, yMin = 2047 - box.yMin, yMax = 2047 - box.yMax;
    RendererQuad quad;
    quad.padded = xMin <= xMax && yMin <= yMax;
    int pad = quad.padded ? kPadding : 0;
    auto clamp = [](int value) { return std::clamp(value, 0, 2048); };
    // Corners top-left (xMin − p, yMax + p), bottom-left (xMin − p, yMin − p), bottom-right, top-right.
    int xs[] = {clamp(xMin - pad), clamp(xMax + pad)};
    int ys[] = {clamp(yMax + pad), clamp(yMin - pad)};
    // Renderer space is y up: y_r = H × (1 − y / 2048); the shader samples the stencil at the same point,
    // so in stencil space the quad spans the corners' own coordinates, whichever order they come in.
    quad.left = std::min(xs[0], xs[1]);
    quad.right = std::max(xs[0], xs[1]);
    quad.top = std::min(ys[0], ys[1]);
    quad.bottom = std::max(ys[0], ys[1]);
    return quad;
}

bool Covers(const RendererQuad& quad, int x, int y) {
    return quad.left <= x && x + 1 <= quad.right && quad.top <= y && y + 1 <= quad.bottom;
}

std::filesystem::path ConfigPath() { return std::filesystem::path(HP_SOURCE_DIR) / "config" / "hueprint.json"; }

std::string GamePassword(const std::string& uuid) {
    Result<app::BuildSettings> settings = app::BuildSettings::Load(ConfigPath());
    if (!settings) throw std::runtime_error(settings.ErrorText());
    return app::ConfigModel(*settings).GetLevelPassword(uuid);
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WritePng(const std::filesystem::path& path, const cv::Mat& rgba) {
    cv::Mat packed = rgba.isContinuous() ? rgba : rgba.clone();
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(packed.cols);
    png.height = static_cast<png_uint_32>(packed.rows);
    png.format = PNG_FORMAT_RGBA;
    if (!png_image_write_to_file(&png, path.c_str(), 0, packed.data, 0, nullptr))
        ADD_FAILURE() << "cannot write " << path << ": " << png.message;
}

bool HaveProgram(const std::string& name) {
    std::string command = "command -v " + name + " >/dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace hp::levelgen::test

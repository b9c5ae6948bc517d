// Pictures and helpers for the level generator's tests: a synthetic picture of flat shapes whose regions
// are known in advance, the region renderer's box rule as the game applies it, small files written by
// code, and the tool's command line run in-process.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Level.h"
#include "levelgen/MakeLevel.h"

namespace hp::levelgen::test {

// The shapes of the synthetic picture, each drawn in one flat colour on white at 2048 × 2048.
struct Shape {
    const char* name;
    Rgb colour;
    int expectedIndex;  // the region index it must get (scan order of first pixels); 0: merged into the ground
};
const std::vector<Shape>& SyntheticShapes();

// The synthetic picture (CV_8UC3 RGB), and the same drawing with each pixel holding its shape's expected
// region index (CV_32S, 0 for the ground and for the shapes that must merge into it).
cv::Mat SyntheticPicture();
cv::Mat SyntheticIndices();

// The synthetic picture laid out once for every test that needs it.
const LevelArtwork& SyntheticArtwork();

// The quad the region renderer builds for a region box, in stencil space (y from the top), as
// left/right/top/bottom edges. `padded` says whether the renderer padded it.
struct RendererQuad {
    double left = 0, right = 0, top = 0, bottom = 0;
    bool padded = false;
};
RendererQuad QuadOf(const PackageBox& box);
// True when the renderer draws the whole of stencil pixel (x, y) with that quad.
bool Covers(const RendererQuad& quad, int x, int y);

std::filesystem::path ConfigPath();
// The level password as the game computes it from the build settings in ConfigPath().
std::string GamePassword(const std::string& uuid);

void WriteText(const std::filesystem::path& path, const std::string& text);
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path);
// A PNG of a CV_8UC4 RGBA picture, written with libpng.
void WritePng(const std::filesystem::path& path, const cv::Mat& rgba);

// True when a program of that name is on the PATH.
bool HaveProgram(const std::string& name);

}  // namespace hp::levelgen::test

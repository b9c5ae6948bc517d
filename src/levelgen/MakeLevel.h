// Making a level package from a picture: rasterise, quantise, find and merge the regions, lay out the
// level, draw its images, encode them and write the package with its thumbnail. The stages are separate
// calls so the benchmark can time them apart; MakeLevel runs them all. Any thread, one level per call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Level.h"
#include "levelgen/Merge.h"
#include "levelgen/Package.h"
#include "levelgen/Quantise.h"
#include "platform/Result.h"

namespace hp::levelgen {

inline constexpr int kThumbnailSide = 512;

struct GenerateOptions {
    int colours = kDefaultColours;
    int minRegion = kDefaultMinRegion;
    // The level's detail, a target number of regions: fewer than the picture gives merges the smallest into
    // their neighbours, more cuts the large ones into mosaic pieces (Subdivide.h). 0: as the picture gives.
    int regions = 0;
    std::uint64_t seed = 1;
};

struct LevelArtwork {
    Level level;
    cv::Mat outline;  // CV_8UC4 RGBA
    cv::Mat stencil;  // CV_8UC4 RGBA
    cv::Mat painted;  // CV_8UC3 RGB, the finished picture
};

struct LevelFiles {
    std::vector<PackageEntry> entries;  // detail.json and the images, named for the uuid
    std::vector<std::uint8_t> thumbnail;
};

struct MakeOptions {
    std::filesystem::path input;
    std::string uuid;
    std::filesystem::path outDir;
    GenerateOptions generate;
    bool coloured = false;  // a Color level, with the coloured picture in its package
    Encryption encryption = Encryption::WinZipAes;
};

struct MadeLevel {
    std::filesystem::path package;
    std::filesystem::path thumbnail;
    int regions = 0;
    int groups = 0;
};

std::filesystem::path PackagePath(const std::filesystem::path& outDir, const std::string& uuid);
std::filesystem::path ThumbnailPath(const std::filesystem::path& outDir, const std::string& uuid);

// From a rasterised kLevelSide picture (CV_8UC3). Fails when nothing paintable is left.
Result<LevelArtwork> ComposeLevel(const cv::Mat& raster, const GenerateOptions& options);
Result<LevelFiles> EncodeLevel(const LevelArtwork& artwork, const std::string& uuid, bool coloured);
// Writes DIR/<uuid>.zip and DIR/<uuid>_thumb.webp, creating DIR; on failure neither is left behind.
Result<void> WriteLevel(const LevelFiles& files, const std::filesystem::path& outDir, const std::string& uuid,
                        const std::string& password, Encryption encryption);

Result<MadeLevel> MakeLevel(const MakeOptions& options, const std::string& password);

}  // namespace hp::levelgen

// Making a level package from a picture: rasterise, prepare a photo, quantise, find and merge the regions,
// lay out the level, draw its images, encode them and write the package with its thumbnail. The stages are
// separate calls so the game can preview a level without writing it; MakeLevel runs them all. Each reports
// its progress and obeys a stop (Progress.h), answered as PictureProblem::Cancelled. Any thread, one level
// per call.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/GenerateOptions.h"
#include "levelgen/Level.h"
#include "levelgen/Package.h"
#include "levelgen/PictureError.h"
#include "levelgen/Progress.h"

namespace hp::levelgen {

inline constexpr int kThumbnailSide = 512;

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
    // When set, the settings the game uses for this detail and the picture's kind, in place of `generate`.
    std::optional<Detail> detail;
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

// From a rasterised kLevelSide picture (CV_8UC3), prepared for its kind (Photo.h). NothingToPaint when
// nothing paintable is left, TooManyRegions when merging cannot bring the regions within kMaxRegions.
Result<LevelArtwork, PictureError> ComposeLevel(const cv::Mat& raster, const GenerateOptions& options,
                                                const Progress& progress = {});
// WriteFailed when an image does not encode.
Result<LevelFiles, PictureError> EncodeLevel(const LevelArtwork& artwork, const std::string& uuid, bool coloured,
                                             const Progress& progress = {});
// Writes DIR/<uuid>.zip and DIR/<uuid>_thumb.webp, creating DIR; on failure, or a stop before the package
// is in place, neither is left behind.
Result<void, PictureError> WriteLevel(const LevelFiles& files, const std::filesystem::path& outDir,
                                      const std::string& uuid, const std::string& password, Encryption encryption,
                                      const Progress& progress = {});

// Every stage from the file to the package, the way the game makes a level from a player's picture.
Result<MadeLevel, PictureError> MakeLevel(const MakeOptions& options, const std::string& password,
                                          const Progress& progress = {});

}  // namespace hp::levelgen

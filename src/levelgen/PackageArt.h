// A level package opened for a person to look at: its outline, its stencil as region indices, the
// finished picture (the package's coloured picture, or the regions painted in their groups' colours when
// it has none) and its level description. Read by the preview and contact-sheet commands. Pure function
// of the file; any thread.
#pragma once

#include <filesystem>
#include <string>

#include <opencv2/core.hpp>

#include "levelgen/Level.h"
#include "platform/Result.h"

namespace hp::levelgen {

struct PackageArt {
    Level level;
    cv::Mat outline;  // CV_8UC4 RGBA
    cv::Mat indices;  // CV_32S, the stencil's region index per pixel, -1 where it names none
    cv::Mat painted;  // CV_8UC3 RGB
};

Result<PackageArt> OpenPackageArt(const std::filesystem::path& package, const std::string& uuid,
                                  const std::string& password);

// Writes a CV_8UC3 RGB picture as a PNG, whole or not at all.
Result<void> WriteRgbPng(const std::filesystem::path& path, const cv::Mat& rgb);

}  // namespace hp::levelgen

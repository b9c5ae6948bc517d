// Pictures of level packages for a person to look over: the preview row of one level (outline, stencil
// regions in random colours, finished picture, number positions with their numbers) and the contact
// sheet of many finished pictures with their uuids. Pure functions of the packages' art; any thread.
#pragma once

#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/PackageArt.h"

namespace hp::levelgen {

inline constexpr int kPreviewPanels = 4;
inline constexpr int kLabelBand = 24;  // pixels under a picture for its name

// CV_8UC3 RGB, kPreviewPanels × `side` wide and `side` + kLabelBand high, `label` in the band.
cv::Mat DrawPreviewRow(const PackageArt& art, int side, const std::string& label);

// The colour the preview gives region `index`: fixed per index, bright, and far from its neighbours'.
cv::Vec3b RandomRegionColour(int index);

struct SheetTile {
    cv::Mat painted;  // CV_8UC3 RGB, any square size
    std::string label;
};

// CV_8UC3 RGB: the tiles in rows of `columns`, each `tileSide` square with its label under it.
cv::Mat DrawContactSheet(const std::vector<SheetTile>& tiles, int tileSide, int columns);

}  // namespace hp::levelgen

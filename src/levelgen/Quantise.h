// Colour quantisation: the rasterised picture reduced to at most N colours by k-means in CIELAB, so that
// each pixel carries a palette entry. The generator's second step; deterministic for a seed (OpenCV's
// k-means draws from the calling thread's RNG, which is seeded here). Any thread, one call at a time per
// thread.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Colour.h"
#include "levelgen/Progress.h"

namespace hp::levelgen {

inline constexpr int kDefaultColours = 16;
inline constexpr int kMaxColours = 64;

struct Quantised {
    cv::Mat labels;            // CV_8U, the palette entry of every pixel
    std::vector<Rgb> palette;  // each entry's most frequent colour among its pixels; no entry is unused
    int whiteEntry = -1;       // the entry that holds pure white when it is close enough to white to be ground
};

// `rgb` is CV_8UC3; `colours` is 1..kMaxColours. A picture with no more distinct colours than asked keeps
// them all exactly.
Quantised QuantiseColours(const cv::Mat& rgb, int colours, std::uint64_t seed, const Progress& progress = {});

}  // namespace hp::levelgen

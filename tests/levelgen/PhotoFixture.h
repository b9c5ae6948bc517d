// A photo made by code, for the generator's tests and its benchmark: a sky and a ground in gradients, soft
// shaded shapes, texture and sensor noise, so it has no flat fill and no ink, as a camera's picture has not.
// Pure function; any thread.
#pragma once

#include <cstdint>

#include <opencv2/core.hpp>

namespace hp::levelgen::test {

// CV_8UC3 RGB of `size`; the same seed gives the same picture.
cv::Mat PhotoLikePicture(cv::Size size, std::uint64_t seed = 1);

}  // namespace hp::levelgen::test

// WebP encoding of the level images with libwebp, and the round-trip check of the stencil through the
// game's own decoder, so a stencil that would not read back exactly never leaves the generator. Pure
// functions; any thread. A stop asked for while libwebp works ends it at its next progress report.
#pragma once

#include <cstdint>
#include <vector>

#include <opencv2/core.hpp>

#include "levelgen/Progress.h"
#include "platform/Result.h"

namespace hp::levelgen {

using Bytes = std::vector<std::uint8_t>;

// Lossless and exact (transparent pixels keep their colour too): the stencil. `rgba` is CV_8UC4.
Result<Bytes> EncodeLossless(const cv::Mat& rgba, const Progress& progress = {});
// Lossy at `quality` 0..100; a CV_8UC4 picture keeps its alpha, compressed losslessly.
Result<Bytes> EncodeLossy(const cv::Mat& picture, int quality, const Progress& progress = {});
// Decodes `webp` as the game does and compares every byte with `rgba`.
Result<void> VerifyDecodesTo(const Bytes& webp, const cv::Mat& rgba);

}  // namespace hp::levelgen

// LevelPackageReader: the blocking halves of the level loader — an extracted package's metadata read and made
// into regions and groups, and its images read and decoded to RGBA rows bottom first, the order textures and
// the stencil colour array (CanvasSpace.h) keep. Failures come back as a reason, never as a crash. Any
// thread; the loader calls them on workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "level/Color32.h"
#include "level/LevelDetailParser.h"

namespace hp::level {

struct ReadLevelRegions {
    std::optional<LevelRegions> Regions;
    std::string Error;  // why there are none: no file, not JSON, not the metadata's form
};

// The decoder writes every byte, so the pixels live in memory that is never zero-filled first.
struct DecodedLevelPicture {
    std::string Error;  // empty when decoded
    int Width = 0;
    int Height = 0;
    std::unique_ptr<std::uint8_t[]> Rgba;  // Width * Height * 4 bytes, bottom row first
    std::vector<std::uint16_t> Rgb565;     // instead of Rgba when asked for, bottom row first

    std::span<const std::uint8_t> Pixels() const {
        return {Rgba.get(), static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) * 4};
    }
};

struct DecodedLevelStencil {
    std::string Error;  // empty when decoded
    int Width = 0;
    int Height = 0;
    std::vector<Color32> Pixels;  // bottom row first
};

ReadLevelRegions ReadLevelRegionsFile(const std::string& path);
// With `packRgb565` the pixels come as an RGB565 target stores them, so the main thread uploads half the
// bytes and converts nothing.
DecodedLevelPicture DecodeLevelPicture(const std::string& path, bool packRgb565 = false);
DecodedLevelStencil DecodeLevelStencil(const std::string& path);

}  // namespace hp::level

// LevelPackageReader: the blocking halves of the level loader — an extracted package's metadata read and made
// into regions and groups, and its images read and decoded to RGBA rows bottom first, the order textures and
// the stencil colour array (CanvasSpace.h) keep. A failure is an error that says why (the file's path first),
// never a crash. Any thread; the loader calls them on workers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "level/Color32.h"
#include "level/LevelDetailParser.h"
#include "platform/Result.h"

namespace hp::level {

// Pixel memory mapped whole and populated in one call, instead of a page fault per page as the decoder
// first writes it (faults that decoders running side by side also contend on); given back to the system
// when dropped. Empty when the memory cannot be had. Move-only; any thread.
class PixelBuffer {
public:
    PixelBuffer() = default;
    explicit PixelBuffer(std::size_t size);
    PixelBuffer(PixelBuffer&& other) noexcept;
    PixelBuffer& operator=(PixelBuffer&& other) noexcept;
    PixelBuffer(const PixelBuffer&) = delete;
    PixelBuffer& operator=(const PixelBuffer&) = delete;
    ~PixelBuffer();

    std::uint8_t* Data() const { return _data; }
    std::size_t Size() const { return _size; }

private:
    std::uint8_t* _data = nullptr;
    std::size_t _size = 0;
};

// The decoder writes every byte, so the pixels live in memory that is never zero-filled by us first.
struct DecodedLevelPicture {
    int Width = 0;
    int Height = 0;
    PixelBuffer Rgba;                   // Width * Height * 4 bytes, bottom row first
    std::vector<std::uint16_t> Rgb565;  // instead of Rgba when asked for, bottom row first

    std::span<const std::uint8_t> Pixels() const { return {Rgba.Data(), Rgba.Size()}; }
};

struct DecodedLevelStencil {
    int Width = 0;
    int Height = 0;
    std::vector<Color32> Pixels;  // bottom row first
};

// Fails when the file is missing, is not JSON, is not the metadata's form or gives no region to paint.
Result<LevelRegions> ReadLevelRegionsFile(const std::string& path);
// With `packRgb565` the pixels come as an RGB565 target stores them, so the main thread uploads half the
// bytes and converts nothing.
Result<DecodedLevelPicture> DecodeLevelPicture(const std::string& path, bool packRgb565 = false);
Result<DecodedLevelStencil> DecodeLevelStencil(const std::string& path);

}  // namespace hp::level

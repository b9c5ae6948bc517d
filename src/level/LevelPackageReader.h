// LevelPackageReader: the blocking halves of the level loader — an extracted package's metadata read and made
// into regions and groups, and its images read and decoded to RGBA rows bottom first, the order textures and
// the stencil colour array (CanvasSpace.h) keep. Failures come back as a Result with the reason, never as a crash. Any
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
#include "platform/Result.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level {

// Pixel memory mapped on its own, in huge pages where the system grants them, so that the decoder's first
// writes fault in a few 2 MiB pages instead of a page per 4 KiB (faults that decoders running side by side
// also contend on); given back to the system when dropped. Empty when the memory cannot be had. Move-only;
// any thread.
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
    PixelBuffer Rgba;    // Width * Height * 4 bytes, bottom row first
    PixelBuffer Rgb565;  // instead of Rgba when asked for: Width * Height 16-bit values, bottom row first

    std::span<const std::uint8_t> Pixels() const { return {Rgba.Data(), Rgba.Size()}; }
    std::span<const std::uint16_t> Rgb565Pixels() const {
        return {reinterpret_cast<const std::uint16_t*>(Rgb565.Data()), Rgb565.Size() / 2};
    }
};

struct DecodedLevelStencil {
    int Width = 0;
    int Height = 0;
    std::vector<Color32> Pixels;  // bottom row first
};

// The file at `path` whole; fails, saying why, when it is missing or cannot be read.
Result<fs::Bytes> ReadLevelFile(const std::string& path);
// Each takes a file's contents already in memory (read from the device, or an entry just out of the
// package); `path` names the file in the reason of a failure. The metadata fails when it is not JSON, is not
// the metadata's form or gives no region to paint.
Result<LevelRegions> ReadLevelRegionsFrom(std::span<const std::uint8_t> json, const std::string& path);
// With `packRgb565` the decoder writes the pixels as an RGB565 target stores them, so the main thread uploads
// half the bytes and converts nothing, and no RGBA copy is ever made.
Result<DecodedLevelPicture> DecodeLevelPicture(std::span<const std::uint8_t> webp, const std::string& path,
                                               bool packRgb565 = false);
Result<DecodedLevelStencil> DecodeLevelStencil(std::span<const std::uint8_t> webp, const std::string& path);

}  // namespace hp::level

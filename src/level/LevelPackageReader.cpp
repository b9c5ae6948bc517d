#include "level/LevelPackageReader.h"

#include <sys/mman.h>

#include <algorithm>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/codec/Image.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level {

namespace {

Result<fs::Bytes> ReadFile(const std::string& path) {
    auto read = fs::ReadWholeFile(path);
    if (!read) return Error{path + ": " + read.ErrorText()};
    if (!*read) return Error{path + " is missing"};
    return std::move(**read);
}

// Decodes the file's WebP image into the memory `destination` gives.
Result<void> DecodeInto(const std::string& path, const codec::PixelDestination& destination) {
    HP_TRY(const fs::Bytes bytes, ReadFile(path));
    const Result<void> decoded = codec::DecodeWebPInto(bytes, codec::RowOrder::BottomFirst, destination);
    if (!decoded) return Error{path + ": " + decoded.ErrorText()};
    return {};
}

// Each channel keeps its top bits, as the copy into an RGB565 target through the GPU keeps them.
void PackRgb565(DecodedLevelPicture& picture) {
    const std::span<const std::uint8_t> rgba = picture.Pixels();
    picture.Rgb565.resize(rgba.size() / 4);
    for (std::size_t i = 0; i < picture.Rgb565.size(); ++i) {
        const std::uint8_t* pixel = &rgba[i * 4];
        picture.Rgb565[i] = static_cast<std::uint16_t>((pixel[0] >> 3) << 11 | (pixel[1] >> 2) << 5 | pixel[2] >> 3);
    }
    picture.Rgba = PixelBuffer();
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t size) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (mapped == MAP_FAILED) return;
    _data = static_cast<std::uint8_t*>(mapped);
    _size = size;
}

PixelBuffer::PixelBuffer(PixelBuffer&& other) noexcept
    : _data(std::exchange(other._data, nullptr)), _size(std::exchange(other._size, 0)) {}

PixelBuffer& PixelBuffer::operator=(PixelBuffer&& other) noexcept {
    if (this != &other) {
        if (_data != nullptr) ::munmap(_data, _size);
        _data = std::exchange(other._data, nullptr);
        _size = std::exchange(other._size, 0);
    }
    return *this;
}

PixelBuffer::~PixelBuffer() {
    if (_data != nullptr) ::munmap(_data, _size);
}

Result<LevelRegions> ReadLevelRegionsFile(const std::string& path) {
    HP_TRY(const fs::Bytes bytes, ReadFile(path));
    Result<LevelDetail> parsed =
        ParseLevelDetail(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    if (!parsed) return Error{path + ": " + parsed.ErrorText()};
    Result<LevelRegions> built = BuildLevelRegions(*parsed);
    if (!built) return Error{path + ": " + built.ErrorText()};
    // A level without a region to paint would open finished; it is a broken file, not a picture.
    const auto& areas = built->Areas;
    if (std::none_of(areas.begin(), areas.end(), [](const auto& entry) { return entry.second->MyGroup != nullptr; }))
        return Error{path + ": the metadata gives no region to paint"};
    return built;
}

Result<DecodedLevelPicture> DecodeLevelPicture(const std::string& path, bool packRgb565) {
    DecodedLevelPicture picture;
    auto destination = [&picture](int width, int height) -> std::span<std::uint8_t> {
        const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        picture.Rgba = PixelBuffer(size);
        if (picture.Rgba.Size() != size) return {};
        picture.Width = width;
        picture.Height = height;
        return {picture.Rgba.Data(), size};
    };
    // A failed decode keeps no pixels: the picture it wrote into goes with the failure.
    HP_TRY(DecodeInto(path, destination));
    if (packRgb565) PackRgb565(picture);
    return picture;
}

// The decoder already writes the rows bottom first, so it writes the colour array itself.
Result<DecodedLevelStencil> DecodeLevelStencil(const std::string& path) {
    DecodedLevelStencil stencil;
    auto destination = [&stencil](int width, int height) -> std::span<std::uint8_t> {
        stencil.Pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
        stencil.Width = width;
        stencil.Height = height;
        return {reinterpret_cast<std::uint8_t*>(stencil.Pixels.data()), stencil.Pixels.size() * sizeof(Color32)};
    };
    HP_TRY(DecodeInto(path, destination));
    return stencil;
}

}  // namespace hp::level

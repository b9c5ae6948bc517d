#include "level/LevelPackageReader.h"

#include <sys/mman.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <utility>

#include "platform/codec/Image.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level {

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Asks for huge pages over the whole 2 MiB pages inside the range: a 16 MiB picture then faults in a few
// times instead of 4096. Where the system has none to give this changes nothing.
void AdviseHugePages(void* data, std::size_t size) {
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t last = (begin + size) & ~(kHugePage - 1);
    if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

// Decodes the file's WebP image into the memory `destination` gives.
Result<void> DecodeInto(std::span<const std::uint8_t> webp, const std::string& path,
                        const codec::PixelDestination& destination,
                        codec::PixelLayout layout = codec::PixelLayout::Rgba8) {
    const Result<void> decoded = codec::DecodeWebPInto(webp, codec::RowOrder::BottomFirst, destination, layout);
    if (!decoded) return Error{path + ": " + decoded.ErrorText()};
    return {};
}

}  // namespace

PixelBuffer::PixelBuffer(std::size_t size) {
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    AdviseHugePages(mapped, size);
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

Result<fs::Bytes> ReadLevelFile(const std::string& path) {
    auto read = fs::ReadWholeFile(path);
    if (!read) return Error{path + ": " + read.ErrorText()};
    if (!*read) return Error{path + " is missing"};
    return std::move(**read);
}

Result<LevelRegions> ReadLevelRegionsFrom(std::span<const std::uint8_t> json, const std::string& path) {
    Result<LevelDetail> parsed =
        ParseLevelDetail(std::string_view(reinterpret_cast<const char*>(json.data()), json.size()));
    if (!parsed) return Error{path + ": " + parsed.ErrorText()};
    Result<LevelRegions> built = BuildLevelRegions(*parsed);
    if (!built) return Error{path + ": " + built.ErrorText()};
    // A level without a region to paint would open finished; it is a broken file, not a picture.
    const auto& areas = built->Areas;
    if (std::none_of(areas.begin(), areas.end(), [](const auto& entry) { return entry.second->MyGroup != nullptr; }))
        return Error{path + ": the metadata gives no region to paint"};
    return built;
}

Result<DecodedLevelPicture> DecodeLevelPicture(std::span<const std::uint8_t> webp, const std::string& path, bool packRgb565) {
    DecodedLevelPicture picture;
    PixelBuffer& pixels = packRgb565 ? picture.Rgb565 : picture.Rgba;
    auto destination = [&picture, &pixels, packRgb565](int width, int height) -> std::span<std::uint8_t> {
        const std::size_t size =
            static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * (packRgb565 ? 2 : 4);
        pixels = PixelBuffer(size);
        if (pixels.Size() != size) return {};
        picture.Width = width;
        picture.Height = height;
        return {pixels.Data(), size};
    };
    const codec::PixelLayout layout = packRgb565 ? codec::PixelLayout::Rgb565 : codec::PixelLayout::Rgba8;
    // A failed decode keeps no pixels: the picture it wrote into goes with the failure.
    HP_TRY(DecodeInto(webp, path, destination, layout));
    return picture;
}

// The decoder already writes the rows bottom first, so it writes the colour array itself; only the array's
// zero-filling comes first, over huge pages.
Result<DecodedLevelStencil> DecodeLevelStencil(std::span<const std::uint8_t> webp, const std::string& path) {
    DecodedLevelStencil stencil;
    auto destination = [&stencil](int width, int height) -> std::span<std::uint8_t> {
        const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        stencil.Pixels.reserve(count);
        AdviseHugePages(stencil.Pixels.data(), count * sizeof(Color32));
        stencil.Pixels.resize(count);
        stencil.Width = width;
        stencil.Height = height;
        return {reinterpret_cast<std::uint8_t*>(stencil.Pixels.data()), stencil.Pixels.size() * sizeof(Color32)};
    };
    HP_TRY(DecodeInto(webp, path, destination));
    return stencil;
}

}  // namespace hp::level

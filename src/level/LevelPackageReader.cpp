#include "level/LevelPackageReader.h"

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

#include "platform/codec/Image.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level {

namespace {

std::optional<fs::Bytes> ReadFile(const std::string& path, std::string& error) {
    std::string reason;
    std::optional<fs::Bytes> bytes = fs::ReadWholeFile(path, &reason);
    if (!bytes) error = reason.empty() ? path + " is missing" : path + ": " + reason;
    return bytes;
}

Result<codec::Image> Decode(const std::string& path, std::string& error) {
    std::optional<fs::Bytes> bytes = ReadFile(path, error);
    if (!bytes) return Error{error};
    Result<codec::Image> decoded = codec::DecodeWebP(*bytes, codec::RowOrder::BottomFirst);
    if (!decoded) error = path + ": " + decoded.ErrorText();
    return decoded;
}

}  // namespace

ReadLevelRegions ReadLevelRegionsFile(const std::string& path) {
    ReadLevelRegions read;
    std::optional<fs::Bytes> bytes = ReadFile(path, read.Error);
    if (!bytes) return read;
    ParsedLevelDetail parsed =
        ParseLevelDetail(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!parsed.Detail) {
        read.Error = path + ": " + parsed.Error;
        return read;
    }
    BuiltLevelRegions built = BuildLevelRegions(*parsed.Detail);
    if (!built.Regions) {
        read.Error = path + ": " + built.Error;
        return read;
    }
    // A level without a region to paint would open finished; it is a broken file, not a picture.
    const auto& areas = built.Regions->Areas;
    if (std::none_of(areas.begin(), areas.end(), [](const auto& entry) { return entry.second->MyGroup != nullptr; })) {
        read.Error = path + ": the metadata gives no region to paint";
        return read;
    }
    read.Regions = std::move(built.Regions);
    return read;
}

DecodedLevelPicture DecodeLevelPicture(const std::string& path) {
    DecodedLevelPicture picture;
    Result<codec::Image> decoded = Decode(path, picture.Error);
    if (!decoded) return picture;
    codec::Image image = std::move(decoded).Value();
    picture.Width = image.width;
    picture.Height = image.height;
    picture.Rgba = std::move(image.rgba);
    return picture;
}

DecodedLevelStencil DecodeLevelStencil(const std::string& path) {
    DecodedLevelStencil stencil;
    Result<codec::Image> decoded = Decode(path, stencil.Error);
    if (!decoded) return stencil;
    const codec::Image& image = decoded.Value();
    stencil.Width = image.width;
    stencil.Height = image.height;
    // The decoder already wrote the rows bottom first, so the bytes are the colour array as they stand.
    stencil.Pixels.resize(image.rgba.size() / 4);
    std::memcpy(stencil.Pixels.data(), image.rgba.data(), image.rgba.size());
    return stencil;
}

}  // namespace hp::level

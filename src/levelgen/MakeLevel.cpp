#include "levelgen/MakeLevel.h"

#include <algorithm>

#include <opencv2/imgproc.hpp>

#include "app/LevelUuid.h"
#include "levelgen/DetailJson.h"
#include "levelgen/Geometry.h"
#include "levelgen/LevelLayout.h"
#include "levelgen/LineArt.h"
#include "levelgen/Outline.h"
#include "levelgen/PackageNames.h"
#include "levelgen/Raster.h"
#include "levelgen/Regions.h"
#include "levelgen/Stencil.h"
#include "levelgen/Subdivide.h"
#include "levelgen/Webp.h"

namespace hp::levelgen {

namespace {
constexpr int kOutlineQuality = 90;
constexpr int kColouredQuality = 85;
constexpr int kThumbnailQuality = 85;
}  // namespace

std::filesystem::path PackagePath(const std::filesystem::path& outDir, const std::string& uuid) {
    return outDir / (uuid + ".zip");
}

std::filesystem::path ThumbnailPath(const std::filesystem::path& outDir, const std::string& uuid) {
    return outDir / (uuid + "_thumb.webp");
}

Result<LevelArtwork> ComposeLevel(const cv::Mat& raster, const GenerateOptions& options) {
    Quantised quantised = QuantiseColours(raster, options.colours, options.seed);
    RegionMap map = FindRegions(quantised, FindLineArt(quantised));
    const MergeRules rules{.minArea = options.minRegion,
                           .maxRegions = options.regions > 0 ? std::min(options.regions, kMaxRegions) : kMaxRegions};
    MergeRegions(map, rules);
    cv::Mat lineArt = TakeLineArt(map);
    if (map.Count() == 0) return Error{"the picture has nothing to paint: once quantised it is blank"};

    LevelArtwork artwork;
    cv::Mat shapes;  // the picture's own boundaries, when the mosaic cuts are drawn apart from them
    if (options.regions > map.Count()) {
        shapes = BoundaryPixels(map.ids);
        SubdivideRegions(map, rules.maxRegions, options.minRegion, options.seed);
        // Only what the cuts left too small; the target is no cap here, which would merge across colours.
        MergeRegions(map, MergeRules{.minArea = options.minRegion});
    }
    cv::Mat boundary = BoundaryPixels(map.ids);
    cv::Mat distance = BoundaryDistance(boundary);
    artwork.level = LayOutLevel(map, quantised.palette, boundary, distance);
    artwork.outline = shapes.empty() ? DrawOutline(distance, lineArt)
                                     : DrawOutline(BoundaryDistance(shapes), lineArt, distance);
    artwork.stencil = DrawStencil(map.ids, boundary);
    artwork.painted = PaintPicture(map, artwork.level, artwork.outline);
    return artwork;
}

Result<LevelFiles> EncodeLevel(const LevelArtwork& artwork, const std::string& uuid, bool coloured) {
    const PackageNames names(uuid);
    LevelFiles files;
    std::string detail = WriteDetailJson(artwork.level);
    files.entries.push_back({names.detail, std::vector<std::uint8_t>(detail.begin(), detail.end()), true});

    Result<Bytes> outline = EncodeLossy(artwork.outline, kOutlineQuality);
    if (!outline) return Error{"outline: " + outline.ErrorText()};
    files.entries.push_back({names.outline, std::move(outline).Value()});

    Result<Bytes> stencil = EncodeLossless(artwork.stencil);
    if (!stencil) return Error{"stencil: " + stencil.ErrorText()};
    HP_TRY(VerifyDecodesTo(stencil.Value(), artwork.stencil));
    files.entries.push_back({names.stencil, std::move(stencil).Value()});

    if (coloured) {
        Result<Bytes> picture = EncodeLossy(artwork.painted, kColouredQuality);
        if (!picture) return Error{"coloured picture: " + picture.ErrorText()};
        files.entries.push_back({names.coloured, std::move(picture).Value()});
    }

    cv::Mat small;
    cv::resize(artwork.painted, small, cv::Size(kThumbnailSide, kThumbnailSide), 0, 0, cv::INTER_AREA);
    Result<Bytes> thumbnail = EncodeLossy(small, kThumbnailQuality);
    if (!thumbnail) return Error{"thumbnail: " + thumbnail.ErrorText()};
    files.thumbnail = std::move(thumbnail).Value();
    return files;
}

Result<void> WriteLevel(const LevelFiles& files, const std::filesystem::path& outDir, const std::string& uuid,
                        const std::string& password, Encryption encryption) {
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error) return Error{"cannot create " + outDir.string() + ": " + error.message()};
    const std::filesystem::path thumbnail = ThumbnailPath(outDir, uuid);
    HP_TRY(WriteFileWhole(thumbnail, files.thumbnail));
    if (Result<void> written = WritePackage(PackagePath(outDir, uuid), files.entries, password, encryption); !written) {
        std::filesystem::remove(thumbnail, error);
        return written;
    }
    return {};
}

Result<MadeLevel> MakeLevel(const MakeOptions& options, const std::string& password) {
    if (!app::IsUsableUuid(options.uuid))
        return Error{"the uuid \"" + options.uuid +
                     "\" may hold only letters, digits, '-', '_' and '.', and not start with '.'"};
    HP_TRY(cv::Mat raster, RasterisePicture(options.input));
    Result<LevelArtwork> artwork = ComposeLevel(raster, options.generate);
    if (!artwork) return Error{options.input.string() + ": " + artwork.ErrorText()};
    HP_TRY(LevelFiles files, EncodeLevel(artwork.Value(), options.uuid, options.coloured));
    HP_TRY(WriteLevel(files, options.outDir, options.uuid, password, options.encryption));
    return MadeLevel{PackagePath(options.outDir, options.uuid), ThumbnailPath(options.outDir, options.uuid),
                     static_cast<int>(artwork.Value().level.regions.size()),
                     static_cast<int>(artwork.Value().level.groups.size())};
}

}  // namespace hp::levelgen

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
#include "levelgen/Photo.h"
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
// How far a photo's majority filter looks each way, in pixels: speckle up to about this size goes.
constexpr int kPhotoSpeckleRadius = 7;
// Shapes are cut into mosaic pieces only for a target more than 1 / kCutMargin above their count.
constexpr int kCutMargin = 4;

// The share of making a whole level from a file that each stage takes (the writing has the rest).
constexpr float kReadShare = 0.06f, kPhotoShare = 0.04f, kComposeShare = 0.72f, kEncodeShare = 0.17f;

PictureError Cancelled() { return PictureError{PictureProblem::Cancelled, "cancelled"}; }

// The share of a composition each step takes, measured on a photo and on clip art (the sum is 1).
struct ComposeWeights {
    float quantise, speckle, lineArt, regions, merge, subdivide, layout, outline, stencil;
};
constexpr ComposeWeights kDrawingSteps{0.18f, 0.0f, 0.09f, 0.03f, 0.07f, 0.49f, 0.04f, 0.06f, 0.04f};
constexpr ComposeWeights kPhotoSteps{0.13f, 0.19f, 0.0f, 0.03f, 0.10f, 0.37f, 0.05f, 0.10f, 0.03f};

// Hands out consecutive spans of the whole, each as wide as its weight.
class Spans {
public:
    explicit Spans(const Progress& whole) : _whole(whole) {}
    Progress Next(float weight) {
        Progress span = _whole.Span(_at, std::min(1.0f, _at + weight));
        _at += weight;
        return span;
    }

private:
    Progress _whole;
    float _at = 0.0f;
};

Result<LevelArtwork, PictureError> Compose(const cv::Mat& raster, const GenerateOptions& options,
                                           const Progress& progress) {
    const bool photo = options.kind == PictureKind::Photo;
    const ComposeWeights& weights = photo ? kPhotoSteps : kDrawingSteps;
    Spans steps(progress);
    Quantised quantised = QuantiseColours(raster, options.colours, options.seed, steps.Next(weights.quantise));
    // One region filling the whole level is no picture to paint.
    if (quantised.palette.size() < 2)
        return PictureError{PictureProblem::NothingToPaint, "the picture is all one colour: it has nothing to paint"};
    Progress speckle = steps.Next(weights.speckle);
    if (photo)
        quantised.labels = MajorityFilter(quantised.labels, static_cast<int>(quantised.palette.size()),
                                          std::max(1, static_cast<int>(kPhotoSpeckleRadius * options.scale)), speckle);
    // A photo's dark parts are shadows to paint, not ink.
    Progress lineSteps = steps.Next(weights.lineArt);
    cv::Mat ink = photo ? cv::Mat() : FindLineArt(quantised, options.scale, lineSteps);
    RegionMap map = FindRegions(quantised, ink, steps.Next(weights.regions));
    const int minArea = std::max(1, static_cast<int>(options.minRegion * options.scale * options.scale));
    const MergeRules rules{.minArea = minArea,
                           .minInteriorRadius = options.minWidth / 2 * options.scale,
                           .maxRegions = options.regions > 0 ? std::min(options.regions, kMaxRegions) : kMaxRegions};
    MergeRegions(map, rules, steps.Next(weights.merge));
    cv::Mat lineArt = TakeLineArt(map);
    if (map.Count() == 0)
        return PictureError{PictureProblem::NothingToPaint,
                            "the picture has nothing to paint: once quantised it is blank"};

    LevelArtwork artwork;
    cv::Mat shapes;  // the picture's own boundaries, when the mosaic cuts are drawn apart from them
    Progress cutting = steps.Next(weights.subdivide);
    // A target only a little above what the shapes give is met by the shapes: cutting a few of them into
    // mosaic pieces would blur the difference between one detail and the next.
    if (options.regions > map.Count() + map.Count() / kCutMargin) {
        shapes = BoundaryPixels(map.ids);
        SubdivideRegions(map, rules.maxRegions, minArea, options.seed, rules.minInteriorRadius,
                         cutting.Span(0.0f, 0.7f));
        // Cells clipped by winding shapes fall into more pieces than their size promises: the smallest
        // pieces join their siblings until the target is met.
        MergeRegions(map,
                     MergeRules{.minArea = minArea,
                                .minInteriorRadius = rules.minInteriorRadius,
                                .maxRegions = rules.maxRegions,
                                .keepColours = true},
                     cutting.Span(0.7f, 0.85f));
        // Then only what is still too small, with no sibling to join; the target is no cap here, which
        // would merge across colours.
        MergeRegions(map, MergeRules{.minArea = minArea, .minInteriorRadius = rules.minInteriorRadius},
                     cutting.Span(0.85f, 1.0f));
    }
    if (map.Count() > kMaxRegions)
        return PictureError{PictureProblem::TooManyRegions, "the picture makes " + std::to_string(map.Count()) +
                                                                " regions, more than the " +
                                                                std::to_string(kMaxRegions) + " a level may have"};
    Progress layout = steps.Next(weights.layout);
    cv::Mat boundary = BoundaryPixels(map.ids);
    cv::Mat distance = BoundaryDistance(boundary);
    layout.At(0.5f);
    artwork.level = LayOutLevel(map, quantised.palette, boundary, distance);
    steps.Next(weights.outline).At(0.0f);
    artwork.outline = shapes.empty() ? DrawOutline(distance, lineArt, {}, options.scale)
                                     : DrawOutline(BoundaryDistance(shapes), lineArt, distance, options.scale);
    Progress stencil = steps.Next(weights.stencil);
    stencil.At(0.0f);
    artwork.stencil = DrawStencil(map.ids, boundary);
    stencil.At(0.5f);
    artwork.painted = PaintPicture(map, artwork.level, artwork.outline);
    progress.At(1.0f);
    return artwork;
}

// The share of encoding each image takes: the outline's lossy encoding, over the whole picture, dominates.
constexpr float kOutlineShare = 0.7f, kStencilShare = 0.15f, kColouredShare = 0.1f;

Result<LevelFiles, PictureError> Encode(const LevelArtwork& artwork, const std::string& uuid, bool coloured,
                                        const Progress& progress) {
    auto failed = [](const std::string& what, const std::string& why) {
        return PictureError{PictureProblem::WriteFailed, what + ": " + why};
    };
    const PackageNames names(uuid);
    LevelFiles files;
    std::string detail = WriteDetailJson(artwork.level);
    files.entries.push_back({names.detail, std::vector<std::uint8_t>(detail.begin(), detail.end()), true});

    Spans steps(progress);
    Result<Bytes> outline = EncodeLossy(artwork.outline, kOutlineQuality, steps.Next(kOutlineShare));
    if (!outline) return failed("outline", outline.ErrorText());
    files.entries.push_back({names.outline, std::move(outline).Value()});

    Progress stencilSteps = steps.Next(kStencilShare);
    Result<Bytes> stencil = EncodeLossless(artwork.stencil, stencilSteps.Span(0.0f, 0.8f));
    if (!stencil) return failed("stencil", stencil.ErrorText());
    stencilSteps.At(0.8f);
    if (Result<void> exact = VerifyDecodesTo(stencil.Value(), artwork.stencil); !exact)
        return failed("stencil", exact.ErrorText());
    files.entries.push_back({names.stencil, std::move(stencil).Value()});

    Progress colouredSteps = steps.Next(kColouredShare);
    if (coloured) {
        Result<Bytes> picture = EncodeLossy(artwork.painted, kColouredQuality, colouredSteps);
        if (!picture) return failed("coloured picture", picture.ErrorText());
        files.entries.push_back({names.coloured, std::move(picture).Value()});
    }

    Progress thumbnailSteps = steps.Next(1.0f - kOutlineShare - kStencilShare - kColouredShare);
    cv::Mat small;
    cv::resize(artwork.painted, small, cv::Size(kThumbnailSide, kThumbnailSide), 0, 0, cv::INTER_AREA);
    Result<Bytes> thumbnail = EncodeLossy(small, kThumbnailQuality, thumbnailSteps);
    if (!thumbnail) return failed("thumbnail", thumbnail.ErrorText());
    files.thumbnail = std::move(thumbnail).Value();
    progress.At(1.0f);
    return files;
}

}  // namespace

std::filesystem::path PackagePath(const std::filesystem::path& outDir, const std::string& uuid) {
    return outDir / (uuid + ".zip");
}

std::filesystem::path ThumbnailPath(const std::filesystem::path& outDir, const std::string& uuid) {
    return outDir / (uuid + "_thumb.webp");
}

Result<LevelArtwork, PictureError> ComposeLevel(const cv::Mat& raster, const GenerateOptions& options,
                                                const Progress& progress) {
    try {
        return Compose(raster, options, progress);
    } catch (const Stopped&) {
        return Cancelled();
    }
}

Result<LevelFiles, PictureError> EncodeLevel(const LevelArtwork& artwork, const std::string& uuid, bool coloured,
                                             const Progress& progress) {
    try {
        return Encode(artwork, uuid, coloured, progress);
    } catch (const Stopped&) {
        return Cancelled();
    }
}

Result<void, PictureError> WriteLevel(const LevelFiles& files, const std::filesystem::path& outDir,
                                      const std::string& uuid, const std::string& password, Encryption encryption,
                                      const Progress& progress) {
    if (progress.StopRequested()) return Cancelled();
    std::error_code error;
    std::filesystem::create_directories(outDir, error);
    if (error)
        return PictureError{PictureProblem::WriteFailed, "cannot create " + outDir.string() + ": " + error.message()};
    const std::filesystem::path thumbnail = ThumbnailPath(outDir, uuid);
    if (Result<void> written = WriteFileWhole(thumbnail, files.thumbnail); !written)
        return PictureError{PictureProblem::WriteFailed, written.ErrorText()};
    progress.At(0.1f);
    // The package is written whole and renamed into place in one step; a stop asked for once it is there
    // comes too late, and one before it leaves nothing.
    if (progress.StopRequested()) {
        std::filesystem::remove(thumbnail, error);
        return Cancelled();
    }
    if (Result<void> written = WritePackage(PackagePath(outDir, uuid), files.entries, password, encryption); !written) {
        std::filesystem::remove(thumbnail, error);
        return PictureError{PictureProblem::WriteFailed, written.ErrorText()};
    }
    return {};
}

Result<MadeLevel, PictureError> MakeLevel(const MakeOptions& options, const std::string& password,
                                          const Progress& progress) {
    if (!app::IsUsableUuid(options.uuid))
        return PictureError{PictureProblem::WriteFailed,
                            "the uuid \"" + options.uuid +
                                "\" may hold only letters, digits, '-', '_' and '.', and not start with '.'"};
    Spans steps(progress);
    HP_TRY(RasterPicture read, RasterisePicture(options.input, steps.Next(kReadShare)));
    const PictureKind kind = read.kind;
    cv::Mat raster;
    try {
        raster = PreparePicture(read.rgb, kind, steps.Next(kind == PictureKind::Photo ? kPhotoShare : 0.0f));
    } catch (const Stopped&) {
        return Cancelled();
    }
    GenerateOptions generate = options.detail ? OptionsFor(*options.detail, kind) : options.generate;
    if (!options.detail) generate.kind = kind;
    Result<LevelArtwork, PictureError> artwork = ComposeLevel(raster, generate, steps.Next(kComposeShare));
    if (!artwork) return PictureError{artwork.Error().code, options.input.string() + ": " + artwork.Error().message};
    HP_TRY(LevelFiles files, EncodeLevel(artwork.Value(), options.uuid, options.coloured, steps.Next(kEncodeShare)));
    HP_TRY(WriteLevel(files, options.outDir, options.uuid, password, options.encryption, steps.Next(1.0f)));
    progress.Done();
    return MadeLevel{PackagePath(options.outDir, options.uuid), ThumbnailPath(options.outDir, options.uuid),
                     static_cast<int>(artwork.Value().level.regions.size()),
                     static_cast<int>(artwork.Value().level.groups.size())};
}

}  // namespace hp::levelgen

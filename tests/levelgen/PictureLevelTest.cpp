// A level from a player's picture, the way the game makes one: bad pictures end with their own problem
// and leave nothing written; a stop at any stage leaves nothing; progress rises to 1; a photo and a drawing
// each give, at every detail, a level the package check passes, with regions a finger can hit and every
// number on its region.
#include <gtest/gtest.h>

#include <opencv2/imgproc.hpp>

#include <array>
#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <thread>

#include "LevelgenFixtures.h"
#include "PhotoFixture.h"
#include "level/GamingRenderConfig.h"
#include "levelgen/Check.h"
#include "levelgen/NumberLabel.h"
#include "levelgen/PackageArt.h"
#include "levelgen/PictureLevel.h"
#include "levelgen/TouchTarget.h"
#include "levelgen/Webp.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

// MakePictureLevel writes packages under this id and password, and CheckPackage and OpenPackageArt
// are given the same pair to read them back.
constexpr const char* kUuid = "made-by-player";
constexpr const char* kPassword = "00112233445566778899aabbccddeeff";

// Clip art as openclipart draws it: filled shapes with dark strokes.
constexpr const char* kDrawingSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300">
  <rect x="0" y="200" width="400" height="100" fill="#5a9e3c"/>
  <circle cx="330" cy="60" r="35" fill="#f5c431" stroke="#222" stroke-width="3"/>
  <rect x="60" y="110" width="160" height="120" fill="#d9694a" stroke="#222" stroke-width="4"/>
  <polygon points="50,115 140,40 230,115" fill="#8c3b2e" stroke="#222" stroke-width="4"/>
  <rect x="120" y="170" width="40" height="60" fill="#6b4a2b" stroke="#222" stroke-width="3"/>
  <rect x="80" y="135" width="30" height="30" fill="#bfe3f2" stroke="#222" stroke-width="3"/>
  <rect x="170" y="135" width="30" height="30" fill="#bfe3f2" stroke="#222" stroke-width="3"/>
  <circle cx="300" cy="180" r="45" fill="#2f7d32" stroke="#222" stroke-width="3"/>
  <rect x="292" y="220" width="16" height="40" fill="#6b4a2b" stroke="#222" stroke-width="3"/>
</svg>)";

// The string is built from iterators, not from a C string, so zero bytes in a picture survive.
void WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    test::WriteText(path, std::string(bytes.begin(), bytes.end()));
}

// The encoder's image takes four bytes a pixel, hence the RGBA copy. Copying it as one block
// relies on its rows being contiguous, which a matrix newly allocated by cvtColor is.
void WriteJpeg(const std::filesystem::path& path, const cv::Mat& rgb, int quality = 90) {
    cv::Mat rgba;
    cv::cvtColor(rgb, rgba, cv::COLOR_RGB2RGBA);
    codec::Image image{rgba.cols, rgba.rows, codec::RowOrder::TopFirst,
                       std::vector<std::uint8_t>(rgba.data, rgba.data + rgba.total() * 4)};
    WriteBytes(path, codec::EncodeJpeg(image, quality).Value());
}

// The CRC that PNG puts after each chunk, worked out bit by bit. `0u - (crc & 1u)` is all ones
// when the low bit is set and zero otherwise, so the polynomial is applied without a branch. Empty
// input gives 0.
std::uint32_t Crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A PNG whose header claims `side` × `side` RGB pixels, followed by a token of image data: decoding it
// whole would need side² × 4 bytes.
void WriteHugePngHeader(const std::filesystem::path& path, std::uint32_t side) {
    std::vector<std::uint8_t> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // PNG numbers are big-endian: 20000 is written as 00 00 4e 20.
    auto word = [&](std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) bytes.push_back(static_cast<std::uint8_t>(value >> shift));
    };
    // The length counts the data alone: two 4-byte sides and 5 more bytes make 13. The checksum
    // covers the type as well, so `chunk` is taken after the length and before the type.
    word(13);
    const std::size_t chunk = bytes.size();
    for (char c : std::string("IHDR")) bytes.push_back(static_cast<std::uint8_t>(c));
    word(side);
    word(side);
    // Eight bits a channel, colour type 2 (RGB), then the standard compression and filter methods
    // and no interlacing.
    bytes.insert(bytes.end(), {8, 2, 0, 0, 0});
    word(Crc32(bytes.data() + chunk, bytes.size() - chunk));
    // The image data is no more than the two-byte zlib header, and no IEND follows. The file stays
    // tiny whatever `side` claims, and it holds no pixels to decode.
    word(2);
    const std::size_t data = bytes.size();
    for (char c : std::string("IDAT")) bytes.push_back(static_cast<std::uint8_t>(c));
    bytes.insert(bytes.end(), {0x78, 0x9c});
    word(Crc32(bytes.data() + data, bytes.size() - data));
    WriteBytes(path, bytes);
}

// A missing or empty directory counts as having no files. If an existing directory cannot be read,
// is_empty returns false and the answer is true, so the tests fail rather than pass unnoticed.
bool HasFiles(const std::filesystem::path& dir) {
    std::error_code error;
    return std::filesystem::exists(dir, error) && !std::filesystem::is_empty(dir, error);
}

// Noise at every octave over the whole page, many times over: seconds of drawing for a few hundred bytes.
std::string SlowSvg() {
    std::string svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="2000" height="2000">)svg"
                      R"svg(<filter id="f"><feTurbulence baseFrequency="0.9" numOctaves="30"/>)svg"
                      R"svg(<feGaussianBlur stdDeviation="40"/></filter>)svg";
    // Each rectangle runs the filter again, so the drawing time grows with the loop while the text
    // grows by one short line. The `svg` delimiter is needed here because `url(#f)"` contains the
    // pair that would end a plain raw string.
    for (int i = 0; i < 40; ++i) svg += R"svg(<rect width="2000" height="2000" filter="url(#f)" opacity="0.5"/>)svg";
    return svg + "</svg>";
}

// One file that must be refused. `name` is also the file's name on disk, extension included, and
// `message` need only occur somewhere in the error's text.
struct BadPicture {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;  // writes the file, or nothing
    PictureProblem problem;
    const char* message;
};

// Names the row in test output, since GoogleTest cannot print the std::function inside it.
void PrintTo(const BadPicture& picture, std::ostream* out) { *out << picture.name; }

class BadPictures : public testing::TestWithParam<BadPicture> {};

// The problem may show when the picture is read or only when it is cut; either way, nothing is written.
TEST_P(BadPictures, EndWithTheirProblemAndWriteNothing) {
    hp::test::TempDir dir;
    const auto input = dir.Path() / GetParam().name;
    GetParam().write(input);
    const auto out = dir.Path() / "levels";
    GenerationControl control;
    // Short enough for endless.svg to run out of time quickly instead of drawing for seconds.
    control.svgDeadline = std::chrono::milliseconds(300);
    Result<Picture, PictureError> picture = LoadPicture(input, control);
    std::optional<PictureError> error;
    // LoadPicture may already refuse the file. If it does not, MakePictureLevel has to, and the
    // assertion there ends the test before Error() is asked of a success. Either way `error` is
    // set by the time it is read below.
    if (!picture) {
        error = picture.Error();
    } else {
        auto made = MakePictureLevel(picture.Value(), Detail::Medium, kUuid, out, kPassword);
        ASSERT_FALSE(made.Ok()) << "a level was made from " << GetParam().name;
        error = made.Error();
    }
    EXPECT_EQ(GetParam().problem, error->code) << error->message;
    EXPECT_NE(std::string::npos, error->message.find(GetParam().message)) << error->message;
    // The test never creates `out` itself, so whatever is found there was left by the generator.
    EXPECT_FALSE(HasFiles(out));
}

const BadPicture kBadPictures[] = {
    {"missing.png", [](const std::filesystem::path&) {}, PictureProblem::Unreadable, "no such file"},
    {"empty.jpg", [](const std::filesystem::path& path) { test::WriteText(path, ""); }, PictureProblem::Unreadable,
     "is empty"},
    {"letter.png", [](const std::filesystem::path& path) { test::WriteText(path, "Dear Sir, this is no picture."); },
     PictureProblem::NotAPicture, "not a PNG, JPEG, WebP or SVG picture"},
    {"truncated.jpg",
     [](const std::filesystem::path& path) {
         // A valid JPEG is written first and then cut to two thirds. It still begins as a JPEG, so
         // the expected problem is Damaged and not NotAPicture, which letter.png gets.
         WriteJpeg(path, test::PhotoLikePicture({320, 240}));
         std::vector<std::uint8_t> bytes = test::ReadBytes(path);
         bytes.resize(bytes.size() * 2 / 3);
         WriteBytes(path, bytes);
     },
     PictureProblem::Damaged, "damaged JPEG"},
    {"truncated.png",
     [](const std::filesystem::path& path) {
         test::WritePng(path, cv::Mat(64, 64, CV_8UC4, cv::Scalar(1, 2, 3, 255)));
         std::vector<std::uint8_t> bytes = test::ReadBytes(path);
         // Half the file keeps the PNG signature but loses the end, so the format is recognised
         // and the decoding has to fail.
         bytes.resize(bytes.size() / 2);
         WriteBytes(path, bytes);
     },
     PictureProblem::Damaged, "damaged PNG"},
    {"broken.svg",
     [](const std::filesystem::path& path) {
         // The text stops in the middle of an attribute, so it is recognisable as SVG but is not
         // well-formed XML.
         test::WriteText(path, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x=)");
     },
     PictureProblem::Damaged, "does not parse"},
    {"huge.png", [](const std::filesystem::path& path) { WriteHugePngHeader(path, 20000); }, PictureProblem::TooLarge,
     "20000 x 20000"},
    {"endless.svg", [](const std::filesystem::path& path) { test::WriteText(path, SlowSvg()); },
     PictureProblem::TooSlow, "did not finish drawing"},
    {"red.png",
     [](const std::filesystem::path& path) {
         test::WritePng(path, cv::Mat(64, 64, CV_8UC4, cv::Scalar(220, 30, 30, 255)));
     },
     PictureProblem::NothingToPaint, "one colour"},
    {"blank.png",
     [](const std::filesystem::path& path) { test::WritePng(path, cv::Mat(64, 64, CV_8UC4, cv::Scalar::all(255))); },
     PictureProblem::NothingToPaint, "one colour"},
};

INSTANTIATE_TEST_SUITE_P(Pictures, BadPictures, testing::ValuesIn(kBadPictures));

// The SVG tries a relative image, an image by absolute file URL, an image of a system file and an
// XInclude of text. The drawing must succeed with these references left out, so the test looks for
// their traces in the pixels.
TEST(PictureLevel, AnSvgReachesNoFileOutsideItself) {
    hp::test::TempDir dir;
    test::WritePng(dir.Path() / "red.png", cv::Mat(32, 32, CV_8UC4, cv::Scalar(255, 0, 0, 255)));
    const std::string absolute = "file://" + (dir.Path() / "red.png").string();
    test::WriteText(dir.Path() / "refs.svg",
                    R"(<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" )"
                    R"(xmlns:xi="http://www.w3.org/2001/XInclude" width="100" height="100">)"
                    R"(<rect width="100" height="100" fill="#2050c0"/>)"
                    R"(<image x="0" y="0" width="50" height="50" xlink:href="red.png"/>)"
                    R"(<image x="50" y="0" width="50" height="50" href=")" +
                        absolute +
                        R"("/>)"
                        R"(<image x="0" y="50" width="50" height="50" href="file:///etc/passwd"/>)"
                        R"(<text x="10" y="90"><xi:include href="/etc/passwd" parse="text"/></text></svg>)");
    auto raster = RasterisePicture(dir.Path() / "refs.svg");
    ASSERT_TRUE(raster.Ok()) << raster.ErrorText();
    cv::Mat red;
    // The ground is #2050c0, or (32, 80, 192). Its red of 32 is far below 200, so a match can come
    // only from the pure red picture beside the SVG.
    cv::inRange(raster.Value().rgb, cv::Scalar(200, 0, 0), cv::Scalar(255, 60, 60), red);
    EXPECT_EQ(0, cv::countNonZero(red)) << "pixels drawn from a file beside the SVG or named by its path";
    cv::Mat text;
    // Included text would be drawn in SVG's default black. The ground's blue of 192 lies outside
    // 0..60, so it is not counted.
    cv::inRange(raster.Value().rgb, cv::Scalar(0, 0, 0), cv::Scalar(60, 60, 60), text);
    EXPECT_EQ(0, cv::countNonZero(text)) << "text included from another file";
}

// The generator keeps its own copies of the game's zoom, canvas and stencil sizes. This ties them
// to the game's configuration, so a change on one side alone fails here.
TEST(PictureLevel, TheFingerBoundFollowsThePaintingPagesZoom) {
    const level::GamingRenderConfig config = level::GamingRenderConfig::ForLoadedLevel();
    EXPECT_EQ(config.maxScale, kMaxZoom);
    EXPECT_EQ(level::kLoadedRendererSize.x, kCanvasUnitsPerLevel);
    EXPECT_EQ(config.stencilTextureSize.x, static_cast<float>(kLevelSide));
    // The tap width is a diameter and the package check's limit is a radius, hence the half.
    EXPECT_GE(kMinTapWidth / 2, kMinInteriorRadius) << "the game's own levels must pass the package check";
}

// One picture read once for the tests that only cut it.
const std::filesystem::path& DrawingPath() {
    // `dir` is declared before `path` because the initialiser of `path` writes into it. Both are
    // statics: the file is written on the first call and stays until the program ends, so tests
    // can share it in any order.
    static hp::test::TempDir dir;
    static const std::filesystem::path path = [] {
        test::WriteText(dir.Path() / "house.svg", kDrawingSvg);
        return dir.Path() / "house.svg";
    }();
    return path;
}

// Works as DrawingPath does, with a folder of its own. The photo goes through JPEG, so it also
// carries that format's compression noise.
const std::filesystem::path& PhotoPath() {
    static hp::test::TempDir dir;
    static const std::filesystem::path path = [] {
        WriteJpeg(dir.Path() / "photo.jpg", test::PhotoLikePicture({1200, 900}));
        return dir.Path() / "photo.jpg";
    }();
    return path;
}

// ASSERT macros cannot be used in a function that returns a value, so a failed load throws, and
// GoogleTest reports the exception as a failure of the calling test.
Picture Load(const std::filesystem::path& path) {
    auto picture = LoadPicture(path);
    if (!picture) throw std::runtime_error(picture.ErrorText());
    return std::move(picture).Value();
}

TEST(PictureLevel, TellsAPhotoFromADrawing) {
    EXPECT_EQ(PictureKind::Photo, Load(PhotoPath()).Kind());
    EXPECT_EQ(PictureKind::Drawing, Load(DrawingPath()).Kind());
    // A flat disc with a soft edge, saved as PNG, must also count as a drawing, so the kind cannot
    // rest on the file being an SVG.
    hp::test::TempDir dir;
    cv::Mat flat(300, 400, CV_8UC4, cv::Scalar(255, 255, 255, 255));
    cv::circle(flat, {200, 150}, 90, cv::Scalar(40, 120, 220, 255), cv::FILLED, cv::LINE_AA);
    test::WritePng(dir.Path() / "flat.png", flat);
    EXPECT_EQ(PictureKind::Drawing, Load(dir.Path() / "flat.png").Kind());
}

// A point in the run at which to stop, named after the work expected to be under way there.
struct StopAt {
    const char* stage;
    float fraction;  // the stop is asked for once progress reaches this
};

void PrintTo(const StopAt& stop, std::ostream* out) { *out << stop.stage; }

class StopAtEachStage : public testing::TestWithParam<StopAt> {};

TEST_P(StopAtEachStage, LeavesNothingAndReportsNoMore) {
    hp::test::TempDir dir;
    Picture picture = Load(DrawingPath());
    std::stop_source stop;
    std::vector<float> afterStop;
    GenerationControl control;
    control.stop = stop.get_token();
    // The order of the two lines matters. The report that triggers the stop is tested before the
    // stop is requested, so it is not recorded, but a later one is. With a fraction of 0.4,
    // reports of 0.39 and 0.41 leave `afterStop` empty, and one more of 0.42 would go in.
    control.progress = [&](float fraction) {
        if (stop.stop_requested()) afterStop.push_back(fraction);
        if (fraction >= GetParam().fraction) stop.request_stop();
    };
    auto made = MakePictureLevel(picture, Detail::Medium, kUuid, dir.Path() / "levels", kPassword, control);
    ASSERT_FALSE(made.Ok()) << "made a level despite the stop";
    EXPECT_EQ(PictureProblem::Cancelled, made.Error().code) << made.Error().message;
    EXPECT_FALSE(HasFiles(dir.Path() / "levels"));
    // The message is evaluated only when the expectation fails, so back() is never called on an
    // empty vector.
    EXPECT_TRUE(afterStop.empty()) << "progress went on to " << afterStop.back();
}

// The stages' shares of MakePictureLevel: composing to 0.62 (quantising first, merging about the
// middle, the images last), encoding to 0.96, then writing.
INSTANTIATE_TEST_SUITE_P(Stages, StopAtEachStage,
                         testing::Values(StopAt{"start", 0.0f}, StopAt{"quantise", 0.05f}, StopAt{"merge", 0.25f},
                                         StopAt{"subdivide", 0.4f}, StopAt{"outline", 0.55f}, StopAt{"encode", 0.7f},
                                         StopAt{"stencil", 0.85f}, StopAt{"thumbnail", 0.95f},
                                         StopAt{"write", 0.962f}));

TEST(PictureLevel, AStopWhileAnSvgDrawsEndsIt) {
    hp::test::TempDir dir;
    test::WriteText(dir.Path() / "slow.svg", SlowSvg());
    std::stop_source stop;
    // The stop comes from a second thread because LoadPicture blocks this one. `stopper` is
    // declared after `stop`, so it is joined before the stop source it uses is destroyed.
    std::jthread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stop.request_stop();
    });
    GenerationControl control;
    control.stop = stop.get_token();
    auto picture = LoadPicture(dir.Path() / "slow.svg", control);
    ASSERT_FALSE(picture.Ok());
    // A requested stop must be told apart from a drawing that ran out of time, which ends as
    // TooSlow.
    EXPECT_EQ(PictureProblem::Cancelled, picture.Error().code) << picture.Error().message;
}

TEST(PictureLevel, ProgressRisesToOne) {
    hp::test::TempDir dir;
    std::map<std::string, std::vector<float>> reports;
    // Builds a control that files its reports under the name of the call, so the three sequences
    // are judged separately.
    auto control = [&](const std::string& call) {
        GenerationControl control;
        // `call` is captured by value because the parameter is gone once this lambda returns,
        // while the callback goes on being used. `reports` outlives the calls, so a reference is
        // enough.
        control.progress = [&reports, call](float fraction) { reports[call].push_back(fraction); };
        return control;
    };
    auto picture = LoadPicture(PhotoPath(), control("load"));
    ASSERT_TRUE(picture.Ok()) << picture.ErrorText();
    ASSERT_TRUE(PreviewLevel(picture.Value(), Detail::Simple, 256, control("preview")).Ok());
    ASSERT_TRUE(MakePictureLevel(picture.Value(), Detail::Medium, kUuid, dir.Path(), kPassword, control("make")).Ok());
    for (const auto& [call, fractions] : reports) {
        ASSERT_FALSE(fractions.empty()) << call;
        // Equal neighbours pass as sorted, so a repeated value is allowed here. The count below is
        // stricter about 1: it must be reported a single time, as the last step.
        EXPECT_TRUE(std::is_sorted(fractions.begin(), fractions.end())) << call << " went back";
        EXPECT_GE(fractions.front(), 0.0f) << call;
        EXPECT_EQ(1.0f, fractions.back()) << call;
        EXPECT_EQ(1, std::count(fractions.begin(), fractions.end(), 1.0f)) << call;
    }
    EXPECT_GE(reports["make"].size(), 30u) << "too few steps to show a moving bar";
}

// Each region's widest disc, from the stencil: the distance from its most interior pixel to the nearest
// pixel of another region, of none, or to the frame.
std::map<int, float> WidestDiscs(const cv::Mat& indices) {
    // Marks the pixels whose four neighbours have the same index. The unmarked boundary pixels
    // keep adjoining regions apart, so one distance transform serves all of them at once. The
    // picture's outermost rows and columns stay unmarked, which makes the frame a boundary too.
    cv::Mat same(indices.size(), CV_8U, cv::Scalar(0));
    for (int y = 1; y + 1 < indices.rows; ++y)
        for (int x = 1; x + 1 < indices.cols; ++x) {
            int id = indices.at<int>(y, x);
            same.at<std::uint8_t>(y, x) = id >= 0 && indices.at<int>(y - 1, x) == id &&
                                                  indices.at<int>(y + 1, x) == id && indices.at<int>(y, x - 1) == id &&
                                                  indices.at<int>(y, x + 1) == id
                                              ? 255
                                              : 0;
        }
    cv::Mat distance;
    // Gives each marked pixel its distance to the nearest unmarked one. In a long strip 5 pixels
    // wide the middle 3 are marked and the centre gets 2, while the nearest pixel of another
    // region is 3 away.
    cv::distanceTransform(same, distance, cv::DIST_L2, cv::DIST_MASK_PRECISE, CV_32F);
    std::map<int, float> widest;
    // A region made of boundary pixels alone still gets an entry, with 0. Negative indices belong
    // to no region and are passed over.
    for (int y = 0; y < indices.rows; ++y)
        for (int x = 0; x < indices.cols; ++x)
            if (int id = indices.at<int>(y, x); id >= 0) widest[id] = std::max(widest[id], distance.at<float>(y, x));
    return widest;
}

// The parameter names the picture, "photo" or anything else for the drawing. Both tests of this
// suite run on each.
class EachDetail : public testing::TestWithParam<std::string> {};

TEST_P(EachDetail, GivesACheckedLevelAFingerCanPaint) {
    const Picture picture = Load(GetParam() == "photo" ? PhotoPath() : DrawingPath());
    // Starting from 0, the strict comparison also demands at least one region at the simplest
    // detail.
    int previous = 0;
    for (Detail detail : {Detail::Simple, Detail::Medium, Detail::Detailed}) {
        SCOPED_TRACE(static_cast<int>(detail));
        // A new folder for each detail, since the three levels are made under the same id.
        hp::test::TempDir dir;
        auto made = MakePictureLevel(picture, detail, kUuid, dir.Path(), kPassword);
        ASSERT_TRUE(made.Ok()) << made.ErrorText();
        CheckReport report = CheckPackage(made.Value().package, kUuid, kPassword);
        EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
        EXPECT_GT(report.regions, previous) << "a finer detail must give more regions";
        previous = report.regions;

        // The art is read back from the written package, so the measurements below are of what the
        // game would load and not of the generator's own data.
        auto art = OpenPackageArt(made.Value().package, kUuid, kPassword);
        ASSERT_TRUE(art.Ok()) << art.ErrorText();
        std::map<int, float> widest = WidestDiscs(art.Value().indices);
        for (const LevelRegion& region : art.Value().level.regions) {
            // The stencil leaves each region's boundary row out, which takes one pixel off the disc.
            EXPECT_GE(widest[region.index] + 1.0f, kMinTapWidth / 2) << "region " << region.index;
            // The stored size is not the drawn one: size 10 with a two-digit group is drawn at 16,
            // as NumberLabelTest shows.
            int drawn = DrawnFontSize(region.fontSize, region.group);
            TextHalfExtent half = HalfExtentOf(drawn, region.group);
            // Counts the pixels of the number's whole rectangle that carry another index, so even
            // its empty corners must lie on the region. A centre at 100 with a half width of 8.5
            // covers columns 91 to 108. The rectangle must lie inside the picture, as at() is
            // given no other bound.
            int off = 0;
            for (int y = static_cast<int>(region.numberY - half.height);
                 y <= static_cast<int>(region.numberY + half.height); ++y)
                for (int x = static_cast<int>(region.numberX - half.width);
                     x <= static_cast<int>(region.numberX + half.width); ++x)
                    off += art.Value().indices.at<int>(y, x) != region.index;
            EXPECT_EQ(0, off) << "pixels of region " << region.index << "'s number off the region";
        }
    }
}

// The instantiation covers the whole suite, so the test defined after it runs on both pictures as
// well.
INSTANTIATE_TEST_SUITE_P(Pictures, EachDetail, testing::Values("drawing", "photo"));

// The preview is cut from a smaller picture; what the player sees must still be the level they get.
TEST_P(EachDetail, PreviewLooksLikeTheLevel) {
    const Picture picture = Load(GetParam() == "photo" ? PhotoPath() : DrawingPath());
    hp::test::TempDir dir;
    auto made = MakePictureLevel(picture, Detail::Medium, kUuid, dir.Path(), kPassword);
    ASSERT_TRUE(made.Ok()) << made.ErrorText();
    auto art = OpenPackageArt(made.Value().package, kUuid, kPassword);
    ASSERT_TRUE(art.Ok()) << art.ErrorText();
    // The preview is cut anew for each size, so each is compared with the same finished level.
    for (int side : {256, 512, 900}) {
        auto preview = PreviewLevel(picture, Detail::Medium, side);
        ASSERT_TRUE(preview.Ok()) << preview.ErrorText();
        ASSERT_EQ(side, preview.Value().width);
        ASSERT_EQ(side, preview.Value().height);
        // `shown` wraps the preview's buffer without copying, so `preview` must outlive it. The
        // width and height checks above come first because a different size would misplace the
        // rows or read past the end.
        cv::Mat shown(side, side, CV_8UC4, preview.Value().rgba.data()), shownRgb, level;
        cv::cvtColor(shown, shownRgb, cv::COLOR_RGBA2RGB);
        // The finished painting is averaged down to the preview's size, so the two can be compared
        // pixel by pixel.
        cv::resize(art.Value().painted, level, cv::Size(side, side), 0, 0, cv::INTER_AREA);
        // Both blurred to the size of a region's number, where a person compares them.
        cv::Mat a, b;
        // The blur is a fixed share of the picture, 2 pixels at 256 and 4 at 512, so one limit
        // suits all three sizes. Small shifts of an outline are smoothed away, but a region of the
        // wrong colour is not.
        cv::GaussianBlur(shownRgb, a, cv::Size(0, 0), side / 128.0);
        cv::GaussianBlur(level, b, cv::Size(0, 0), side / 128.0);
        // The L1 norm sums the differences over all pixels and channels. At side 256 that is
        // 196,608 values, and dividing by their number gives the mean on the 0..255 scale.
        const double difference = cv::norm(a, b, cv::NORM_L1) / (static_cast<double>(side) * side * 3);
        EXPECT_LT(difference, 8.0) << "side " << side << ": the preview differs from the level by " << difference
                                   << " levels a channel on average";
    }
}

}  // namespace
}  // namespace hp::levelgen

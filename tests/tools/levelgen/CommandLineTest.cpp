// `hueprint-levelgen make` and `check` end to end: a picture becomes a package that checks, with or
// without its coloured picture; bad input and bad options give a message, a non-zero exit and no files.
#include <gtest/gtest.h>

#include <zip.h>

#include <functional>
#include <sstream>

#include "LevelgenFixtures.h"
#include "RunLevelgen.h"
#include "levelgen/CommandLine.h"
#include "levelgen/Package.h"
#include "levelgen/PackageNames.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

constexpr const char* kUuid = "f3c1a2b4-0000-4000-8000-000000000001";

// A small drawing with a few fills and strokes, as clip art has.
constexpr const char* kDrawing = R"(<svg xmlns="http://www.w3.org/2000/svg" width="300" height="200">
  <rect x="10" y="10" width="280" height="180" fill="#9fd3f0" stroke="#000" stroke-width="3"/>
  <circle cx="100" cy="100" r="60" fill="#f2c14e" stroke="#000" stroke-width="3"/>
  <rect x="180" y="50" width="80" height="110" fill="#d9534f"/>
  <ellipse cx="220" cy="105" rx="25" ry="40" fill="#5cb85c"/>
</svg>)";

bool HasFiles(const std::filesystem::path& dir) {
    return std::filesystem::exists(dir) && !std::filesystem::is_empty(dir);
}

TEST(CommandLine, MakesAColouredPackageThatChecks) {
    hp::test::TempDir dir;
    test::WriteText(dir.Path() / "drawing.svg", kDrawing);
    const auto out = dir.Path() / "out";
    test::CommandResult made = test::RunLevelgen({"make", (dir.Path() / "drawing.svg").string(), "--uuid", kUuid,
                                                  "--out", out.string(), "--colored", "--colors", "8", "--seed", "3"});
    ASSERT_EQ(0, made.exitCode) << made.err;
    EXPECT_NE(std::string::npos, made.out.find("coloured")) << made.out;

    const auto package = out / (std::string(kUuid) + ".zip");
    test::CommandResult checked = test::RunLevelgen({"check", package.string(), "--uuid", kUuid});
    EXPECT_EQ(0, checked.exitCode) << checked.err;
    EXPECT_NE(std::string::npos, checked.out.find(": OK")) << checked.out;
    EXPECT_NE(std::string::npos, checked.out.find("with a coloured picture")) << checked.out;

    Result<PackageContents> contents = ReadPackage(package, test::GamePassword(kUuid));
    ASSERT_TRUE(contents.Ok()) << contents.ErrorText();
    const PackageNames names(kUuid);
    std::vector<std::string> entries;
    for (const auto& [name, bytes] : contents.Value()) entries.push_back(name);
    EXPECT_EQ((std::vector<std::string>{names.detail, names.coloured, names.outline, names.stencil}), entries);

    Result<codec::Image> thumbnail = codec::DecodeImage(test::ReadBytes(out / (std::string(kUuid) + "_thumb.webp")));
    ASSERT_TRUE(thumbnail.Ok()) << thumbnail.ErrorText();
    EXPECT_EQ(512, thumbnail.Value().width);
    EXPECT_EQ(512, thumbnail.Value().height);
}

TEST(CommandLine, ASingleLevelHasNoColouredPictureAndZipCryptoWhenAsked) {
    hp::test::TempDir dir;
    test::WriteText(dir.Path() / "drawing.svg", kDrawing);
    test::CommandResult made = test::RunLevelgen(
        {"make", (dir.Path() / "drawing.svg").string(), "--uuid", kUuid, "--out", dir.Path().string(), "--zipcrypto"});
    ASSERT_EQ(0, made.exitCode) << made.err;
    const auto package = dir.Path() / (std::string(kUuid) + ".zip");
    test::CommandResult checked = test::RunLevelgen({"check", package.string(), "--uuid", kUuid});
    EXPECT_EQ(0, checked.exitCode) << checked.err;
    EXPECT_NE(std::string::npos, checked.out.find("without a coloured picture")) << checked.out;

    int error = 0;
    zip_t* archive = zip_open(package.c_str(), ZIP_RDONLY, &error);
    ASSERT_NE(nullptr, archive);
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        ASSERT_EQ(0, zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat));
        EXPECT_EQ(ZIP_EM_TRAD_PKWARE, stat.encryption_method) << stat.name;
    }
    zip_discard(archive);
}

struct BadInput {
    const char* name;
    std::function<void(const std::filesystem::path&)> write;  // writes the input file, or nothing
    const char* message;
};

void PrintTo(const BadInput& input, std::ostream* out) { *out << input.name; }

class MakeRefuses : public testing::TestWithParam<BadInput> {};

TEST_P(MakeRefuses, WithAMessageAndNoPackage) {
    hp::test::TempDir dir;
    const auto input = dir.Path() / GetParam().name;
    GetParam().write(input);
    const auto out = dir.Path() / "out";
    test::CommandResult made = test::RunLevelgen({"make", input.string(), "--uuid", kUuid, "--out", out.string()});
    EXPECT_EQ(1, made.exitCode);
    EXPECT_NE(std::string::npos, made.err.find(GetParam().message)) << made.err;
    EXPECT_FALSE(HasFiles(out));
}

const BadInput kBadInputs[] = {
    {"missing.svg", [](const std::filesystem::path&) {}, "no such file"},
    {"empty.png", [](const std::filesystem::path& path) { test::WriteText(path, ""); }, "is empty"},
    {"words.png", [](const std::filesystem::path& path) { test::WriteText(path, "not a picture at all"); },
     "not a PNG, JPEG, WebP or SVG picture"},
    {"broken.svg",
     [](const std::filesystem::path& path) {
         test::WriteText(path, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><rect x=)");
     },
     "does not parse"},
    {"sizeless.svg",
     [](const std::filesystem::path& path) {
         test::WriteText(path, R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="5" height="5"/></svg>)");
     },
     "neither a size nor a viewBox"},
    {"dot.png",
     [](const std::filesystem::path& path) { test::WritePng(path, cv::Mat(1, 1, CV_8UC4, cv::Scalar::all(9))); },
     "is 1 x 1 pixels"},
    {"cut.png",
     [](const std::filesystem::path& path) {
         test::WritePng(path, cv::Mat(64, 64, CV_8UC4, cv::Scalar(1, 2, 3, 255)));
         std::vector<std::uint8_t> bytes = test::ReadBytes(path);
         test::WriteText(path, std::string(bytes.begin(), bytes.begin() + bytes.size() / 2));
     },
     "damaged PNG"},
    {"blank.png",
     [](const std::filesystem::path& path) { test::WritePng(path, cv::Mat(64, 64, CV_8UC4, cv::Scalar::all(255))); },
     "nothing to paint"},
};

INSTANTIATE_TEST_SUITE_P(Inputs, MakeRefuses, testing::ValuesIn(kBadInputs));

// --detail makes the level the game would make; --progress shows the work rising to its end.
TEST(CommandLine, MakesTheGamesLevelAtADetailWithItsProgress) {
    hp::test::TempDir dir;
    test::WriteText(dir.Path() / "drawing.svg", kDrawing);
    const auto out = dir.Path() / "out";
    test::CommandResult made = test::RunLevelgen({"make", (dir.Path() / "drawing.svg").string(), "--uuid", kUuid,
                                                  "--out", out.string(), "--detail", "simple", "--progress"});
    ASSERT_EQ(0, made.exitCode) << made.err;
    std::istringstream lines(made.out);
    std::string line;
    int last = -1, percents = 0;
    while (std::getline(lines, line)) {
        if (line.find(" %") == std::string::npos) continue;
        const int percent = std::stoi(line);
        EXPECT_GT(percent, last) << line;
        last = percent;
        ++percents;
    }
    EXPECT_EQ(100, last) << made.out;
    EXPECT_GE(percents, 20) << made.out;
    const auto package = out / (std::string(kUuid) + ".zip");
    test::CommandResult checked = test::RunLevelgen({"check", package.string(), "--uuid", kUuid});
    EXPECT_EQ(0, checked.exitCode) << checked.err;
}

TEST(CommandLine, WrongUsageExitsWithTwo) {
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"paint", "x.svg"},
        {"make", "x.svg", "--out", "dir"},
        {"make", "x.svg", "--uuid", "u"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--colors", "65"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--colors", "many"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--min-region", "0"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--regions", "0"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--regions", "10000"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--sharpen"},
        {"make", "x.svg", "--uuid", "u", "--out", "dir", "--detail", "extreme"},
        {"check", "--uuid", "u"},
        {"check", "p.zip", "--uuid"},
    };
    for (const auto& args : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(2, RunCommandLine(args, out, err)) << testing::PrintToString(args);
        EXPECT_FALSE(err.str().empty()) << testing::PrintToString(args);
    }
}

TEST(CommandLine, RefusesAUuidThatIsNoPlainFileName) {
    hp::test::TempDir dir;
    test::WriteText(dir.Path() / "drawing.svg", kDrawing);
    test::CommandResult made = test::RunLevelgen({"make", (dir.Path() / "drawing.svg").string(), "--uuid",
                                                  "../elsewhere", "--out", (dir.Path() / "out").string()});
    EXPECT_EQ(1, made.exitCode);
    EXPECT_NE(std::string::npos, made.err.find("may hold only")) << made.err;
    EXPECT_FALSE(HasFiles(dir.Path() / "out"));
}

}  // namespace
}  // namespace hp::levelgen

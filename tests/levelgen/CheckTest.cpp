// The package check against packages that were tampered with: each kind of damage must be found and
// named, and the untouched package must pass.
#include <gtest/gtest.h>

#include <functional>

#include "LevelgenFixtures.h"
#include "levelgen/Check.h"
#include "levelgen/DetailJson.h"
#include "levelgen/PackageNames.h"
#include "levelgen/Webp.h"
#include "platform/codec/Image.h"
#include "support/TempDir.h"

namespace hp::levelgen {
namespace {

// Runs the package check on zips built from one synthetic level. The level is encoded once and
// kept, and each test takes its own copy of the entries, so damage done in one case can't reach
// another. A case changes the entries in memory, writes them to a temporary directory and hands
// that file to CheckPackage. The same uuid has to serve for encoding, checking and looking up
// entries, because the entry names are derived from it.
constexpr const char* kUuid = "level-under-check";
constexpr const char* kPassword = "0123456789abcdef0123456789abcdef";

// The static is filled on the first call. A failed encoding throws, since gtest's ASSERT macros
// can't be used in a function that returns a value.
const LevelFiles& GoodFiles() {
    static const LevelFiles files = [] {
        auto encoded = EncodeLevel(test::SyntheticArtwork(), kUuid, true);
        if (!encoded) throw std::runtime_error(encoded.ErrorText());
        return std::move(encoded).Value();
    }();
    return files;
}

std::vector<PackageEntry> GoodEntries() { return GoodFiles().entries; }

// Changes the level inside detail.json and writes it back.
void EditLevel(std::vector<PackageEntry>& entries, const std::function<void(Level&)>& edit) {
    for (PackageEntry& entry : entries) {
        if (entry.name != "detail.json") continue;
        // The edit goes through the real reader and writer, so a tampered level still has to be
        // text that parses.
        Result<Level> level = ReadDetailJson(std::string(entry.bytes.begin(), entry.bytes.end()));
        ASSERT_TRUE(level.Ok()) << level.ErrorText();
        edit(level.Value());
        std::string text = WriteDetailJson(level.Value());
        entry.bytes.assign(text.begin(), text.end());
    }
}

// Adds region 90 to group 1: a strip `width` pixels wide and 200 long on the ground at the top left, with
// its box and number, so that only its width can be wrong.
void AddStrip(std::vector<PackageEntry>& entries, int width) {
    // Both ends are inclusive and take in the transparent margin: for width 5 the columns are 20
    // to 26, of which 21 to 25 are painted, and rows 21 to 220 of 20 to 221.
    const PixelBounds bounds{20, 20 + width + 1, 20, 221};
    for (PackageEntry& entry : entries) {
        if (entry.name != PackageNames(kUuid).stencil) continue;
        Result<codec::Image> decoded = codec::DecodeWebP(entry.bytes);
        ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
        // The Mat only wraps the decoded pixels, so painting changes that buffer and `decoded`
        // must outlive it.
        cv::Mat stencil(decoded.Value().height, decoded.Value().width, CV_8UC4, decoded.Value().rgba.data());
        // The strip's own outline row and column on each side stay transparent, as generated boundaries are.
        stencil(cv::Rect(bounds.left + 1, bounds.top + 1, width, 200)).setTo(cv::Scalar(0, 0, 90, 255));
        // The pixel values are the region index, 90 being green 0 and blue 90, so the encoding
        // must keep them exact.
        Result<Bytes> encoded = EncodeLossless(stencil);
        ASSERT_TRUE(encoded.Ok()) << encoded.ErrorText();
        entry.bytes = std::move(encoded).Value();
    }
    EditLevel(entries, [&](Level& level) {
        const PixelBounds inner{bounds.left + 1, bounds.right - 1, bounds.top + 1, bounds.bottom - 1};
        level.regions.push_back({.index = 90,
                                 .group = 1,
                                 .box = ToPackageBox(inner),
                                 .fontSize = 1,
                                 .numberX = inner.left + 0.5f,
                                 .numberY = 120.5f});
        // Group number 1 stands at position 0. Without this the strip would also be reported as
        // belonging to no group.
        level.groups[0].regions.push_back(90);
    });
}

struct Tampering {
    const char* name;
    std::function<void(std::vector<PackageEntry>&)> apply;
    const char* problem;
};

// gtest finds this by argument-dependent lookup and shows the name instead of the raw bytes of the
// struct.
void PrintTo(const Tampering& tampering, std::ostream* out) { *out << tampering.name; }

class CheckFinds : public testing::TestWithParam<Tampering> {};

TEST_P(CheckFinds, TheDamage) {
    hp::test::TempDir dir;
    std::vector<PackageEntry> entries = GoodEntries();
    GetParam().apply(entries);
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, entries, kPassword, Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(package, kUuid, kPassword);
    ASSERT_FALSE(report.Ok());
    // One kind of damage may raise several problems, so it is enough that one of them contains the
    // expected phrase.
    bool named = false;
    for (const std::string& problem : report.problems)
        named = named || problem.find(GetParam().problem) != std::string::npos;
    EXPECT_TRUE(named) << "expected a problem with \"" << GetParam().problem
                       << "\", got: " << testing::PrintToString(report.problems);
}

// The positions rely on the synthetic level's layout: regions 1 to 5 in order, and groups listing
// {3}, {1, 4}, {2} and {5}. Popping from groups[1] therefore orphans region 4, pushing groups[0]'s
// first region there puts region 3 in two groups, and popping the last region leaves group 4
// naming an undescribed 5.
const Tampering kTamperings[] = {
    {"BoxOneColumnWider", [](auto& e) { EditLevel(e, [](Level& l) { l.regions[0].box.xMax += 1; }); }, "has the box"},
    {"BoxRowsTheOtherWay",
     [](auto& e) { EditLevel(e, [](Level& l) { std::swap(l.regions[1].box.yMin, l.regions[1].box.yMax); }); },
     "has the box"},
    {"NumberOnTheGround",
     [](auto& e) { EditLevel(e, [](Level& l) { l.regions[2].numberX = l.regions[2].numberY = 3.5f; }); },
     "outside the region"},
    {"RegionInNoGroup", [](auto& e) { EditLevel(e, [](Level& l) { l.groups[1].regions.pop_back(); }); },
     "belongs to 0 groups"},
    {"RegionInTwoGroups",
     [](auto& e) { EditLevel(e, [](Level& l) { l.groups[1].regions.push_back(l.groups[0].regions[0]); }); },
     "belongs to 2 groups"},
    {"RegionNotDescribed", [](auto& e) { EditLevel(e, [](Level& l) { l.regions.pop_back(); }); },
     "which \"regions\" does not describe"},
    {"RegionMissingFromTheStencil",
     [](auto& e) {
         // Index 77 is unused by the level, and group 1 lists it too, so its membership agrees and
         // the missing pixels are what is left to find.
         EditLevel(e, [](Level& l) {
             l.regions.push_back({.index = 77, .group = 1, .box = {}, .fontSize = 5, .numberX = 1, .numberY = 1});
             l.groups[0].regions.push_back(77);
         });
     },
     "has no pixels in the stencil"},
    {"NoOutline",
     [](auto& e) {
         std::erase_if(e, [](const PackageEntry& entry) { return entry.name == PackageNames(kUuid).outline; });
     },
     "has no level-under-check_origin"},
    {"StencilNotAWebp",
     [](auto& e) {
         // The entry keeps its name, so the complaint must come from decoding and not from a
         // missing file.
         for (auto& entry : e)
             if (entry.name == PackageNames(kUuid).stencil) entry.bytes.resize(100);
     },
     "does not decode"},
    // Five pixels across between its transparent boundary pixels: the widest disc inside has a radius of 3,
    // too small for a finger at the largest zoom.
    {"RegionTooThinToTap", [](auto& e) { AddStrip(e, 5); }, "too thin to tap"},
    {"StrayEntry",
     [](auto& e) {
         e.push_back({"notes.txt", {'h', 'i'}, true});
     },
     "that no level has"},
};

// With no name generator the cases are numbered by their place in the table, so inserting a row
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Packages, CheckFinds, testing::ValuesIn(kTamperings));

TEST(Check, PassesTheUntouchedPackage) {
    hp::test::TempDir dir;
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, GoodEntries(), kPassword, Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(package, kUuid, kPassword);
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
    // Five of the seven shapes survive as regions, and the two red ones share a group, which
    // leaves four groups.
    EXPECT_EQ(5, report.regions);
    EXPECT_EQ(4, report.groups);
    EXPECT_TRUE(report.coloured);
}

// Counted as for the strip of 5, whose disc has radius (5 + 1) / 2 = 3, a strip of 7 gives 4.
// Passing also shows that AddStrip brings in no other problem, so the thin case fails for its
// width alone.
TEST(Check, PassesARegionJustWideEnoughToTap) {
    hp::test::TempDir dir;
    std::vector<PackageEntry> entries = GoodEntries();
    AddStrip(entries, 7);
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, entries, kPassword, Encryption::WinZipAes).Ok());
    CheckReport report = CheckPackage(package, kUuid, kPassword);
    EXPECT_TRUE(report.Ok()) << testing::PrintToString(report.problems);
}

TEST(Check, RefusesAWrongPasswordAndFlippedBytes) {
    hp::test::TempDir dir;
    const auto package = dir.Path() / "level.zip";
    ASSERT_TRUE(WritePackage(package, GoodEntries(), kPassword, Encryption::WinZipAes).Ok());
    EXPECT_FALSE(CheckPackage(package, kUuid, "fedcba9876543210fedcba9876543210").Ok());

    // One byte in the middle of the archive, inside an image's encrypted data.
    std::vector<std::uint8_t> bytes = test::ReadBytes(package);
    // Exclusive or with a non-zero value changes the byte whatever it held, and the archive keeps
    // its length.
    bytes[bytes.size() / 2] ^= 0x40;
    test::WriteText(package, std::string(bytes.begin(), bytes.end()));
    CheckReport report = CheckPackage(package, kUuid, kPassword);
    EXPECT_FALSE(report.Ok());
}

}  // namespace
}  // namespace hp::levelgen

// Every decoder against broken input: cut files, random bytes, flipped bytes and headers that claim a size
// too large. Each must answer with an error (or, for flipped bytes, an image of the size its header gives),
// never crash; run under the sanitizer build to catch the reads that do not crash.
#include <gtest/gtest.h>
#include <png.h>

#include <functional>
#include <map>
#include <random>

#include "CodecFixtures.h"
#include "platform/codec/Image.h"

namespace hp::codec {
namespace {

using Decoder = Result<Image> (*)(std::span<const std::uint8_t>, RowOrder);

struct Format {
    const char* name;
    Decoder decode;
    bool needsCwebp;
    std::function<test::Bytes()> make;  // a valid file of a 48 x 40 image
    std::size_t trailer = 0;            // bytes at the end that carry nothing of the picture (PNG's IEND)
};

Image Sample() {
    Image image = test::MakePicture(48, 40);
    for (std::size_t i = 3; i < image.rgba.size(); i += 16) image.rgba[i] = static_cast<std::uint8_t>(i);
    return image;
}

void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

const Format kFormats[] = {
    {"WebPLossless", &DecodeWebP, true,
     [] { return test::Cwebp(Sample(), "-lossless -exact").value_or(test::Bytes{}); }},
    {"WebPLossy", &DecodeWebP, true,
     [] { return test::Cwebp(test::MakePicture(48, 40), "-q 80").value_or(test::Bytes{}); }},
    {"WebPLossyAlpha", &DecodeWebP, true, [] { return test::Cwebp(Sample(), "-q 80").value_or(test::Bytes{}); }},
    {"Png", &DecodePng, false, [] { return test::WritePng(Sample(), PNG_FORMAT_RGBA); }, 12},
    {"Jpeg", &DecodeJpeg, false, [] { return EncodeJpeg(Sample(), 80).Value(); }},
};

class BadInput : public testing::TestWithParam<Format> {
protected:
    void SetUp() override {
        if (GetParam().needsCwebp && !test::HaveCwebp())
            GTEST_SKIP() << "cwebp is not installed (Debian package webp, see scripts/install-deps)";
        static std::map<std::string, test::Bytes> made;
        auto [entry, isNew] = made.try_emplace(GetParam().name);
        if (isNew) entry->second = GetParam().make();
        _valid = entry->second;
        ASSERT_FALSE(_valid.empty()) << "no sample file";
        auto decoded = Decode(_valid);
        ASSERT_TRUE(decoded) << "the sample itself: " << decoded.ErrorText();
    }
    Result<Image> Decode(std::span<const std::uint8_t> bytes) const {
        return GetParam().decode(bytes, RowOrder::TopFirst);
    }

    test::Bytes _valid;
};

// Cut points inside the headers and the pixel data, up to the last byte that the picture needs.
TEST_P(BadInput, CutFilesAreErrors) {
    std::size_t size = _valid.size();
    for (std::size_t cut : std::vector<std::size_t>{0, 1, 4, 8, 12, 16, 20, 30, size / 4, size / 2, size * 3 / 4,
                                                    size - GetParam().trailer - 1}) {
        auto decoded = Decode(std::span(_valid).first(cut));
        EXPECT_FALSE(decoded) << "cut to " << cut << " of " << size << " bytes";
        if (!decoded) {
            EXPECT_FALSE(decoded.ErrorText().empty()) << "cut to " << cut;
        }
    }
}

TEST_P(BadInput, RandomBytesAreErrors) {
    std::mt19937 random(20240301);
    for (std::size_t length : {1, 7, 64, 1000, 20000}) {
        test::Bytes garbage(length);
        for (auto& byte : garbage) byte = static_cast<std::uint8_t>(random());
        EXPECT_FALSE(Decode(garbage)) << length << " random bytes";
        // The same noise behind the format's real opening gets past the signature check.
        test::Bytes behindHeader(_valid.begin(), _valid.begin() + std::min<std::size_t>(_valid.size(), 30));
        behindHeader.insert(behindHeader.end(), garbage.begin(), garbage.end());
        EXPECT_FALSE(Decode(behindHeader)) << length << " random bytes after the first 30 of a valid file";
    }
}

TEST_P(BadInput, FlippedBytesGiveAnErrorOrAnImageOfItsClaimedSize) {
    std::mt19937 random(77);
    for (int round = 0; round < 300; ++round) {
        test::Bytes corrupt = _valid;
        for (int flips = 1 + round % 4; flips > 0; --flips)
            corrupt[random() % corrupt.size()] ^= static_cast<std::uint8_t>(1 + random() % 255);
        auto decoded = Decode(corrupt);
        if (!decoded) continue;
        const Image& image = decoded.Value();
        EXPECT_EQ(image.rgba.size(), static_cast<std::size_t>(image.width) * image.height * 4) << "round " << round;
        EXPECT_LE(image.width, kMaxImageSide) << "round " << round;
        EXPECT_LE(image.height, kMaxImageSide) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Codec, BadInput, testing::ValuesIn(kFormats),
                         [](const testing::TestParamInfo<Format>& info) { return info.param.name; });

TEST(OversizedImage, HeadersClaiming5000By5000AreRefusedBeforeAnyPixel) {
    struct Case {
        const char* name;
        bool needsCwebp;
        std::function<test::Bytes()> make;
    };
    Image small = test::MakePicture(16, 16);
    const Case cases[] = {
        {"PNG", false, [&] { return test::WithPngSize(test::WritePng(small, PNG_FORMAT_RGBA), 5000, 5000); }},
        {"JPEG", false, [&] { return test::WithJpegSize(EncodeJpeg(small, 80).Value(), 5000, 5000); }},
        {"lossless WebP", true,
         [&] { return test::WithVp8lSize(test::Cwebp(small, "-lossless").value_or(test::Bytes(30)), 5000, 5000); }},
        {"lossy WebP", true,
         [&] { return test::WithVp8Size(test::Cwebp(small, "-q 80").value_or(test::Bytes(30)), 5000, 5000); }},
    };
    for (const Case& c : cases) {
        if (c.needsCwebp && !test::HaveCwebp()) continue;
        auto decoded = DecodeImage(c.make());
        ASSERT_FALSE(decoded) << c.name;
        EXPECT_EQ(decoded.ErrorText(), "image 5000 x 5000 exceeds 4096 x 4096") << c.name;
    }
}

TEST(DecodeImage, PicksTheDecoderByTheSignature) {
    Image small = test::MakePicture(16, 8);
    std::vector<std::pair<const char*, test::Bytes>> files = {{"PNG", test::WritePng(small, PNG_FORMAT_RGBA)},
                                                              {"JPEG", EncodeJpeg(small, 80).Value()}};
    if (test::HaveCwebp()) files.emplace_back("WebP", test::Cwebp(small, "-lossless").value_or(test::Bytes{}));
    for (const auto& [name, bytes] : files) {
        auto decoded = DecodeImage(bytes, RowOrder::BottomFirst);
        ASSERT_TRUE(decoded) << name << ": " << decoded.ErrorText();
        EXPECT_EQ(decoded.Value().width, 16) << name;
        EXPECT_EQ(decoded.Value().height, 8) << name;
        EXPECT_EQ(decoded.Value().rowOrder, RowOrder::BottomFirst) << name;
    }
    for (const test::Bytes& unknown : {test::Bytes{}, test::Bytes{'G', 'I', 'F', '8', '9', 'a'}}) {
        auto decoded = DecodeImage(unknown);
        ASSERT_FALSE(decoded);
        EXPECT_EQ(decoded.ErrorText(), "unrecognised image format (not WebP, PNG or JPEG)");
    }
}

}  // namespace
}  // namespace hp::codec

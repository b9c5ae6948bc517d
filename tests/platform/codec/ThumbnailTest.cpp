#include "platform/codec/Thumbnail.h"

#include <gtest/gtest.h>
#include <png.h>

#include <string>
#include <vector>

#include "CodecFixtures.h"

namespace hp::codec {
namespace {

using test::Bytes;

Bytes Jpeg(int width, int height) { return EncodeJpeg(test::MakePicture(width, height), 90).Value(); }

TEST(ThumbnailTest, EveryFormatComesWithinTheSideKeepingItsShape) {
    struct Case {
        const char* name;
        Bytes data;
        int width, height;
    };
    std::vector<Case> cases = {
        {"a photo-sized JPEG, decoded at a reduced scale", Jpeg(4000, 3000), 256, 192},
        {"a tall JPEG", Jpeg(600, 1800), 85, 256},
        {"a PNG", test::WritePng(test::MakePicture(900, 300), PNG_FORMAT_RGBA), 256, 85},
        {"a picture already small enough stays as it is", Jpeg(120, 80), 120, 80},
    };
    if (test::HaveCwebp())
        if (auto webp = test::Cwebp(test::MakePicture(1000, 500), "-q 80"))
            cases.push_back({"a WebP, decoded at a reduced scale", *webp, 256, 128});
    for (const Case& c : cases) {
        Result<Image> thumb = DecodeThumbnail(c.data, 256);
        ASSERT_TRUE(thumb) << c.name << ": " << thumb.ErrorText();
        EXPECT_EQ(thumb.Value().width, c.width) << c.name;
        EXPECT_EQ(thumb.Value().height, c.height) << c.name;
        EXPECT_EQ(thumb.Value().rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4) << c.name;
    }
}

TEST(ThumbnailTest, TheAverageKeepsThePicturesColours) {
    // Left half red, right half blue: the thumbnail keeps both halves and blends only at the seam.
    const Image picture =
        test::MakeImage(400, 200, [](int x, int) { return x < 200 ? test::Pixel{255, 0, 0, 255} : test::Pixel{0, 0, 255, 255}; });
    const Image fitted = FitWithin(picture, 100);
    ASSERT_EQ(fitted.width, 100);
    ASSERT_EQ(fitted.height, 50);
    EXPECT_EQ(test::PixelAt(fitted, 10, 25), (test::Pixel{255, 0, 0, 255}));
    EXPECT_EQ(test::PixelAt(fitted, 90, 25), (test::Pixel{0, 0, 255, 255}));
}

TEST(ThumbnailTest, BrokenOrOversizedPicturesAreRefusedWithAReason) {
    const Bytes photo = Jpeg(800, 600);
    const Bytes truncated(photo.begin(), photo.begin() + static_cast<std::ptrdiff_t>(photo.size() / 2));
    struct Case {
        const char* name;
        Bytes data;
        int maxSide;
        const char* reason;
    };
    const Case cases[] = {
        {"nothing", {}, 256, "empty"},
        {"not a picture", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'}, 256, ""},
        {"a truncated JPEG", truncated, 256, "JPEG"},
        {"a JPEG that claims 20000 x 20000", test::WithJpegSize(photo, 20000, 20000), 256, "too large"},
        {"a PNG that claims 20000 x 20000",
         test::WithPngSize(test::WritePng(test::MakePicture(64, 64), PNG_FORMAT_RGBA), 20000, 20000), 256, ""},
        {"no size", photo, 0, "size"},
    };
    for (const Case& c : cases) {
        Result<Image> thumb = DecodeThumbnail(c.data, c.maxSide);
        ASSERT_FALSE(thumb) << c.name;
        EXPECT_NE(thumb.ErrorText().find(c.reason), std::string::npos) << c.name << ": " << thumb.ErrorText();
    }
}

}  // namespace
}  // namespace hp::codec

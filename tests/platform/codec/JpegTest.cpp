#include <gtest/gtest.h>

#include <cstdlib>

#include "CodecFixtures.h"
#include "platform/codec/Image.h"

namespace hp::codec {
namespace {

using test::Pixel;

TEST(Jpeg, EncodeThenDecodeStaysCloseToTheSource) {
    Image picture = test::MakePicture(64, 48);
    auto encoded = EncodeJpeg(picture, 90);
    ASSERT_TRUE(encoded) << encoded.ErrorText();
    const auto& jpeg = encoded.Value();
    auto decoded = DecodeJpeg(jpeg);
    ASSERT_TRUE(decoded) << decoded.ErrorText();
    ASSERT_EQ(decoded.Value().width, 64);
    ASSERT_EQ(decoded.Value().height, 48);
    double total = 0;
    for (std::size_t i = 0; i < picture.rgba.size(); ++i) {
        if (i % 4 == 3) {
            ASSERT_EQ(decoded.Value().rgba[i], 255) << "JPEG has no alpha; decoded pixels are opaque";
            continue;
        }
        total += std::abs(decoded.Value().rgba[i] - picture.rgba[i]);
    }
    EXPECT_LT(total / (picture.rgba.size() / 4 * 3), 6.0) << "mean error per channel at quality 90";
}

TEST(Jpeg, QualityIsClampedTo0Through100) {
    Image picture = test::MakePicture(64, 48);
    auto best = EncodeJpeg(picture, 100).Value(), worst = EncodeJpeg(picture, 0).Value();
    ASSERT_FALSE(best.empty());
    ASSERT_FALSE(worst.empty());
    EXPECT_TRUE(EncodeJpeg(picture, 150).Value() == best) << "quality 150 encodes as 100";
    EXPECT_TRUE(EncodeJpeg(picture, -5).Value() == worst) << "quality -5 encodes as 0";
    EXPECT_LT(EncodeJpeg(picture, 10).Value().size(), EncodeJpeg(picture, 95).Value().size());
}

TEST(Jpeg, EncodeRefusesAnImageWithoutItsPixels) {
    struct Case {
        int width, height;
        std::size_t bytes;
        const char* error;
    };
    for (const Case& c :
         {Case{0, 0, 0, "image 0 x 0 has no pixels"}, Case{4, 4, 63, "image 4 x 4 needs 64 bytes of pixels, has 63"}}) {
        Image image;
        image.width = c.width;
        image.height = c.height;
        image.rgba.assign(c.bytes, 0);
        auto encoded = EncodeJpeg(image, 80);
        EXPECT_FALSE(encoded.Ok()) << c.error;
        EXPECT_EQ(encoded.ErrorText(), c.error);
    }
}

// Greys, because 4:2:0 chroma spreads one colour over each 2 x 2 block; luma keeps every pixel apart.
Image Greys(RowOrder order) {
    Image image = test::MakeImage(2, 2, [](int x, int y) {
        auto grey = static_cast<std::uint8_t>((y * 2 + x) * 80);  // 0, 80 on top; 160, 240 below
        return Pixel{grey, grey, grey, 255};
    });
    if (order == RowOrder::BottomFirst) {
        std::swap_ranges(image.rgba.begin(), image.rgba.begin() + 8, image.rgba.begin() + 8);
        image.rowOrder = RowOrder::BottomFirst;
    }
    return image;
}

TEST(Jpeg, RowOrderIsTheOneAskedForBothWays) {
    for (RowOrder encoded : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
        auto jpeg = EncodeJpeg(Greys(encoded), 100).Value();
        ASSERT_FALSE(jpeg.empty());
        for (RowOrder order : {RowOrder::TopFirst, RowOrder::BottomFirst}) {
            auto decoded = DecodeJpeg(jpeg, order);
            ASSERT_TRUE(decoded) << decoded.ErrorText();
            EXPECT_EQ(decoded.Value().rowOrder, order);
            for (int y = 0; y < 2; ++y)
                for (int x = 0; x < 2; ++x)
                    EXPECT_NEAR(test::PixelAt(decoded.Value(), x, y)[0], (y * 2 + x) * 80, 6)
                        << "pixel (" << x << ", " << y << ") encoded " << static_cast<int>(encoded) << " decoded "
                        << static_cast<int>(order);
            int firstInBuffer = decoded.Value().rgba[0];
            EXPECT_NEAR(firstInBuffer, order == RowOrder::TopFirst ? 0 : 160, 6);
        }
    }
}

}  // namespace
}  // namespace hp::codec

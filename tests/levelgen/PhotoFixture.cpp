/*
 * Paints a synthetic photo in floating point and turns it into 8-bit RGB at the very end. Sky and
 * ground go down first, then lit ellipses, then coarse and fine noise, then a blur over
 * everything. The ellipses and both noises draw from one seeded generator in sequence, so adding,
 * removing or moving a draw changes what comes after it.
 */
#include "PhotoFixture.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace hp::levelgen::test {

cv::Mat PhotoLikePicture(cv::Size size, std::uint64_t seed) {
    cv::RNG random(seed);
    // Lengths below are meant for a longer side of 1000 pixels; a 1200 × 900 picture scales them
    // by 1.2.
    const double scale = std::max(size.width, size.height) / 1000.0;
    cv::Mat picture(size, CV_32FC3);
    const int horizon = size.height * 3 / 5;
    for (int y = 0; y < size.height; ++y) {
        cv::Vec3f* row = picture.ptr<cv::Vec3f>(y);
        const float t = static_cast<float>(y) / static_cast<float>(size.height);
        const cv::Vec3f colour = y < horizon ? cv::Vec3f(90 + 120 * t, 150 + 80 * t, 235 - 20 * t)
                                             : cv::Vec3f(110 - 40 * t, 140 - 50 * t, 60 - 20 * t);
        for (int x = 0; x < size.width; ++x) row[x] = colour;
    }
    // Shapes lit from the top left: each is its colour, darker away from its highlight.
    for (int i = 0; i < 14; ++i) {
        cv::Point centre(random.uniform(0, size.width), random.uniform(size.height / 5, size.height));
        cv::Size axes(static_cast<int>(random.uniform(40.0, 180.0) * scale),
                      static_cast<int>(random.uniform(30.0, 140.0) * scale));
        cv::Vec3f colour(random.uniform(30.0f, 240.0f), random.uniform(30.0f, 240.0f), random.uniform(30.0f, 240.0f));
        cv::Mat mask(size, CV_8U, cv::Scalar(0));
        cv::ellipse(mask, centre, axes, random.uniform(0.0, 180.0), 0, 360, cv::Scalar(255), cv::FILLED, cv::LINE_AA);
        const cv::Point2f light(centre.x - axes.width * 0.4f, centre.y - axes.height * 0.4f);
        const float reach = static_cast<float>(std::max(axes.width, axes.height)) * 1.6f;
        // The sum of both half-axes reaches past the ellipse at any rotation, so this clipped
        // window holds the whole shape without scanning the full mask.
        for (int y = std::max(0, centre.y - axes.width - axes.height);
             y < std::min(size.height, centre.y + axes.width + axes.height); ++y) {
            const std::uint8_t* inside = mask.ptr<std::uint8_t>(y);
            cv::Vec3f* row = picture.ptr<cv::Vec3f>(y);
            for (int x = std::max(0, centre.x - axes.width - axes.height);
                 x < std::min(size.width, centre.x + axes.width + axes.height); ++x) {
                if (inside[x] == 0) continue;
                // Full colour at the highlight, falling to 0.45 of it at `reach` and beyond.
                const float shade = 1.0f - 0.55f * std::min(1.0f, std::hypot(x - light.x, y - light.y) / reach);
                // The mask's antialiased rim gives partial alpha, so edges blend into what is
                // already painted.
                const float alpha = inside[x] / 255.0f;
                row[x] = row[x] * (1.0f - alpha) + colour * shade * alpha;
            }
        }
    }
    // Texture: coarse noise blown up smoothly, then the sensor's fine noise, then the lens's softness.
    cv::Mat coarse(std::max(2, size.height / 40), std::max(2, size.width / 40), CV_32FC3), texture;
    random.fill(coarse, cv::RNG::NORMAL, 0, 9);
    cv::resize(coarse, texture, size, 0, 0, cv::INTER_CUBIC);
    picture += texture;
    cv::Mat grain(size, CV_32FC3);
    random.fill(grain, cv::RNG::NORMAL, 0, 6);
    picture += grain;
    cv::GaussianBlur(picture, picture, cv::Size(0, 0), 0.6 * scale);
    cv::Mat rgb;
    // The conversion rounds and saturates, so noise that went below 0 or above 255 is clamped
    // instead of wrapping.
    picture.convertTo(rgb, CV_8UC3);
    return rgb;
}

}  // namespace hp::levelgen::test

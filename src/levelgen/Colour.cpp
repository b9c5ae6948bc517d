/*
 * ToLab carries an 8-bit sRGB colour through linear light and white-relative XYZ to CIELAB; DeltaE
 * compares the results, and HexDigits prints a colour as text.
 */
#include "levelgen/Colour.h"

#include <array>
#include <cmath>

namespace hp::levelgen {

namespace {

float Linear(std::uint8_t channel) {
    // Filled once, on the first call; the language makes that initialisation thread-safe, so no
    // lock is needed.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int i = 0; i < 256; ++i) {
            double c = i / 255.0;
            values[i] = static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table[channel];
}

float LabCurve(float t) {
    constexpr float kEpsilon = 216.0f / 24389.0f;
    constexpr float kKappa = 24389.0f / 27.0f;
    // The straight line replaces the cube root near zero: black gives 16/116, which ToLab turns
    // into a lightness of 116 × 16/116 − 16 = 0.
    return t > kEpsilon ? std::cbrt(t) : (kKappa * t + 16.0f) / 116.0f;
}

}  // namespace

Lab ToLab(Rgb colour) {
    float r = Linear(colour.r), g = Linear(colour.g), b = Linear(colour.b);
    // sRGB to XYZ, divided by the D65 white point.
    float x = (0.4124564f * r + 0.3575761f * g + 0.1804375f * b) / 0.95047f;
    float y = 0.2126729f * r + 0.7151522f * g + 0.0721750f * b;
    float z = (0.0193339f * r + 0.1191920f * g + 0.9503041f * b) / 1.08883f;
    float fx = LabCurve(x), fy = LabCurve(y), fz = LabCurve(z);
    return {116.0f * fy - 16.0f, 500.0f * (fx - fy), 200.0f * (fy - fz)};
}

float DeltaE(const Lab& one, const Lab& other) { return std::hypot(one.l - other.l, one.a - other.a, one.b - other.b); }

std::string HexDigits(Rgb colour) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text(6, '0');
    std::uint32_t packed = colour.Packed();
    // Filled from the last digit backwards, so leading zeros stay: 0x00000f gives "00000f".
    for (int i = 5; i >= 0; --i, packed >>= 4) text[i] = kDigits[packed & 0xF];
    return text;
}

}  // namespace hp::levelgen

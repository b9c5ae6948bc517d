// Colours of the generator: 8-bit sRGB triples and their CIELAB coordinates (D65 white), the space in
// which colours are clustered and compared, because distances there follow what the eye sees. Value
// types and pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

namespace hp::levelgen {

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
    std::uint32_t Packed() const { return static_cast<std::uint32_t>(r) << 16 | g << 8 | b; }
    static Rgb FromPacked(std::uint32_t packed) {
        return {static_cast<std::uint8_t>(packed >> 16), static_cast<std::uint8_t>(packed >> 8),
                static_cast<std::uint8_t>(packed)};
    }
};

struct Lab {
    float l = 0, a = 0, b = 0;
};

Lab ToLab(Rgb colour);
// The CIE76 colour difference: Euclidean distance in CIELAB.
float DeltaE(const Lab& one, const Lab& other);
// Six lower-case hexadecimal digits, RRGGBB, the form level packages carry.
std::string HexDigits(Rgb colour);

}  // namespace hp::levelgen

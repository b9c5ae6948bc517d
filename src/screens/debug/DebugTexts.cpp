/*
 * Formats device facts and measured figures for the debug page and overlay. Missing facts become
 * kUnknown here, so callers can pass optionals straight through. ShaderLevel turns a context's
 * version into a number, which ShaderLevelText and ShaderLevelTextIsShort then look up separately;
 * the item and readout texts have line counts that their callers' heights depend on.
 */
#include "screens/debug/DebugTexts.h"

#include <fmt/format.h>

#include <type_traits>

namespace hp::screens::debug {

namespace {

// Only an absent value reads as unknown here: an empty string is returned as it is, unlike in
// FactText.
template <typename T>
std::string OrUnknown(const std::optional<T>& value) {
    if (!value) return std::string(kUnknown);
    if constexpr (std::is_same_v<T, std::string>)
        return *value;
    else
        return fmt::format("{}", *value);
}

}  // namespace

std::optional<int> ShaderLevel(const gfx::GraphicsFacts& graphics) {
    if (!graphics.MajorVersion || !graphics.MinorVersion) return std::nullopt;
    const int major = *graphics.MajorVersion;
    const int minor = *graphics.MinorVersion;
    if (major < 3) return 25;
    // Versions below 3 have left already, so 3.2 and 4.0 both give 50 here, 3.1 goes on to the
    // extension check, and 3.0 falls through to 35.
    if (major > 3 || minor >= 2) return 50;
    if (minor == 1) return graphics.ExtensionPack ? 46 : 45;
    return 35;
}

std::string ShaderLevelText(std::optional<int> level) {
    if (!level) return std::string(kUnknown);
    switch (*level) {
        case 20: return "Only DX SM2.0\nVery old";
        case 25: return "DX SM2.5\nOpenGL 3.2+\nOpenGL ES 2.0\nVulkan\nMetal";
        case 30: return "DX SM3.0\nOpenGL 3.2+\nOpenGL ES 3.0+\nVulkan\nMetal";
        case 35: return "DX SM3.5\nOpenGL 3.2+\nOpenGL ES 3+\nVulkan\nMetal";
        case 40: return "DX SM4.0\nOpenGL 3.2+\nOpenGL ES 3.1+AEP\nVulkan\nMetal";
        case 45: return "DX SM4.5\nOpenGL 4.3+\nOpenGL ES 3.1\nVulkan\nMetal";
        case 46: return "DX SM4.6\nOpenGL 4.1+\nOpenGL ES 3.1+AEP\nVulkan\nMetal";
        case 50: return "DX SM5.0\nOpenGL 4.3+\nOpenGL ES 3.2\nVulkan\nMetal";
        default: return fmt::format("Level {}\nHighest compatibility", *level);
    }
}

// Must be kept in step with the table in ShaderLevelText: a longer text added there needs its
// level here, or its row gets the lower height.
bool ShaderLevelTextIsShort(int level) {
    switch (level) {
        case 25:
        case 30:
        case 35:
        case 40:
        case 45:
        case 46:
        case 50: return false;
        default: return true;
    }
}

std::string ResolutionText(int width, int height) { return fmt::format("{} x {}", width, height); }

std::string MegabytesText(std::optional<int> megabytes) {
    // Zero and negative sizes count as not known, just like an absent one.
    if (!megabytes || *megabytes <= 0) return std::string(kUnknown);
    return fmt::format("{} MB", *megabytes);
}

std::string ProcessorText(const native::MachineFacts& machine) {
    return fmt::format("{} {} cores {} Mhz", OrUnknown(machine.ProcessorType), OrUnknown(machine.ProcessorCount),
                       OrUnknown(machine.ProcessorMhz));
}

std::string GraphicsDeviceText(const gfx::GraphicsFacts& graphics) {
    // Only the major version goes into this part, so a 3.2 context reads "OpenGLES3"; the full
    // version string comes last.
    const std::string interface =
        graphics.MajorVersion ? fmt::format("OpenGLES{}", *graphics.MajorVersion) : std::string(kUnknown);
    return fmt::format("{} - {} - {}", OrUnknown(graphics.Renderer), interface, OrUnknown(graphics.Version));
}

std::string MaxTextureSizeText(std::optional<int> size) {
    if (!size || *size <= 0) return std::string(kUnknown);
    return fmt::format("{} x {}", *size, *size);
}

std::string FactText(const std::optional<std::string>& fact) {
    return fact && !fact->empty() ? *fact : std::string(kUnknown);
}

std::string FrameRateText(float frameSeconds) {
    // Written as a negation so that NaN is caught as well as zero. A frame of 0.016 s gives
    // "62.5".
    if (!(frameSeconds > 0)) return std::string(kUnknown);
    return fmt::format("{:.1f}", 1 / frameSeconds);
}

std::string MemoryText(float megabytes) { return fmt::format("{:.2f}MB", megabytes); }

std::string FpsReadoutText(float average, float minimum, float maximum) {
    return fmt::format("{:.1f}\n{:.1f}\n{:.1f}", average, minimum, maximum);
}

std::string RamReadoutText(float thumbMegabytes, int thumbCount, float gamingMegabytes) {
    // The total is summed before rounding, so it can differ from the sum of the figures shown:
    // 1.004 and 1.004 read 1.00MB each, but 2.01MB together.
    return fmt::format("GRAM Pool Debug\nThumbs: {} - {}\nGaming: {}\nTotals:   {}", MemoryText(thumbMegabytes),
                       thumbCount, MemoryText(gamingMegabytes), MemoryText(thumbMegabytes + gamingMegabytes));
}

std::string EventItemText(std::string_view title, std::string_view text) {
    return fmt::format("<size=20><b>{}</b></size>\n{}", title, text);
}

// 20 for each line and 25 for the title: two lines give 65.
float EventItemHeight(int lines) { return static_cast<float>(lines) * 20 + 25; }

}  // namespace hp::screens::debug

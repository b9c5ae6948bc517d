/*
 * Checks the functions that turn device facts and running figures into the strings of the debug
 * tools. Values go straight in and whole strings are compared, so spaces, units and line breaks
 * count too. Facts that may be missing are passed as empty optionals and must come out as a
 * readable word, while the shader level is first derived from the GL ES version and then described
 * by a separate function.
 */
#include "screens/debug/DebugTexts.h"

#include <gtest/gtest.h>

namespace hp::screens::debug {
namespace {

// Levels 33 and 0 are outside the list, so their text carries the number itself. They count as
// short, like level 20, because these texts have two lines where the others have five.
TEST(DebugTextsTest, EachShaderLevelHasItsTextAndAnUnlistedOneIsNamed) {
    struct Case {
        int level;
        const char* text;
        bool isShort;  // a 120-unit rectangle
    };
    const Case cases[] = {
        {20, "Only DX SM2.0\nVery old", true},
        {25, "DX SM2.5\nOpenGL 3.2+\nOpenGL ES 2.0\nVulkan\nMetal", false},
        {30, "DX SM3.0\nOpenGL 3.2+\nOpenGL ES 3.0+\nVulkan\nMetal", false},
        {35, "DX SM3.5\nOpenGL 3.2+\nOpenGL ES 3+\nVulkan\nMetal", false},
        {40, "DX SM4.0\nOpenGL 3.2+\nOpenGL ES 3.1+AEP\nVulkan\nMetal", false},
        {45, "DX SM4.5\nOpenGL 4.3+\nOpenGL ES 3.1\nVulkan\nMetal", false},
        {46, "DX SM4.6\nOpenGL 4.1+\nOpenGL ES 3.1+AEP\nVulkan\nMetal", false},
        {50, "DX SM5.0\nOpenGL 4.3+\nOpenGL ES 3.2\nVulkan\nMetal", false},
        {33, "Level 33\nHighest compatibility", true},
        {0, "Level 0\nHighest compatibility", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(c.text, ShaderLevelText(c.level));
        EXPECT_EQ(c.isShort, ShaderLevelTextIsShort(c.level));
    }
    // No level differs from level 0: the empty optional reads as unknown, while 0 gets the
    // fallback text.
    EXPECT_EQ("unknown", ShaderLevelText(std::nullopt));
}

TEST(DebugTextsTest, TheShaderLevelFollowsTheGlEsVersion) {
    struct Case {
        std::optional<int> major;
        std::optional<int> minor;
        bool extensionPack;
        std::optional<int> level;
    };
    // The extension pack matters only at 3.1, where it lifts 45 to 46; 3.2 gives 50 with or
    // without it. A later major version also gives 50, and without a major version there is no
    // level, even though the minor one is known.
    const Case cases[] = {
        {2, 0, false, 25}, {3, 0, false, 35}, {3, 1, false, 45}, {3, 1, true, 46},
        {3, 2, false, 50}, {3, 2, true, 50},  {4, 0, false, 50}, {std::nullopt, 0, false, std::nullopt},
    };
    for (const Case& c : cases) {
        gfx::GraphicsFacts facts;
        facts.MajorVersion = c.major;
        facts.MinorVersion = c.minor;
        facts.ExtensionPack = c.extensionPack;
        // The -1 only lets a failure message print a version that is missing.
        EXPECT_EQ(c.level, ShaderLevel(facts)) << c.major.value_or(-1) << "." << c.minor.value_or(-1);
    }
}

TEST(DebugTextsTest, AFactThePlatformCannotTellReadsUnknown) {
    native::MachineFacts machine;
    // Each missing part is replaced by itself, so the units stay in place.
    EXPECT_EQ("unknown unknown cores unknown Mhz", ProcessorText(machine));
    machine.ProcessorType = "Intel(R) Xeon(R) CPU @ 2.20GHz";
    machine.ProcessorCount = 15;
    machine.ProcessorMhz = 2200;
    EXPECT_EQ("Intel(R) Xeon(R) CPU @ 2.20GHz 15 cores 2200 Mhz", ProcessorText(machine));

    gfx::GraphicsFacts graphics;
    EXPECT_EQ("unknown - unknown - unknown", GraphicsDeviceText(graphics));
    graphics.Renderer = "llvmpipe (LLVM 15.0.6, 256 bits)";
    graphics.Version = "OpenGL ES 3.2 Mesa 22.3.6";
    // The middle part, "OpenGLES3", comes from the major version alone; the minor one is still
    // unset here.
    graphics.MajorVersion = 3;
    EXPECT_EQ("llvmpipe (LLVM 15.0.6, 256 bits) - OpenGLES3 - OpenGL ES 3.2 Mesa 22.3.6", GraphicsDeviceText(graphics));

    EXPECT_EQ("unknown", MegabytesText(std::nullopt));
    EXPECT_EQ("unknown", MegabytesText(0)) << "SDL's answer when it cannot tell";
    EXPECT_EQ("7982 MB", MegabytesText(7982));
    EXPECT_EQ("unknown", MaxTextureSizeText(std::nullopt));
    EXPECT_EQ("16384 x 16384", MaxTextureSizeText(16384));
    EXPECT_EQ("unknown", FactText(std::nullopt));
    EXPECT_EQ("unknown", FactText(std::string())) << "a locale without a region";
    EXPECT_EQ("US", FactText(std::string("US")));
    EXPECT_EQ("1080 x 2340", ResolutionText(1080, 2340));
}

TEST(DebugTextsTest, FiguresShowTheirDecimals) {
    // The argument is the frame's length in seconds: 1 / 0.016 is 62.5. A length of 0 has no rate
    // and must not be divided by.
    EXPECT_EQ("62.5", FrameRateText(0.016f));
    EXPECT_EQ("30.0", FrameRateText(1 / 30.0f));
    EXPECT_EQ("unknown", FrameRateText(0));
    EXPECT_EQ("0.00MB", MemoryText(0));
    EXPECT_EQ("12.35MB", MemoryText(12.345678f));
    EXPECT_EQ("59.9\n12.0\n61.0", FpsReadoutText(59.94f, 12, 61));
    // The total is worked out by the function: 1.5 + 40.25 = 41.75. The 12 is printed after the
    // thumbnails' size and is not added.
    EXPECT_EQ("GRAM Pool Debug\nThumbs: 1.50MB - 12\nGaming: 40.25MB\nTotals:   41.75MB",
              RamReadoutText(1.5f, 12, 40.25f));
}

TEST(DebugTextsTest, AnEventItemIsItsTitleOverItsLines) {
    EXPECT_EQ("<size=20><b>level_start</b></size>\n - id : 7\n", EventItemText("level_start", " - id : 7\n"));
    // The two heights fit 25 for the title and 20 for each line: 25 + 3 * 20 = 85.
    EXPECT_EQ(25, EventItemHeight(0));
    EXPECT_EQ(85, EventItemHeight(3));
}

}  // namespace
}  // namespace hp::screens::debug

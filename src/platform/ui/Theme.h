// Theme: the look of the game in one place — colours, type sizes, corner radii, spacing, the shadow,
// icon sizes and glyphs, and the feedback of pressed controls. Every widget takes its defaults from here
// and every screen builds with these constants and no others. Compile-time values; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/gfx/Math.h"
#include "platform/text/FontLibrary.h"

namespace hp::ui::theme {

// #RRGGBB as a colour.
constexpr gfx::Color Hex(std::uint32_t rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

// Canvas units: the reference resolution's height, and its width by screen shape (tall phone, wider
// phone or small tablet, tablet).
inline constexpr float kReferenceHeight = 1334;
inline constexpr float kReferenceWidthPhone = 750;
inline constexpr float kReferenceWidthWide = 1125;
inline constexpr float kReferenceWidthTablet = 1875;

// Colours.
inline constexpr gfx::Color kBackground = Hex(0xFFFFFF);
inline constexpr gfx::Color kSurface = Hex(0xF6F4F2);
inline constexpr gfx::Color kHairline = Hex(0xE8E4E0);
inline constexpr gfx::Color kText = Hex(0x434343);
inline constexpr gfx::Color kTextSecondary = Hex(0x8A8580);
inline constexpr gfx::Color kAccent = Hex(0xFF9B7E);
inline constexpr gfx::Color kAccentPressed = Hex(0xF2836A);
inline constexpr gfx::Color kSuccess = Hex(0x5BC08A);
inline constexpr gfx::Color kScrim{0, 0, 0, 0.5f};
inline constexpr gfx::Color kOnAccent = Hex(0xFFFFFF);

// Type: one family, regular and bold (palette numbers bold), at five sizes; icons from one icon font.
inline constexpr std::span<const std::string_view> kTextFamilies = text::kSansFamilies;
inline constexpr std::span<const std::string_view> kIconFamilies = text::kIconFamilies;
inline constexpr float kTextCaption = 22;
inline constexpr float kTextBody = 26;
inline constexpr float kTextSubtitle = 30;
inline constexpr float kTextTitle = 36;
inline constexpr float kTextHeadline = 44;

// Shape: cards and tiles, buttons, and full pills (switches, tabs).
inline constexpr float kRadiusCard = 24;
inline constexpr float kRadiusButton = 16;
inline constexpr float kRadiusPill = 1e6f;

// Spacing on an 8-unit grid.
inline constexpr float kSpacing = 8;
constexpr float Spacing(int steps) { return kSpacing * static_cast<float>(steps); }
inline constexpr float kHairlineWidth = 2;

// The soft shadow under floating elements only.
inline constexpr float kShadowBlur = 8;
inline constexpr gfx::Color kShadowColor{0, 0, 0, 0.12f};

// Icons: the Material icon font, 44 units in bars and 36 in dialogs; glyphs by code point (UTF-8).
inline constexpr float kIconBar = 44;
inline constexpr float kIconDialog = 36;
namespace icon {
inline constexpr std::string_view kSettings = "\xee\xa2\xb8";  // U+E8B8
inline constexpr std::string_view kClose = "\xee\x97\x8d";     // U+E5CD
inline constexpr std::string_view kBack = "\xee\x97\x84";      // U+E5C4
inline constexpr std::string_view kCheck = "\xee\x97\x8a";     // U+E5CA
inline constexpr std::string_view kLock = "\xee\xa2\x97";      // U+E897
inline constexpr std::string_view kLibrary = "\xee\x90\x8a";   // U+E40A, palette
inline constexpr std::string_view kDaily = "\xee\xa3\x9f";     // U+E8DF, today
inline constexpr std::string_view kGallery = "\xee\x90\x93";   // U+E413, photo library
inline constexpr std::string_view kShare = "\xee\xa0\x8d";     // U+E80D
inline constexpr std::string_view kDelete = "\xee\xa1\xb2";    // U+E872
inline constexpr std::string_view kRefresh = "\xee\x97\x95";   // U+E5D5
inline constexpr std::string_view kHint = "\xee\xa4\x8f";      // U+E90F, lightbulb outline
inline constexpr std::string_view kStar = "\xee\xa0\xb8";      // U+E838
inline constexpr std::string_view kAdd = "\xee\x85\x85";       // U+E145
inline constexpr std::string_view kFolder = "\xee\x8b\x87";    // U+E2C7
inline constexpr std::string_view kUp = "\xee\x97\x98";        // U+E5D8, arrow upward
inline constexpr std::string_view kImage = "\xee\x8f\xb4";     // U+E3F4
inline constexpr std::string_view kBrokenImage = "\xee\x8e\xad";  // U+E3AD
}  // namespace icon

// Controls: a pressed control shrinks a little and darkens; a disabled one fades.
inline constexpr float kPressedScale = 0.96f;
inline constexpr gfx::Color kPressedTint{0.9f, 0.9f, 0.9f, 1};
inline constexpr gfx::Color kDisabledTint{1, 1, 1, 0.4f};

// Switch: a pill track with a round knob that moves over in 0.3 s with a bounce.
inline constexpr float kSwitchWidth = 96;
inline constexpr float kSwitchHeight = 56;
inline constexpr float kSwitchKnobInset = 4;
inline constexpr float kSwitchSeconds = 0.3f;
inline constexpr gfx::Color kSwitchTrackOff = kHairline;
inline constexpr gfx::Color kSwitchTrackOn = kAccent;
inline constexpr gfx::Color kSwitchKnob = kBackground;

}  // namespace hp::ui::theme

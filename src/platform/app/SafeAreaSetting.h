// SafeAreaSetting: the desktop's stand-in for a phone's safe area. Desktops have no notch, so the part of
// the window the game may cover is given as text, either as a rectangle "x,y,width,height" in pixels with
// the origin at the bottom left (like the canvas), or as insets "top=100,bottom=34" (any of top, bottom,
// left and right, in pixels), which follow the window when it is resized. Pure functions; any thread.
#pragma once

#include <optional>
#include <string_view>
#include <variant>

#include "platform/native/NativeServices.h"

namespace hp::application {

struct SafeAreaInsets {
    float top = 0, bottom = 0, left = 0, right = 0;
};

using SafeAreaSetting = std::variant<native::PixelRect, SafeAreaInsets>;

// Reads either form; answers nullopt for anything else (a wrong count, a negative or non-numeric value,
// an unknown side), so that a typo never becomes a silent notch.
std::optional<SafeAreaSetting> ParseSafeArea(std::string_view text);

// The safe rectangle on a screen of `width` × `height` pixels: the whole screen without a setting, else
// the setting clipped to the screen.
native::PixelRect ResolveSafeArea(const std::optional<SafeAreaSetting>& setting, int width, int height);

}  // namespace hp::application

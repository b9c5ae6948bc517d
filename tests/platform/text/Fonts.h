// The fonts the text tests lay out with: the UI family and the icon font as the game finds them,
// loaded once per test program.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/text/FontLibrary.h"

namespace hp::test {

struct Fonts {
    text::FontLibrary library;
    text::FontFamily sans;
    text::FontFamily icons;
};

inline Fonts& SharedFonts() {
    static Fonts* fonts = [] {
        auto* loaded = new Fonts;
        std::string error;
        if (auto sans = loaded->library.LoadFamily(text::kSansFamilies, error)) loaded->sans = *sans;
        if (auto icons = loaded->library.LoadFamily(text::kIconFamilies, error)) loaded->icons = *icons;
        return loaded;
    }();
    return *fonts;
}

}  // namespace hp::test

// The screen classification: the main canvas picks the canvas reference width, the tiles per row of the
// level grids, the painting scale and the grids' side margin from the screen's aspect (width / height in
// pixels). Narrow phones, wide phones and tablets in portrait, and landscape screens each get a row.
#pragma once

#include <cstdint>

namespace hp::app {

struct ScreenClass {
    std::int32_t ReferenceWidth;
    std::int32_t ReferenceHeight;
    std::int32_t TilesPerRow;
    float PaintingScale;
    float SideMargin;
    friend bool operator==(const ScreenClass&, const ScreenClass&) = default;
};

constexpr ScreenClass ClassifyScreen(int widthPixels, int heightPixels) {
    float aspect = static_cast<float>(widthPixels) / static_cast<float>(heightPixels);
    if (aspect < 0.57f) return {750, 1334, 2, 1.0f, 20.0f};
    if (aspect < 1.0f) return {1125, 1334, 3, 1.5f, 21.0f};
    return {1875, 1334, 5, 1.5f, 25.0f};
}

}  // namespace hp::app

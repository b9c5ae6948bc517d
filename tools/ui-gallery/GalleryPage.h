// GalleryPage: builds the widget gallery's one page — a header, a scrolling column of every widget of the
// UI toolkit in the theme (buttons, texts in two languages, switches and options, a text field, running
// tweens, a snapping pager and a 200-item staggered grid) and a floating navigation bar — on a canvas
// sized for the window's shape. Built once by the gallery program; main thread only.
#pragma once

#include "platform/i18n/Localization.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"

namespace hp::gallery {

struct GalleryTexts {
    const i18n::Localization& main;    // the gallery's own language
    const i18n::Localization& second;  // shown beside it in the texts section
};

// Sets the canvas's reference resolution for `screenPixels` and builds the page on its root.
void BuildGalleryPage(ui::Canvas& canvas, gfx::Vector2 screenPixels, const GalleryTexts& texts,
                      tween::TweenManager& tweens);

}  // namespace hp::gallery

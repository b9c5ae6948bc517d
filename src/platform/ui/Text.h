// Text: a graphic that draws a UTF-8 text in its node's rect — laid out by text::TextLayout with the
// rich-text tags (<color>, <size>, <b>), at a size in local units, aligned to one of the rect's nine
// anchor points, and optionally wrapped at the rect's width. Glyphs are rasterised at the size they show
// on screen. The layout is kept until something it depends on changes. Owned by its node; main thread
// only (it writes the shared glyph atlas).
//
//   auto& title = node.AddComponent<ui::Text>("Library", theme::kTextTitle);
//   title.SetBold(true);
//   title.SetAlignment(ui::TextAnchor::MiddleCenter);
#pragma once

#include <optional>
#include <string>

#include "platform/text/TextLayout.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiResources.h"

namespace hp::ui {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Text : public Graphic {
public:
    explicit Text(Node& node, std::string text = {}, float size = theme::kTextBody, gfx::Color color = theme::kText);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    float FontSize() const { return _size; }
    void SetFontSize(float size) { _size = size; }
    bool Bold() const { return _bold; }
    void SetBold(bool bold) { _bold = bold; }
    FontKind Font() const { return _font; }
    void SetFont(FontKind font) { _font = font; }
    TextAnchor Alignment() const { return _alignment; }
    void SetAlignment(TextAnchor alignment) { _alignment = alignment; }
    // Wrapping breaks lines at the rect's width; without it lines break only at '\n'.
    bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    bool RichText() const { return _richText; }
    void SetRichText(bool rich) { _richText = rich; }

    // The laid-out size, local units: the widest line and the lines' height (wrapped at the rect's width
    // when wrapping). 0 outside a canvas with fonts.
    float PreferredWidth();
    float PreferredHeight();
    // The current layout, with its glyph quads and triangles (text::TextLayout::Stream); null before the
    // first layout or outside a canvas.
    const text::TextLayout* Layout();

    void Populate(DrawContext& context) override;

private:
    struct Key {
        std::string text;
        float size = 0;
        bool bold = false;
        FontKind font = FontKind::Sans;
        TextAnchor alignment = TextAnchor::UpperLeft;
        float wrapWidth = 0;
        bool richText = true;
        gfx::Color color;
        float pixelsPerUnit = 0;
        friend bool operator==(const Key&, const Key&) = default;
    };

    // Lays out again when a setting, the wrap width or the on-screen scale changed. False without fonts.
    bool EnsureLayout(float pixelsPerUnit, float rectWidth);
    // The scale glyphs show at now, for layouts asked for outside the draw.
    float CurrentPixelsPerUnit() const;

    std::string _text;
    float _size;
    bool _bold = false;
    FontKind _font = FontKind::Sans;
    TextAnchor _alignment = TextAnchor::UpperLeft;
    bool _wrap = false;
    bool _richText = true;
    std::optional<Key> _key;
    std::optional<text::TextLayout> _layout;
};

}  // namespace hp::ui

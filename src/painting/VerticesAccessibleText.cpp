#include "painting/VerticesAccessibleText.h"

#include <algorithm>
#include <limits>

#include "platform/log/Log.h"
#include "platform/text/TextLayout.h"

namespace hp::painting {

VerticesAccessibleText::VerticesAccessibleText(ui::Node& node, const text::FontFamily& family)
    : ui::Component(node), _family(family), _atlas({kAtlasSide, kAtlasSide, kDistanceSpread}) {}

const std::vector<text::TextVertex>& VerticesAccessibleText::vertexData() {
    if (_vertexData) return *_vertexData;
    _vertexData.emplace();
    if (_text.empty() || _fontSize <= 0) return *_vertexData;

    text::TextStyle style;
    style.Size = _fontSize;
    style.Color = {1, 1, 1, 1};
    style.Bold = true;
    style.Horizontal = text::HorizontalAlign::Center;
    style.Vertical = text::VerticalAlign::Middle;
    style.RichText = false;
    style.PixelsPerUnit = static_cast<float>(kRasterPixels) / _fontSize;
    const auto layout = text::TextLayout::Build(_atlas, _family, _text, style);
    if (layout.Pages().size() > 1)
        log::Warn("number labels: \"{}\" does not fit the atlas page; the glyphs beyond it are not drawn", _text);
    *_vertexData = layout.Stream(0).TriangleList();

    // The layout centres the line box, whose ascender and descender are not symmetric about the digits;
    // a label sits on its region's number position when its ink does. Every glyph's distance-field margin is
    // the same on all sides, so the quads' extent has the ink's centre.
    float left = std::numeric_limits<float>::max(), bottom = left;
    float right = std::numeric_limits<float>::lowest(), top = right;
    for (const text::TextVertex& vertex : *_vertexData) {
        left = std::min(left, vertex.Position[0]);
        right = std::max(right, vertex.Position[0]);
        bottom = std::min(bottom, vertex.Position[1]);
        top = std::max(top, vertex.Position[1]);
    }
    const float centreX = (left + right) / 2;
    const float centreY = (bottom + top) / 2;
    for (text::TextVertex& vertex : *_vertexData) {
        vertex.Position[0] -= centreX;
        vertex.Position[1] -= centreY;
    }
    return *_vertexData;
}

const gfx::Texture* VerticesAccessibleText::MainTexture() {
    if (!_renderer) {
        auto made = text::TextRenderer::Create(_atlas);
        if (!made) {
            log::Error("number labels: no atlas texture, the text shader does not build ({})", made.ErrorText());
            return nullptr;
        }
        _renderer = std::move(made).Value();
    }
    _renderer->SyncAtlas();
    return _renderer->PageTexture(0);
}

}  // namespace hp::painting

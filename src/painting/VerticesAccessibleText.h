// VerticesAccessibleText: the hidden text template of the number labels. It lays out one text at a time in
// bold and hands out the glyph triangles (three vertices per triangle, none shared) centred on its origin,
// for another mesh to copy; it draws nothing itself. Glyphs come from an atlas of its own that keeps them as
// distance fields, so that a label stays crisp at any zoom, and all of them fit one atlas page (one
// texture). Owned by its node; main thread only.
//
//   auto& number = templateNode.AddComponent<painting::VerticesAccessibleText>(resources.Family(ui::FontKind::Sans));
//   number.SetFontSize(40);
//   number.SetText("12");
//   number.ClearVertexData();
//   for (const text::TextVertex& vertex : number.vertexData()) ...;
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gfx/Math.h"
#include "platform/gfx/Texture.h"
#include "platform/text/FontFamily.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/GlyphStream.h"
#include "platform/text/TextRenderer.h"
#include "platform/ui/Component.h"
#include "platform/ui/Theme.h"

namespace hp::painting {

class VerticesAccessibleText : public ui::Component {
public:
    // Glyphs are rasterised once at this em size, whatever size they are laid out at: a distance field
    // of it reads well from a few pixels up to the largest label at the deepest zoom.
    static constexpr int kRasterPixels = 64;
    // Distance-field reach, pixels of the raster size.
    static constexpr int kDistanceSpread = 8;
    // The atlas is one page of this side that never grows, so uvs copied out stay right: the ten digits
    // take about half of it.
    static constexpr int kAtlasSide = 256;

    // `family` (the UI's sans family) must outlive the element; its bold face draws.
    VerticesAccessibleText(ui::Node& node, const text::FontFamily& family);

    const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    // The em size, in the units of the vertices.
    float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size; }
    // The colour the labels are drawn in; the vertices themselves are white.
    gfx::Color Color() const { return _color; }
    void SetColor(gfx::Color color) { _color = color; }

    // The triangles of the current text at the current size: positions in the element's units with the
    // glyphs' ink centred on the origin both ways, colour white, uvs of the atlas page. Laid out on the
    // first call after ClearVertexData and kept until the next clear.
    const std::vector<text::TextVertex>& vertexData();
    // Drops the kept triangles; the next vertexData lays the text out again.
    void ClearVertexData() { _vertexData.reset(); }

    // The atlas page the uvs refer to, uploaded with every glyph laid out so far. Needs the GL context;
    // the texture lives as long as the element. Null when the text shader cannot be built (logged).
    const gfx::Texture* MainTexture();

private:
    text::FontFamily _family;
    std::string _text;
    float _fontSize = 30;
    gfx::Color _color = ui::theme::kText;
    text::GlyphAtlas _atlas;
    std::unique_ptr<text::TextRenderer> _renderer;
    std::optional<std::vector<text::TextVertex>> _vertexData;
};

}  // namespace hp::painting

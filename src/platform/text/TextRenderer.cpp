#include "platform/text/TextRenderer.h"

#include <string_view>

#include "platform/gfx/ColoredTexturedVertexShader.h"

namespace hp::text {

namespace {

constexpr std::string_view kTextFragmentShader = R"(#version 300 es
precision mediump float;
uniform sampler2D _MainTex;
in vec4 vColor;
in vec2 vUv;
out vec4 fragColor;
void main() { fragColor = vec4(vColor.rgb, vColor.a * texture(_MainTex, vUv).a); }
)";

}  // namespace

Result<std::unique_ptr<TextRenderer>> TextRenderer::Create(const GlyphAtlas& atlas) {
    HP_TRY(gfx::Shader shader, gfx::Shader::Create("text", gfx::kColoredTexturedVertexShader, kTextFragmentShader));
    return std::unique_ptr<TextRenderer>(
        new TextRenderer(atlas, std::make_shared<const gfx::Shader>(std::move(shader))));
}

void TextRenderer::SyncAtlas() {
    for (int index = 0; index < _atlas->PageCount(); ++index) {
        if (index == static_cast<int>(_pages.size())) _pages.emplace_back();
        Page& page = _pages[index];
        const int side = _atlas->PageSide(index);
        const bool resized = !page.texture || page.texture->Width() != side;
        if (!resized && page.revision == _atlas->PageRevision(index)) continue;
        if (resized) {
            gfx::Texture texture(side, side);
            texture.SetFilter(gfx::FilterMode::Bilinear);
            texture.SetWrap(gfx::WrapMode::Clamp);
            if (page.texture) {
                *page.texture = std::move(texture);
            } else {
                page.texture = std::make_unique<gfx::Texture>(std::move(texture));
            }
        }
        const auto coverage = _atlas->PageCoverage(index);
        _rgba.resize(coverage.size() * 4);
        for (std::size_t i = 0; i < coverage.size(); ++i) {
            _rgba[i * 4] = 255;
            _rgba[i * 4 + 1] = 255;
            _rgba[i * 4 + 2] = 255;
            _rgba[i * 4 + 3] = coverage[i];
        }
        page.texture->SetPixels(_rgba);
        page.revision = _atlas->PageRevision(index);
    }
}

const gfx::Texture* TextRenderer::PageTexture(int page) const {
    if (page < 0 || page >= static_cast<int>(_pages.size())) return nullptr;
    return _pages[page].texture.get();
}

}  // namespace hp::text

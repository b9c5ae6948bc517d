// UiResources: what every canvas of the game shares — the fonts (the sans family and the icon font), one
// glyph atlas and its renderer, the UI shader and a white texture. Made once, after the GL context, by
// whoever owns the canvases (the UI host, a test); it must outlive every canvas that uses it. Main thread
// only, with the GL context current.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/Result.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture.h"
#include "platform/text/FontFamily.h"
#include "platform/text/FontLibrary.h"
#include "platform/text/GlyphAtlas.h"
#include "platform/text/TextRenderer.h"

namespace hp::ui {

enum class FontKind { Sans, Icons };

class UiResources {
public:
    // Fails, saying why, when no sans font is installed or a shader does not build. A missing icon font is
    // logged; icon texts then draw with the sans family (as boxes).
    static Result<std::unique_ptr<UiResources>> Create();
    ~UiResources();
    UiResources(const UiResources&) = delete;
    UiResources& operator=(const UiResources&) = delete;

    const text::FontFamily& Family(FontKind kind) const;
    text::GlyphAtlas& Atlas() { return _atlas; }
    text::TextRenderer& TextRenderer() { return *_textRenderer; }
    const std::shared_ptr<const gfx::Shader>& Shader() const { return _shader; }
    // One opaque white texel: the texture of batches that sample nothing.
    const gfx::Texture& White() const { return _white; }

private:
    UiResources();

    std::unique_ptr<text::FontLibrary> _fonts;
    text::FontFamily _sans;
    std::optional<text::FontFamily> _icons;
    text::GlyphAtlas _atlas;
    std::unique_ptr<text::TextRenderer> _textRenderer;
    std::shared_ptr<const gfx::Shader> _shader;
    gfx::Texture _white;
};

}  // namespace hp::ui

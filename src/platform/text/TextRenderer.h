// TextRenderer: the GPU side of one glyph atlas — a texture per atlas page and the text shader, which
// draws atlas coverage × vertex colour with alpha blending. Page textures are white with the coverage in
// alpha, so any shader that multiplies the texture by the vertex colour draws them too (the number mesh
// does). A grown page gets a new texture at the same address, so materials that hold a page keep working.
// Owned by whoever owns the atlas, which must outlive it; main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Result.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/Texture.h"
#include "platform/text/GlyphAtlas.h"

namespace hp::text {

// The texture property of the text material, as the engine's shaders name their main texture.
inline constexpr const char* kAtlasTextureProperty = "_MainTex";

class TextRenderer {
public:
    // Fails with the shader log's reason when the text shader does not build.
    static Result<std::unique_ptr<TextRenderer>> Create(const GlyphAtlas& atlas);

    // Uploads every page that changed since the last call. Call it before drawing text laid out since.
    void SyncAtlas();

    const GlyphAtlas& Atlas() const { return *_atlas; }
    // The texture of `page` as of the last SyncAtlas; null for a page it has not seen yet.
    const gfx::Texture* PageTexture(int page) const;
    const std::shared_ptr<const gfx::Shader>& Shader() const { return _shader; }

private:
    struct Page {
        std::unique_ptr<gfx::Texture> texture;
        std::uint64_t revision = 0;
    };

    TextRenderer(const GlyphAtlas& atlas, std::shared_ptr<const gfx::Shader> shader)
        : _atlas(&atlas), _shader(std::move(shader)) {}

    const GlyphAtlas* _atlas;
    std::shared_ptr<const gfx::Shader> _shader;
    std::vector<Page> _pages;
    std::vector<std::uint8_t> _rgba;  // upload scratch, kept to spare an allocation per upload
};

}  // namespace hp::text

// RawImage: a graphic that shows a whole texture, or the part of it a uv rect names, over its node's
// rect — a render target's picture, a pattern preview. The texture is shared, so it lives while shown.
// Owned by its node; main thread only.
#pragma once

#include <memory>

#include "platform/gfx/Texture.h"
#include "platform/ui/Graphic.h"

namespace hp::ui {

class RawImage : public Graphic {
public:
    explicit RawImage(Node& node, std::shared_ptr<const gfx::Texture> texture = nullptr)
        : Graphic(node), _texture(std::move(texture)) {}

    const std::shared_ptr<const gfx::Texture>& Texture() const { return _texture; }
    void SetTexture(std::shared_ptr<const gfx::Texture> texture) { _texture = std::move(texture); }
    // Texture coordinates at the rect's lower-left corner and their extent; beyond 0..1 the texture's
    // wrap mode decides (a repeating pattern).
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect uv) { _uvRect = uv; }

    void Populate(DrawContext& context) override {
        if (!_texture) return;
        Quad quad;
        quad.Area = context.LocalRect();
        quad.Uv = _uvRect;
        quad.Color = DrawColor();
        quad.Texture = _texture.get();
        context.Add(quad);
    }

private:
    std::shared_ptr<const gfx::Texture> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace hp::ui

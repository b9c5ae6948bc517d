// RendererResultPainter: the level storage's ResultPainter over a page's region renderer and its result
// cloner, so that GamingSystem::CreateResultTexture can finish the fills and render the finished picture
// without knowing the painting engine. Made on the stack by the page that asks for the picture; it borrows
// both. Main thread only.
//
//   RendererResultPainter painter(renderer, *cloner);
//   gamingSystem.CreateResultTexture(painter);
#pragma once

#include "level/ResultPainter.h"
#include "painting/GameResultCloner.h"
#include "painting/GamingAreasRenderer.h"

namespace hp::painting {

class RendererResultPainter final : public level::ResultPainter {
public:
    RendererResultPainter(GamingAreasRenderer& renderer, GameResultCloner& cloner)
        : _renderer(renderer), _cloner(cloner) {}

    void DisableAnimation() override { _renderer.DisableAnimation(); }
    void EnableAnimation() override { _renderer.EnableAnimation(); }
    void ForceComplete() override { _renderer.ForceComplete(); }
    void SaveToTexture(gfx::RenderTarget& target, bool colored) override { _cloner.SaveToTexture(target, colored); }

private:
    GamingAreasRenderer& _renderer;
    GameResultCloner& _cloner;
};

}  // namespace hp::painting

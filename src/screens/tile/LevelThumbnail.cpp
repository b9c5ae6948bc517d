#include "screens/tile/LevelThumbnail.h"

#include <utility>

namespace hp::screens {

async::Task<std::shared_ptr<gfx::RenderTarget>> LeaseLevelThumbnail(level::LevelData& level,
                                                                   transfer::ThumbnailLease& lease) {
    lease = transfer::ThumbnailItem::Lease(level.Thumbnail());
    if (!lease) co_return nullptr;
    // The task is made in its own statement: its default arguments must not be built inside the co_await.
    auto load = lease->GetTexture2D();
    co_return co_await std::move(load);
}

void ShowLevelThumbnail(const ui::Handle<ui::Image>& image, std::shared_ptr<gfx::RenderTarget> picture) {
    ui::Image* shown = image.Get();
    if (!shown || !picture) return;
    // The texture keeps its render target alive for as long as the image shows it.
    const gfx::Texture& texture = picture->ColorTexture();
    shown->SetTexture(std::shared_ptr<const gfx::Texture>(std::move(picture), &texture));
    shown->SetColor({1, 1, 1, 1});
}

}  // namespace hp::screens

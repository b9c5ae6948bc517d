// LevelThumbnail: a level's thumbnail shown in one image of a page (the loading page, the continue dialog). The
// page holds the lease for as long as it shows the picture; the image's texture keeps the picture's render
// target alive. Main thread only; await it in a task bound to the page.
//
//   co_await async::OwnedBy(Lifetime());
//   ShowLevelThumbnail(imageThumb, co_await LeaseLevelThumbnail(*level, _thumbnail));
#pragma once

#include <memory>

#include "content/ThumbnailItem.h"
#include "level/LevelData.h"
#include "platform/async/Task.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Image.h"

namespace hp::screens {

// Leases the level's thumbnail into `lease` and answers its picture, or null when there is none.
async::Task<std::shared_ptr<gfx::RenderTarget>> LeaseLevelThumbnail(level::LevelData& level,
                                                                   transfer::ThumbnailLease& lease);
// Shows the picture, untinted, in the image if both are there.
void ShowLevelThumbnail(const ui::Handle<ui::Image>& image, std::shared_ptr<gfx::RenderTarget> picture);

}  // namespace hp::screens

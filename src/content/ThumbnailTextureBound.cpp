#include "content/ThumbnailTextureBound.h"

#include <algorithm>
#include <utility>

#include "content/ThumbnailItem.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"

namespace hp::transfer {

void ThumbnailTextureBound::Add(std::shared_ptr<ThumbnailItem> item) {
    // An item whose texture was released outside the check (a restart, a release by its owner) is still in
    // the queue; queueing it twice would count its one texture twice.
    if (std::find(_queue.begin(), _queue.end(), item) == _queue.end()) _queue.push_back(std::move(item));
    CheckWhenFull();
}

void ThumbnailTextureBound::CheckWhenFull() {
    if (_checking || Count() < _limit) return;
    async::Spawn(Check(), "CheckTextureCache");
}

void ThumbnailTextureBound::ReleaseUnused() {
    std::erase_if(_queue, [](const std::shared_ptr<ThumbnailItem>& item) {
        if (item->Referenced() >= 1) return false;
        item->TryReleaseTexture();
        return true;
    });
}

async::Task<void> ThumbnailTextureBound::Check() {
    _checking = true;
    std::int32_t keptInARow = 0;
    while (!_queue.empty()) {
        auto item = std::move(_queue.front());
        _queue.pop_front();
        if (item->Referenced() < 1) {
            item->TryReleaseTexture();
            keptInARow = 0;
        } else {
            _queue.push_back(std::move(item));
            ++keptInARow;
        }
        if (Count() < _limit) break;
        if (keptInARow == Count()) ++_limit;
        co_await async::NextFrame();
    }
    if (_limit - Count() >= kRoomToShrink) --_limit;
    _checking = false;
}

}  // namespace hp::transfer

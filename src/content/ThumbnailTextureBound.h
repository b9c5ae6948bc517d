// ThumbnailTextureBound: keeps the number of thumbnail textures in memory near a limit. Items whose texture
// has just become ready are queued once, first in first out; when the queue reaches the limit a check walks
// it, one item per frame, and releases the textures of items no view leases. The limit adapts to the
// screen: a whole pass that finds every texture in use means the screen shows more than the limit, so the
// limit grows by one; a check that ends with ample room (kRoomToShrink or more) gives one back, so a larger
// screen once seen does not keep memory for good. Main thread only.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "platform/async/Task.h"

namespace hp::transfer {

class ThumbnailItem;

class ThumbnailTextureBound {
public:
    static constexpr std::int32_t kInitialLimit = 30;
    static constexpr std::int32_t kRoomToShrink = 6;

    // The item's texture has just become ready; starts a check when the queue has reached the limit.
    void Add(std::shared_ptr<ThumbnailItem> item);

    // Releases at once the texture of every queued item no view leases, and forgets those items: the debug
    // panel's memory cleanup.
    void ReleaseUnused();

    std::int32_t Limit() const { return _limit; }
    std::int32_t Count() const { return static_cast<std::int32_t>(_queue.size()); }

private:
    void CheckWhenFull();
    async::Task<void> Check();

    std::deque<std::shared_ptr<ThumbnailItem>> _queue;
    std::int32_t _limit = kInitialLimit;
    bool _checking = false;
};

}  // namespace hp::transfer

// ThumbnailLease: one view's use of a thumbnail. While a lease lives, the cache system's memory bound keeps
// the item's picture; destroying or resetting it gives the use back and stops a download that is running.
// Move-only; main thread only.
//
//   _thumbnail = ThumbnailItem::Lease(levelData->Thumbnail());
//   auto picture = co_await _thumbnail->GetTexture2D(loading, failed);
//   _thumbnail.Reset();  // or let the view's destruction do it
#pragma once

#include <memory>

namespace hp::transfer {

class ThumbnailItem;

class ThumbnailLease {
public:
    ThumbnailLease() = default;
    ThumbnailLease(ThumbnailLease&& other) noexcept = default;
    ThumbnailLease& operator=(ThumbnailLease&& other) noexcept;
    ThumbnailLease(const ThumbnailLease&) = delete;
    ThumbnailLease& operator=(const ThumbnailLease&) = delete;
    ~ThumbnailLease() { Reset(); }

    void Reset();

    explicit operator bool() const { return _item != nullptr; }
    ThumbnailItem* operator->() const { return _item.get(); }
    const std::shared_ptr<ThumbnailItem>& Item() const { return _item; }

private:
    friend class ThumbnailItem;
    explicit ThumbnailLease(std::shared_ptr<ThumbnailItem> item) : _item(std::move(item)) {}

    std::shared_ptr<ThumbnailItem> _item;
};

}  // namespace hp::transfer

// ThumbnailItem: the loader and holder of one thumbnail picture, a level's or a banner's. It finds out once
// where the picture can be loaded from (the cache, the offline content or the network), loads it through
// the network system's queues, keeps downloads in the cache, counts the views that show it so the cache
// system's memory bound can release pictures nobody shows, and takes new pictures from the painting screen.
// Made with Create and held by shared_ptr, so a running load keeps its item alive. Main thread only.
//
//   auto thumbnail = ThumbnailItem::Create(url, &cache, &network, false, uuid);
//   ThumbnailLease shown = ThumbnailItem::Lease(thumbnail);  // held for as long as the view shows it
//   std::shared_ptr<gfx::RenderTarget> picture = co_await shown->GetTexture2D(loading, failed);
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/RTConfig.h"
#include "content/ThumbnailLease.h"
#include "platform/async/Cancellation.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"
#include "platform/codec/Image.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/Handle.h"

namespace hp::transfer {

class CacheSystem;
class NetworkSystem;

class ThumbnailItem : public std::enable_shared_from_this<ThumbnailItem> {
    struct Passkey {};

public:
    // Starts the cache check at once (not awaited). `uuid` is the key text that, followed by `url`, names
    // the cached file: the level's uuid, or "banner".
    static std::shared_ptr<ThumbnailItem> Create(std::string url, CacheSystem* cacheSystem,
                                                 NetworkSystem* networkSystem, bool useOfflineCache, std::string uuid);
    ThumbnailItem(Passkey, std::string url, CacheSystem& cacheSystem, NetworkSystem& networkSystem, std::string uuid);
    ThumbnailItem(const ThumbnailItem&) = delete;
    ThumbnailItem& operator=(const ThumbnailItem&) = delete;

    // One view's use of the item (none for a null item): the memory bound keeps the picture while it lives.
    static ThumbnailLease Lease(std::shared_ptr<ThumbnailItem> item);

    // Waits for the cache check and for a running load, then gives the picture, loading it when it is not
    // in memory. A picture that arrives while no lease is held is dropped. The markers belong to the calling view: `loading` is hidden when
    // the picture arrives or the load fails, `failed` is shown when it fails; a cancelled load touches
    // neither. Null when there is no picture.
    async::Task<std::shared_ptr<gfx::RenderTarget>> GetTexture2D(ui::NodeHandle loading = {},
                                                                 ui::NodeHandle failed = {});
    void AbortDownload();
    bool IsCancel() const;

    // When no view uses the item, drops its picture and answers true; otherwise answers false.
    bool TryReleaseTexture();
    // Stores the painting screen's picture of the level (JPEG, quality 80) as this item's cached file and
    // shows it from now on, also after the memory bound has released it. The target is read during the call.
    async::Task<void> ForceUpdateTexture(const gfx::RenderTarget& texture);
    // Drops the picture; the next load fetches the network picture again and caches it over the painted one.
    void ForceUseDefaultTexture();
    std::shared_ptr<gfx::RenderTarget> GetTextureForce() const { return _texture; }

    const std::string& Url() const { return _url; }
    bool TextureReady() const { return _textureReady; }
    std::int32_t Referenced() const { return _referenced; }
    std::string CacheKey() const { return _uuid + _url; }

private:
    friend class ThumbnailLease;
    // One view fewer; cancels a running download.
    void Unreference();

    static async::Task<void> CheckCache(std::shared_ptr<ThumbnailItem> self, bool useOfflineCache);
    static async::Task<std::shared_ptr<gfx::RenderTarget>> Get(std::shared_ptr<ThumbnailItem> self,
                                                               ui::NodeHandle loading, ui::NodeHandle failed);
    static async::Task<void> Replace(std::shared_ptr<ThumbnailItem> self, codec::Image picture);
    async::Task<std::shared_ptr<gfx::RenderTarget>> Load(ui::NodeHandle loading, ui::NodeHandle failed);
    async::Task<void> Fetch(const ui::NodeHandle& loading, const ui::NodeHandle& failed);

    CacheSystem& _cacheSystem;
    NetworkSystem& _networkSystem;
    std::string _url;
    std::string _uuid;
    std::string _realUrl;  // where the picture is loaded from now
    std::shared_ptr<gfx::RenderTarget> _texture;
    bool _textureReady = false;
    bool _isLocalFile = false;
    std::int32_t _referenced = 0;
    async::Completion<> _initTask;
    std::shared_ptr<async::Completion<>> _loadTask;
    std::optional<async::CancellationSource> _cts;
    app::RTConfig _rtConfig;
};

}  // namespace hp::transfer

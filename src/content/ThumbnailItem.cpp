#include "content/ThumbnailItem.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "app/AppUtilTextures.h"
#include "app/ConfigModel.h"
#include "app/DebugLogger.h"
#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/ui/Node.h"

namespace hp::transfer {

namespace {

constexpr std::string_view kLogTag = "ThumbnailItem";
constexpr std::int32_t kRetryTimes = 3;
constexpr std::int32_t kTimeoutSeconds = 30;
constexpr int kJpegQuality = 80;

void SetActive(const ui::NodeHandle& marker, bool active) {
    if (ui::Node* node = marker.Get()) node->SetActive(active);
}

}  // namespace

std::shared_ptr<ThumbnailItem> ThumbnailItem::Create(std::string url, CacheSystem* cacheSystem,
                                                     NetworkSystem* networkSystem, bool useOfflineCache,
                                                     std::string uuid) {
    HP_ASSERT(cacheSystem != nullptr && networkSystem != nullptr,
              "a thumbnail needs the cache and network systems: set them on the level before asking for it");
    auto item =
        std::make_shared<ThumbnailItem>(Passkey{}, std::move(url), *cacheSystem, *networkSystem, std::move(uuid));
    async::Spawn(CheckCache(item, useOfflineCache), "ThumbnailItem.CheckCache");
    return item;
}

ThumbnailItem::ThumbnailItem(Passkey, std::string url, CacheSystem& cacheSystem, NetworkSystem& networkSystem,
                             std::string uuid)
    : _cacheSystem(cacheSystem),
      _networkSystem(networkSystem),
      _url(std::move(url)),
      _uuid(std::move(uuid)),
      _realUrl(_url),
      _rtConfig(cacheSystem.Bus().GetModel<app::ConfigModel>().ThumbRTConfig) {}

async::Task<void> ThumbnailItem::CheckCache(std::shared_ptr<ThumbnailItem> self, bool useOfflineCache) {
    try {
        ThumbCacheResult where =
            co_await self->_cacheSystem.TryGetThumbCachePath(self->_url, self->_uuid, useOfflineCache);
        self->_realUrl = std::move(where.Url);
        self->_isLocalFile = where.IsLocal;
    } catch (const std::exception& error) {
        app::DebugLogger::LogError("cache check of " + self->_url + " failed: " + error.what(), kLogTag);
    }
    // Every load waits for this, so it completes whatever happened.
    self->_initTask.Complete();
}

ThumbnailLease ThumbnailItem::Lease(std::shared_ptr<ThumbnailItem> item) {
    if (item) item->_referenced += 1;
    return ThumbnailLease(std::move(item));
}

async::Task<std::shared_ptr<gfx::RenderTarget>> ThumbnailItem::GetTexture2D(ui::NodeHandle loading,
                                                                            ui::NodeHandle failed) {
    return Get(shared_from_this(), std::move(loading), std::move(failed));
}

async::Task<std::shared_ptr<gfx::RenderTarget>> ThumbnailItem::Get(std::shared_ptr<ThumbnailItem> self,
                                                                   ui::NodeHandle loading, ui::NodeHandle failed) {
    co_await self->_initTask;
    // Several views may have waited for the same load; the first to resume starts the next one and the
    // others wait for that, so a failed load is retried once rather than once per view.
    while (auto running = self->_loadTask) {
        co_await *running;
        if (self->_loadTask == running) self->_loadTask.reset();
    }
    co_return co_await self->Load(std::move(loading), std::move(failed));
}

async::Task<std::shared_ptr<gfx::RenderTarget>> ThumbnailItem::Load(ui::NodeHandle loading, ui::NodeHandle failed) {
    auto done = std::make_shared<async::Completion<>>();
    _loadTask = done;
    if (_textureReady) {
        SetActive(loading, false);
    } else {
        try {
            co_await Fetch(loading, failed);
        } catch (const std::exception& error) {
            app::DebugLogger::LogError("loading " + _realUrl + " failed: " + error.what(), kLogTag);
            SetActive(loading, false);
            SetActive(failed, true);
        }
    }
    done->Complete();
    co_return _texture;
}

async::Task<void> ThumbnailItem::Fetch(const ui::NodeHandle& loading, const ui::NodeHandle& failed) {
    for (;;) {
        _cts.emplace();
        const async::CancellationToken token = _cts->Token();
        GetRequestConfig config;
        config.SetUrl(_realUrl);
        config.RetryTimes = kRetryTimes;
        config.Timeout = kTimeoutSeconds;
        config.RTConfig = _rtConfig;
        config.CancellationToken = token;
        const bool local = _isLocalFile;
        TextureRequestResult fetched = co_await _networkSystem.AsyncGetTextureByQueue(std::move(config), local);

        if (fetched.Outcome.Ok() && fetched.Texture) {
            if (!local) {
                const std::string key = CacheKey();
                co_await _cacheSystem.SetThumbCache(key, std::move(*fetched.RawData));
                _realUrl = _cacheSystem.ConvertLocalCachePath(key);
                _isLocalFile = true;
            }
            // A picture that arrives after every view has gone is dropped rather than kept unbounded.
            if (_referenced >= 1) {
                _texture = std::move(fetched.Texture);
                _textureReady = true;
                SetActive(loading, false);
                _cacheSystem.AddThumbTextureCacheQueue(shared_from_this());
            }
            co_return;
        }
        if (token.IsCancellationRequested()) co_return;
        if (local) {
            // A cached or packaged file that cannot be read counts as not cached: fetch the picture again.
            app::DebugLogger::LogWarning(
                "cached picture " + _realUrl + " is unreadable (" + fetched.Outcome.ErrorText() + "), loading " + _url,
                kLogTag);
            _cacheSystem.ForgetThumbCache(CacheKey());
            _realUrl = _url;
            _isLocalFile = false;
            continue;
        }
        SetActive(loading, false);
        SetActive(failed, true);
        co_return;
    }
}

void ThumbnailItem::Unreference() {
    HP_ASSERT(_referenced > 0, "a thumbnail use was given back twice");
    _referenced -= 1;
    AbortDownload();
}

ThumbnailLease& ThumbnailLease::operator=(ThumbnailLease&& other) noexcept {
    if (this != &other) {
        Reset();
        _item = std::move(other._item);
    }
    return *this;
}

void ThumbnailLease::Reset() {
    if (auto item = std::exchange(_item, nullptr)) item->Unreference();
}

void ThumbnailItem::AbortDownload() {
    if (_cts && !_cts->IsCancellationRequested()) _cts->Cancel();
}

bool ThumbnailItem::IsCancel() const { return _cts && _cts->IsCancellationRequested(); }

bool ThumbnailItem::TryReleaseTexture() {
    if (_referenced >= 1) return false;
    if (_texture) {
        _texture.reset();
        _textureReady = false;
    }
    return true;
}

void ThumbnailItem::ForceUseDefaultTexture() {
    _texture.reset();
    _realUrl = _url;
    _textureReady = false;
    _isLocalFile = false;
}

async::Task<void> ThumbnailItem::ForceUpdateTexture(const gfx::RenderTarget& texture) {
    codec::Image picture{texture.Width(), texture.Height(), codec::RowOrder::BottomFirst, texture.ReadPixels()};
    return Replace(shared_from_this(), std::move(picture));
}

async::Task<void> ThumbnailItem::Replace(std::shared_ptr<ThumbnailItem> self, codec::Image picture) {
    auto& loop = *self->_cacheSystem.Bus().Services().loop;
    // The failure's text stays on the worker's side: GCC 12 warns falsely about a Result of bytes destroyed
    // in this frame.
    std::string error;
    auto encode = [&picture, &error] {
        auto encoded = codec::EncodeJpeg(picture, kJpegQuality);
        if (!encoded) error = encoded.ErrorText();
        return encoded ? std::move(encoded).Value() : fs::Bytes{};
    };
    fs::Bytes jpeg = co_await loop.OnWorker(std::move(encode));
    if (jpeg.empty()) {
        app::DebugLogger::LogError("the painted thumbnail could not be encoded: " + error, kLogTag);
        co_return;
    }
    const std::string key = self->CacheKey();
    co_await self->_cacheSystem.SetThumbCache(key, jpeg);

    // Decoded from the stored JPEG, so the picture in memory is the one a later load from the cache gives.
    auto decode = [&jpeg] { return codec::DecodeJpeg(jpeg, codec::RowOrder::BottomFirst); };
    Result<codec::Image> decoded = co_await loop.OnWorker(std::move(decode));
    if (!decoded) {
        app::DebugLogger::LogError("the painted thumbnail does not decode: " + decoded.ErrorText(), kLogTag);
        co_return;
    }
    auto uploaded = std::make_unique<gfx::Texture>(gfx::Texture::FromImage(decoded.Value()));
    self->_texture = app::AppUtil::GetRT(std::move(uploaded), self->_rtConfig);
    self->_textureReady = true;
    self->_isLocalFile = true;
    // Pointing the next load at the stored file keeps the painted picture after the memory bound releases it.
    self->_realUrl = self->_cacheSystem.ConvertLocalCachePath(key);
}

}  // namespace hp::transfer

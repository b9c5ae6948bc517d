#include "catalogue/PagedList.h"

#include <utility>

#include "app/MainBus.h"
#include "catalogue/PagingRule.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "platform/async/Spawn.h"

namespace hp::catalogue {

namespace {
constexpr int kTimeoutSeconds = 10;
}

PagedList::PagedList(app::MainBus& bus, LevelDataPool& pool, Paging paging)
    : _bus(bus),
      _apiModel(bus.GetModel<transfer::ApiModel>()),
      _sources{&bus.GetSystem<transfer::NetworkSystem>(), &bus.GetSystem<transfer::CacheSystem>(),
               &bus.GetSystem<level::GallerySystem>(), &pool},
      _paging(std::move(paging)),
      _logger(_paging.logName, true),
      _fetchStamp(bus, _paging.fetchKey, _logger) {}

std::shared_ptr<level::LevelData> PagedList::GetLevelData(int index) {
    if (index < 0) return nullptr;
    // ExpandList would do nothing then; checking here spares a coroutine for every tile drawn.
    if (index >= NextPageThreshold(Count()) && !_isFetching && !_isEnded) StartExpand();
    return ItemAt(static_cast<std::size_t>(index));
}

void PagedList::StartExpand() {
    auto expand = [](std::shared_ptr<PagedList> self, CompletedCallback onCompleted) -> async::Task<void> {
        co_await self->ExpandList(std::move(onCompleted));
    };
    async::Spawn(expand(shared_from_this(), _onCompleted), _paging.logName + ".ExpandList");
}

void PagedList::StartFetch(CompletedCallback onCompleted, bool delayRefresh) {
    auto fetch = [](std::shared_ptr<PagedList> self, CompletedCallback onCompleted,
                    bool delayRefresh) -> async::Task<void> {
        co_await self->FetchData(std::move(onCompleted), delayRefresh);
    };
    async::Spawn(fetch(shared_from_this(), std::move(onCompleted), delayRefresh), _paging.logName + ".FetchData");
}

async::Task<void> PagedList::ExpandList(CompletedCallback onCompleted) {
    if (_isFetching || _isEnded) co_return;
    _isFetching = true;
    if (NextOffset() > 0) {
        co_await FetchData(std::move(onCompleted), false);
        co_return;
    }
    auto cached = co_await _sources.cache->GetAPICache(CacheKey());
    if (cached) {
        const int records = co_await LoadLevelDataFromJson(std::move(*cached), false);
        // A cached page that cannot be read, or holds no record, is no page: the server is asked instead,
        // which ends the list when it has nothing either, rather than the grid reading the cache again at
        // every refresh.
        if (records > 0) {
            if (onCompleted) onCompleted(false);
            if (NeedFetch()) {
                StartFetch(std::move(onCompleted), true);
            } else {
                _isFetching = false;
            }
            co_return;
        }
        _logger.LogWarning("the cached " + _paging.pageName + " is unreadable or empty; asking the server");
    }
    co_await FetchData(std::move(onCompleted), false);
}

async::Task<void> PagedList::FetchData(CompletedCallback onCompleted, bool delayRefresh) {
    const std::int32_t offset = delayRefresh ? 0 : NextOffset();
    transfer::GetRequestConfig config;
    config.SetUrl(PageUrl(_paging.fetchCount, offset));
    config.RetryTimes = _paging.retryTimes;
    config.Timeout = kTimeoutSeconds;
    config.Headers = _apiModel.GetPublicHeader();
    const std::string what = "Get " + _paging.kind;
    _logger.Log(what + ":" + config.Url());
    auto body = co_await _sources.network->AsyncGet(std::move(config));
    if (!body) {
        _logger.LogWarning(what + " failed: network error");
        _isFetching = false;
        co_return;
    }
    // Only a page that reads goes into the cache: an answer that is not one (a captive portal's page) must
    // not replace the page the list can start offline from.
    fs::Bytes received = *body;
    const int records = co_await LoadLevelDataFromJson(std::move(body).Value(), delayRefresh);
    if (records < 0) {
        _logger.LogError(what + " failed: server error");
        if (_paging.unreadablePageEnds) {
            _isEnded = true;
            if (onCompleted) onCompleted(delayRefresh);
        }
        _isFetching = false;
        co_return;
    }
    if (offset == 0) co_await _sources.cache->SetAPICache(CacheKey(), received);
    if (records < _paging.fetchCount) _isEnded = true;
    if (onCompleted) onCompleted(delayRefresh);
    if (offset == 0) SetLastFetchTime(_bus.Services().clock->LocalNow());
    _logger.Log(what + " success" + std::string(transfer::AsText(received)));
    _isFetching = false;
}

}  // namespace hp::catalogue

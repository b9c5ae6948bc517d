/*
 * Resolves a uuid to a level and hands it to GamingSystem as if its tile had been clicked. Control
 * runs straight down through one network request, and each check that fails logs and returns
 * before anything is opened. The server is asked even for a level the gallery holds, because the
 * gallery is searched by the uuid in the answer, not by the one passed in.
 */
#include "catalogue/DeepLinkLevel.h"

#include "app/DebugLogger.h"
#include "app/LevelUuid.h"
#include "app/MainBus.h"
#include "catalogue/LevelRecord.h"
#include "content/ApiModel.h"
#include "content/ApiPayloads.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "level/GamingSystem.h"

namespace hp::catalogue {

namespace {

constexpr std::string_view kLogTag = "DeepLinkGoLevel";
constexpr std::int32_t kRetries = 3;
constexpr std::int32_t kTimeoutSeconds = 10;

}  // namespace

// The uuid is taken by value so that the coroutine has its own copy after the wait, when the
// warning below still prints it. The bus is only referenced and must outlive the task.
async::Task<void> DeepLinkGoLevel(app::MainBus& bus, std::string uuid) {
    // The uuid goes into the request's query as it is; anything else could add parameters of its own.
    if (!app::IsUsableUuid(uuid)) {
        app::DebugLogger::LogError("\"" + uuid + "\" names no level", kLogTag);
        co_return;
    }
    auto& api = bus.GetModel<transfer::ApiModel>();
    auto& network = bus.GetSystem<transfer::NetworkSystem>();
    transfer::GetRequestConfig config;
    config.SetUrl(api.GetApiLevelUrl(uuid));
    config.RetryTimes = kRetries;
    config.Timeout = kTimeoutSeconds;
    config.Headers = api.GetPublicHeader();
    auto body = co_await network.AsyncGet(std::move(config));
    if (!body) {
        app::DebugLogger::LogError(body.Error().message + " " + body.Error().body, kLogTag);
        co_return;
    }
    const auto record = transfer::ParseLibraryLevel(transfer::AsText(*body));
    // The order matters: each test guards the next dereference. An answer can parse and still be
    // null or lack its uuid, and the lookups below read paint_stamp unchecked.
    if (!record.Ok() || !record.Value() || !record.Value()->paint_stamp) {
        app::DebugLogger::LogWarning("the level record of " + uuid + " does not read; ignored", kLogTag);
        co_return;
    }
    auto& gallery = bus.GetSystem<level::GallerySystem>();
    const transfer::LibraryLevelStruct& level = *record.Value();
    auto levelData = gallery.TryGetLevelData(*level.paint_stamp);
    if (!levelData) levelData = NewLevelData(level, gallery.TryGetLevelSave(*level.paint_stamp));
    // Set on both paths: NewLevelData leaves the systems unset, and a level from the gallery is
    // given the current ones before it is opened.
    levelData->NetworkSystem = &network;
    levelData->CacheSystem = &bus.GetSystem<transfer::CacheSystem>();
    bus.GetSystem<level::GamingSystem>().OnClickLevelItem(std::move(levelData), level::ShowInPage::Library,
                                                          kDeepLinkCategory, -1);
}

}  // namespace hp::catalogue

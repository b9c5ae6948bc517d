#include "level/GamingSystem.h"

#include <utility>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "content/NetworkSystem.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/LevelMaker.h"
#include "level/LevelOpenFlow.h"
#include "level/LevelProgressKeeper.h"
#include "platform/Assert.h"
#include "platform/async/MainLoop.h"

namespace hp::level {

GamingSystem::GamingSystem() = default;
GamingSystem::~GamingSystem() = default;

async::Task<void> GamingSystem::AsyncInit() {
    auto& bus = Bus();
    auto& config = bus.GetModel<app::ConfigModel>();
    auto& model = bus.GetModel<GamingModel>();
    auto& gallery = bus.GetSystem<GallerySystem>();
    _loader = std::make_unique<LevelLoader>(bus, config, model, gallery, bus.GetSystem<transfer::NetworkSystem>());
    _openFlow = std::make_unique<LevelOpenFlow>(bus, bus.GetModel<app::AppModel>(), model, *_loader);
    _maker = std::make_unique<LevelMaker>(bus, config, gallery, *_openFlow);
    _progress = std::make_unique<LevelProgressKeeper>(bus, config, model, gallery, *_openFlow, *_loader, *_maker);
    // Before any make can start: the screens wait for the launch, which waits for this.
    auto sweep = [root = config.RootPath()] { LevelMaker::SweepUnfinished(root); };
    co_await bus.Services().loop->OnWorker(std::move(sweep));
}

LevelOpenFlow& GamingSystem::OpenFlow() const {
    HP_ASSERT(_openFlow != nullptr, "GamingSystem used before its AsyncInit ran; await the launch first");
    return *_openFlow;
}

LevelLoader& GamingSystem::Loader() const {
    HP_ASSERT(_loader != nullptr, "GamingSystem used before its AsyncInit ran; await the launch first");
    return *_loader;
}

LevelMaker& GamingSystem::Maker() const {
    HP_ASSERT(_maker != nullptr, "GamingSystem used before its AsyncInit ran; await the launch first");
    return *_maker;
}

LevelProgressKeeper& GamingSystem::Progress() const {
    HP_ASSERT(_progress != nullptr, "GamingSystem used before its AsyncInit ran; await the launch first");
    return *_progress;
}

void GamingSystem::OnClickLevelItem(std::shared_ptr<LevelData> levelData, ShowInPage fromPage, std::string category,
                                    std::int32_t index) {
    OpenFlow().OnClickLevelItem(std::move(levelData), fromPage, std::move(category), index);
}

void GamingSystem::LoadAndEnterResult(std::shared_ptr<LevelData> /*levelData*/, std::function<void()> onLoadAsync) {
    OpenFlow().LoadAndEnterResult(std::move(onLoadAsync));
}

void GamingSystem::LoadAndEnterGame(std::shared_ptr<LevelData> levelData) { OpenFlow().LoadAndEnterGame(*levelData); }

void GamingSystem::EnterContinue(std::function<void()> onContinue, std::function<void()> onLoadAsync) {
    OpenFlow().EnterContinue(std::move(onContinue), std::move(onLoadAsync));
}

void GamingSystem::ShowGamingPage(std::function<void()> onCompleted) {
    OpenFlow().ShowGamingPage(std::move(onCompleted));
}

void GamingSystem::HideGamingPage() { OpenFlow().HideGamingPage(); }

void GamingSystem::SendHideMainPage() { OpenFlow().SendHideMainPage(); }

void GamingSystem::LoadLevelAlways(std::shared_ptr<LevelData> levelData) {
    Loader().LoadLevelAlways(std::move(levelData));
}

async::Task<void> GamingSystem::LoadLevel(std::shared_ptr<LevelData> levelData, bool /*retry*/) {
    return Loader().LoadLevel(std::move(levelData));
}

void GamingSystem::OnRetryLoading() { Loader().OnRetryLoading(); }

void GamingSystem::AbortLoad() { Loader().AbortLoad(); }

bool GamingSystem::IsCancel() const { return Loader().IsCancel(); }

async::Task<bool> GamingSystem::LoadLevelAsync(std::string jsonPath, std::string outlinePath, std::string stencilPath,
                                               std::string coloredPath) {
    return Loader().LoadLevelAsync(std::move(jsonPath), std::move(outlinePath), std::move(stencilPath),
                                   std::move(coloredPath));
}

async::Task<bool> GamingSystem::AsyncParseMeta(std::string filePath) {
    return Loader().AsyncParseMeta(std::move(filePath));
}

async::Task<bool> GamingSystem::LoadOutline(std::string filePath) { return Loader().LoadOutline(std::move(filePath)); }

async::Task<bool> GamingSystem::LoadStencil(std::string filePath) { return Loader().LoadStencil(std::move(filePath)); }

async::Task<bool> GamingSystem::LoadColored(std::string filePath) { return Loader().LoadColored(std::move(filePath)); }

async::Task<std::unique_ptr<gfx::Texture>> GamingSystem::AsyncCreateRTWebp(std::string filePath, bool mipmap,
                                                                           bool /*linear*/) {
    return Loader().AsyncCreateRTWebp(std::move(filePath), mipmap);
}

void GamingSystem::InitGamingConfig() { Loader().InitGamingConfig(); }

void GamingSystem::ClearLevelMemory(bool leave) { Loader().ClearLevelMemory(leave); }

const LevelLoadTimes& GamingSystem::LastLoadTimes() const { return Loader().LastLoadTimes(); }

async::Task<void> GamingSystem::SaveLevelData(const LevelProgress& operationRecord) {
    return Progress().SaveLevelData(operationRecord);
}

async::Task<void> GamingSystem::UpdateThumbnail(const gfx::RenderTarget& texture) {
    return Progress().UpdateThumbnail(texture);
}

void GamingSystem::CreateResultTexture(ResultPainter& renderer) { Progress().CreateResultTexture(renderer); }

void GamingSystem::ClearLevelResult() { Progress().ClearLevelResult(); }

void GamingSystem::RestartLevel(std::function<void()> callback) { Progress().RestartLevel(std::move(callback)); }

void GamingSystem::ClearLevelRecord() { Progress().ClearLevelRecord(); }

void GamingSystem::ClearLevelThumb() { Progress().ClearLevelThumb(); }

void GamingSystem::DeleteLevel(std::function<void()> callback) { Progress().DeleteLevel(std::move(callback)); }

void GamingSystem::DeleteLocalZipFiles() { Progress().DeleteLocalZipFiles(); }

void GamingSystem::InitGamingTempData() { Progress().InitGamingTempData(); }

}  // namespace hp::level

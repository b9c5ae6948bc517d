// The library and its tiles on the test platform: the screens' bus and window (ScreenFixture.h) with a main
// canvas classified by the screen's shape as the game's is, without the rest of the shell. Catalogue
// categories are filled from JSON pages made here, and their thumbnails are put in the thumbnail cache
// beforehand, so pictures load from the device without a network. Header-only; test thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScreenFixture.h"
#include "app/MainBus.h"
#include "catalogue/LevelDataList.h"
#include "catalogue/LibraryModel.h"
#include "platform/app/SceneObject.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"
#include "screens/shell/MainCanvasController.h"
#include "screens/shell/ScreenContext.h"

namespace hp::screens::test {

// The main canvas and the screens' animations, as the shell host puts them into the main scene.
class ScreenHost final : public application::SceneObject {
public:
    ScreenHost(application::Application& application, app::MainBus& bus, std::unique_ptr<ui::UiResources> resources)
        : SceneObject("ScreenHost"), application(application), resources(std::move(resources)), context{bus, tweens} {}

    void OnCreate() override {
        ui = &Scenes().Add<ui::UiHost>(application, *resources);
        canvas = &ui->AddCanvas("MainCanvas");
        canvas->Root().AddComponent<MainCanvasController>(canvas->Scaler(), context.Bus);
    }
    void Update(float frameSeconds) override { tweens.Tick(frameSeconds); }

    ui::Node& Root() const { return canvas->Root(); }

    application::Application& application;
    std::unique_ptr<ui::UiResources> resources;
    tween::TweenManager tweens;
    ScreenContext context;
    ui::UiHost* ui = nullptr;
    ui::Canvas* canvas = nullptr;
};

// One level of a category page as the server describes it.
struct LevelRecord {
    std::string uuid;
    int tag = 9;   // 0 new, 5 hot, anything else none
    int lock = 0;  // 1 unlocks by advert
    std::int64_t onlineDate = 1700006400;
    float painted = 1;  // share of the thumbnail's regions in colour
};

class LibraryTest : public ScreenTest {
protected:
    explicit LibraryTest(hp::test::HeadlessOptions window = {.width = 540,
                                                             .height = 1170,
                                                             .safeArea = "top=36,bottom=24"})
        : ScreenTest(std::move(window)) {}

    void AddHost(std::unique_ptr<ui::UiResources> resources) override {
        host = &platform->App().Scenes().Add<ScreenHost>(platform->App(), *bus, std::move(resources));
        platform->StepFrames(1);
    }

    ScreenContext& Context() { return host->context; }

    // A category list holding these levels, their thumbnails in the cache (motif by position).
    std::shared_ptr<catalogue::LevelDataList> MakeList(std::int32_t id, const std::string& uuid,
                                                       const std::vector<LevelRecord>& levels) {
        auto list = std::make_shared<catalogue::LevelDataList>(*bus, library->LevelPool(), id, uuid, 48);
        LoadPage(*list, id, levels);
        return list;
    }

    // Adds a page of these levels to the list, as an answer of the server would.
    void LoadPage(catalogue::LevelDataList& list, std::int32_t id, const std::vector<LevelRecord>& levels) {
        nlohmann::json page = nlohmann::json::array();
        for (std::size_t i = 0; i < levels.size(); ++i) {
            const LevelRecord& level = levels[i];
            page.push_back({{"paint_stamp", level.uuid},
                            {"image512_link", ThumbUrl(level.uuid)},
                            {"compressed_art_v2", "https://levels.example.org/" + level.uuid + ".zip"},
                            {"edge_stamp", level.tag},
                            {"key_type", level.lock},
                            {"internet_calendar", level.onlineDate},
                            {"cell_titles", "Animals,For You"}});
            SeedThumbnail(level.uuid, static_cast<int>(i) + id / 10, thumbnailSide, level.painted);
        }
        const std::string text = page.dump();
        auto load = [](catalogue::LevelDataList& target, fs::Bytes bytes) -> async::Task<void> {
            co_await target.LoadLevelDataFromJson(std::move(bytes), false);
        };
        Run(load(list, fs::Bytes(text.begin(), text.end())));
    }

    static std::vector<LevelRecord> Levels(const std::string& prefix, int count) {
        std::vector<LevelRecord> levels;
        for (int i = 0; i < count; ++i) levels.push_back({prefix + "-" + std::to_string(i)});
        return levels;
    }

    catalogue::CategoryData Category(std::int32_t id, const std::string& name, int levels) {
        const std::string uuid = "cat-" + std::to_string(id);
        return {id, uuid, name, name, MakeList(id, uuid, Levels(uuid, levels))};
    }

    void SetCategories(std::vector<catalogue::CategoryData> categories) {
        library->SetCategoryData(std::make_shared<const catalogue::LibraryModel::CategoryArray>(std::move(categories)));
    }

    // The launch succeeds, which pages wait for.
    void Launch() {
        if (!bus->FrameworkReadyCompletion().IsCompleted()) bus->FrameworkReadyCompletion().Complete(true);
    }

    ScreenHost* host = nullptr;
    int thumbnailSide = 128;  // pixels; pictures for a person to look at want more
};

}  // namespace hp::screens::test

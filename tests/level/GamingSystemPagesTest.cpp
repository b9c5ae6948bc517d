// Which page a tapped level opens, the events that say so, and when its load starts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GamingSystemFixture.h"

namespace hp::level::test {
namespace {

using Events = std::vector<std::string>;

class GamingSystemPagesTest : public GamingSystemTest {
protected:
    // A level whose package address names nothing, so a load that starts ends DownloadFailed.
    std::shared_ptr<LevelData> Tapped(const std::string& uuid, std::int32_t rate, bool history) {
        auto level = MakeLevelData(uuid, FileUrl(Root() / "missing.zip"), false);
        level->LevelSave->LevelRate = rate;
        if (history) level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1};
        return level;
    }

    void Tap(const std::shared_ptr<LevelData>& level) {
        pageEvents.clear();
        gaming->OnClickLevelItem(level, ShowInPage::Daily, "Animals", 7);
    }
};

TEST_F(GamingSystemPagesTest, AFinishedLevelOpensTheResultPageAndLoadsOnceItHasSlidIn) {
    auto level = Tapped("P1", 100, true);
    Tap(level);
    EXPECT_EQ(pageEvents, Events{"ShowUI Result 1"});
    EXPECT_EQ(model->CurrentLevelData, level);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Idle) << "nothing loads before the page has slid in";
    EXPECT_EQ(model->OpenFromPage, ShowInPage::Daily);
    EXPECT_EQ(model->OpenFromCategory, "Animals");
    EXPECT_EQ(model->LevelItemIndex, 7);

    lastShowCallbacks.at(0)();
    EXPECT_EQ(pageEvents, (Events{"ShowUI Result 1", "HideMainPage"}));
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Loading);
    EXPECT_EQ(gallery->TryGetLevelData("P1"), level) << "a level being opened joins the gallery's map";
    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::DownloadFailed);
}

TEST_F(GamingSystemPagesTest, ALevelInProgressAsksToContinueOnlyInTheGallery) {
    auto level = Tapped("P2", 40, true);
    appModel->CurrentPageType = app::PageType::Gallery;
    Tap(level);
    EXPECT_EQ(pageEvents, Events{"ShowUI Continue 2"});
    EXPECT_EQ(model->CurrentLevelData, level);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Idle);
    const auto callbacks = lastShowCallbacks;
    callbacks.at(0)();
    EXPECT_EQ(pageEvents, (Events{"ShowUI Continue 2", "ShowUI Loading 0"}));
    EXPECT_EQ(model->EntryStyle, EntryStyle::Loading);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Idle) << "continuing shows the page, the other callback loads";
    callbacks.at(1)();
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Loading);
    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });

    for (app::PageType page : {app::PageType::Library, app::PageType::Daily}) {
        appModel->CurrentPageType = page;
        Tap(level);
        EXPECT_EQ(pageEvents, Events{"ShowUI Loading 0"}) << app::PageTypeName(page);
        EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Loading) << "the load starts at once";
        Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    }
}

TEST_F(GamingSystemPagesTest, ALevelWithoutProgressLoadsBehindTheLoadingPageUnlessItIsLoadedAlready) {
    appModel->CurrentPageType = app::PageType::Gallery;
    auto level = Tapped("P3", 0, false);
    Tap(level);
    EXPECT_EQ(pageEvents, Events{"ShowUI Loading 0"});
    EXPECT_EQ(model->EntryStyle, EntryStyle::Loading);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Loading);
    EXPECT_FALSE(model->LocalFile);
    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });

    // The open level, loaded: the painting page slides in by itself, and the load runs again behind it.
    PlaceExtracted("P4", false);
    auto loaded = MakeLevelData("P4", "", false);
    ASSERT_EQ(RunLoad(loaded).statuses.back(), LevelLoadStatus::Completed);
    Tap(loaded);
    EXPECT_EQ(pageEvents, Events{"ShowUI Game 1"});
    EXPECT_EQ(model->EntryStyle, EntryStyle::Directly);
    lastShowCallbacks.at(0)();
    EXPECT_EQ(pageEvents, (Events{"ShowUI Game 1", "HideMainPage"}));
    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed);

    pageEvents.clear();
    gaming->HideGamingPage();
    EXPECT_EQ(pageEvents, (Events{"ShowMainPage", "HideUI Game"}));
}

}  // namespace
}  // namespace hp::level::test

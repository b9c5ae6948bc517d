#include "screens/shell/UILayerController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "ShellFixture.h"
#include "app/Commands.h"
#include "platform/async/Completion.h"

namespace hp::screens::test {
namespace {

using app::PageType;

// A page that notes the back key, put straight into a layer.
class RecordingPage : public UIBaseController {
public:
    using UIBaseController::UIBaseController;
    void Back() override { ++backs; }
    int backs = 0;
};

// A home page whose Show lasts until the test lets it finish.
class SlowPage : public UIBaseController {
public:
    using UIBaseController::UIBaseController;
    async::Task<void> Show(Callbacks) override {
        GetNode().SetActive(true);
        co_await shown;
    }
    async::Completion<> shown;
};

class UILayerControllerTest : public ShellTest {
protected:
    template <typename Page>
    Page& AddPage(const std::string& layer, const std::string& name) {
        ui::Node& node = Require(layer).AddChild(name);
        node.Stretch();
        auto& page = node.AddComponent<Page>();
        node.SetActive(true);
        return page;
    }

    bool Active(const std::string& name) const {
        const ui::Node* node = Find(name);
        return node && node->ActiveInHierarchy();
    }

    int HomePageCount(const std::string& name) const {
        ui::Node& layer = Require("MainLayer");
        int count = 0;
        for (int i = 0; i < layer.ChildCount(); ++i) count += layer.Child(i).Name() == name ? 1 : 0;
        return count;
    }

    UILayerController& Shell() const { return host->Shell(); }
};

TEST_F(UILayerControllerTest, StartsWithTheThreeHomePagesAndSelectsTheLibraryOnceTheLaunchSucceeds) {
    Step(200ms);
    EXPECT_TRUE(Active("Library"));
    ASSERT_NE(Find("Daily"), nullptr);
    ASSERT_NE(Find("Gallery"), nullptr);
    EXPECT_FALSE(Active("Daily"));
    EXPECT_FALSE(Active("Gallery"));
    EXPECT_EQ(PageType::None, appModel->CurrentPageType);

    Launch();
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
    EXPECT_EQ(PageType::Library, Shell().GetUIController(PageType::Library)->MyPageType);
    EXPECT_EQ(std::vector<std::string>{"show_librarypage"}, EventNames());
}

TEST_F(UILayerControllerTest, TabsAndTheSettingsButtonDoNothingUntilTheLaunchHasSucceeded) {
    Step(200ms);
    Tap("NavDaily");
    Tap("ButtonSetting");
    Step(100ms);
    EXPECT_EQ(PageType::None, appModel->CurrentPageType);
    EXPECT_FALSE(Active("Daily"));
    EXPECT_TRUE(Popups().empty());

    Launch();
    Tap("NavDaily");
    EXPECT_EQ(PageType::Daily, appModel->CurrentPageType);
    EXPECT_TRUE(Active("Daily"));
    EXPECT_FALSE(Active("Library"));
}

TEST_F(UILayerControllerTest, TheBackKeyGoesToTheTopmostPopupThenToThePaintingPage) {
    Launch();
    auto& game = AddPage<RecordingPage>("GameLayer", "Game");
    auto& dialog = AddPage<RecordingPage>("PopupLayer", "Dialog");
    PressBack();
    EXPECT_EQ(1, dialog.backs);
    EXPECT_EQ(0, game.backs);

    dialog.GetNode().Destroy();
    PressBack();
    EXPECT_EQ(1, game.backs);
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
}

TEST_F(UILayerControllerTest, TheBackKeyOnTheSettingsOverThePaintingPageClosesOnlyTheSettings) {
    Launch();
    auto& game = AddPage<RecordingPage>("GameLayer", "Game");
    bus->SendCommand(app::CommandShowSetting{});
    Step(600ms);
    ASSERT_EQ(std::vector<std::string>{"Setting"}, Popups());

    PressBack();
    Step(600ms);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(0, game.backs);
    EXPECT_TRUE(toasts.empty());
}

TEST_F(UILayerControllerTest, TheBackKeyOnAnotherHomePageBringsTheLibraryBack) {
    Launch();
    Tap("NavDaily");
    ASSERT_EQ(PageType::Daily, appModel->CurrentPageType);

    PressBack();
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
    EXPECT_TRUE(Active("Library"));
    EXPECT_FALSE(Active("Daily"));
    EXPECT_EQ("show_librarypage", EventNames().back());
    EXPECT_TRUE(toasts.empty());
}

TEST_F(UILayerControllerTest, OnTheLibraryASecondBackWithinThreeSecondsQuits) {
    Launch();
    PressBack();
    EXPECT_EQ(std::vector<std::string>{"Back once more to exit."}, toasts);
    EXPECT_FALSE(platform->App().QuitRequested());

    // Too late: the window has closed, so the press asks again and opens a new one.
    Step(3100ms);
    PressBack();
    EXPECT_EQ(2u, toasts.size());
    EXPECT_FALSE(platform->App().QuitRequested());

    Step(2900ms);
    platform->PressBack();
    platform->StepFrames(1);
    EXPECT_TRUE(platform->App().QuitRequested());
    EXPECT_EQ(2u, toasts.size()) << "the press that quits asks nothing more";
}

TEST_F(UILayerControllerTest, ABackBeforeTheShellHasStartedMakesTheOneLibraryPageCurrent) {
    // The library's page is still being built when the press comes.
    PressBack();
    Launch();
    Step(100ms);
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
    EXPECT_EQ(1, HomePageCount("Library"));
    EXPECT_TRUE(Active("Library"));
}

TEST_F(UILayerControllerTest, ASwitchAskedForWhileOneRunsIsDroppedNotQueued) {
    Launch();
    // The daily page takes its time to appear.
    auto& daily = AddPage<SlowPage>("MainLayer", "SlowDaily");
    daily.GetNode().SetActive(false);
    Shell().UIControllerDict[PageType::Daily] = ui::Handle<UIBaseController>(daily);

    bus->SendCommand(app::CommandNavigationToDaily{});
    EXPECT_TRUE(Shell().LockSwitchHomePage());
    bus->SendCommand(app::CommandNavigationToGallery{});
    Step(100ms);
    EXPECT_EQ(PageType::Daily, appModel->CurrentPageType);
    EXPECT_FALSE(Active("Gallery"));

    daily.shown.Complete();
    EXPECT_FALSE(Shell().LockSwitchHomePage());
    bus->SendCommand(app::CommandNavigationToGallery{});
    EXPECT_EQ(PageType::Gallery, appModel->CurrentPageType);
    EXPECT_TRUE(Active("Gallery"));
}

TEST_F(UILayerControllerTest, TappingTheCurrentTabAgainChangesNothing) {
    Launch();
    Tap("NavGallery");
    Tap("NavGallery");
    EXPECT_EQ(PageType::Gallery, appModel->CurrentPageType);
    const auto names = EventNames();
    EXPECT_EQ(1, std::count(names.begin(), names.end(), "show_mypainting"));
}

TEST_F(UILayerControllerTest, HidingAndShowingTheMainPageTakesTheNavigationBarAlong) {
    Launch();
    Tap("NavDaily");
    bus->SendEvent(app::ComEventHideMainPage{});
    Step(50ms);
    EXPECT_FALSE(Active("Daily"));
    EXPECT_FALSE(Active("Navigation"));

    bus->SendEvent(app::ComEventShowMainPage{});
    Step(50ms);
    EXPECT_TRUE(Active("Daily"));
    EXPECT_TRUE(Active("Navigation"));
    EXPECT_FALSE(Active("Library"));
}

TEST_F(UILayerControllerTest, TheRatingPromptIsOfferedWhenTheFinishedCountMeetsTheTrigger) {
    Launch();
    struct Case {
        int finished;
        int trigger;
        bool completedBefore;
        bool offered;
    };
    const Case cases[] = {{4, 4, false, true}, {5, 4, false, false}, {3, 3, false, true}, {4, 4, true, false}};
    for (const Case& c : cases) {
        appModel->CurrentFinishLevelCount.Set(c.finished);
        config->ScoreGuidanceTriggerProgress = c.trigger;
        appModel->SetIsShowedScoreGuidance(c.completedBefore);
        appModel->InShowedScoreThisTime = false;
        shownPages.clear();
        bus->SendEvent(app::ComEventShowMainPage{});
        const bool offered = std::count(shownPages.begin(), shownPages.end(), PageType::ScoreGuidance) == 1;
        EXPECT_EQ(c.offered, offered) << c.finished << " finished, trigger " << c.trigger
                                      << (c.completedBefore ? ", completed before" : "");
    }
}

TEST_F(UILayerControllerTest, TheRatingPromptIsOfferedOncePerRunAndItsCallbackCompletesIt) {
    Launch();
    std::vector<std::function<void()>> callbacks;
    auto listen = bus->RegisterEvent<app::ComEventShowUI>([&](const app::ComEventShowUI& event) {
        if (event.PageType == PageType::ScoreGuidance) callbacks = event.OnCompleted;
    });
    appModel->CurrentFinishLevelCount.Set(config->ScoreGuidanceTriggerProgress);
    bus->SendEvent(app::ComEventShowMainPage{});
    bus->SendEvent(app::ComEventShowMainPage{});
    EXPECT_EQ(1, std::count(shownPages.begin(), shownPages.end(), PageType::ScoreGuidance));
    ASSERT_EQ(1u, callbacks.size());
    EXPECT_FALSE(appModel->IsShowedScoreGuidance());
    callbacks[0]();
    EXPECT_TRUE(appModel->IsShowedScoreGuidance());
}

TEST_F(UILayerControllerTest, ADeepLinkClosesTheDialogsAtOnceAndOpensItsPageHalfASecondLater) {
    Launch();
    bus->SendEvent(app::ComEventShowUI{PageType::RestartConfirm, {[] {}}});
    Step(400ms);
    ASSERT_EQ(std::vector<std::string>{"RestartConfirm"}, Popups());

    bus->SendEvent(app::ComEventDeepLinkShowUI{PageType::Daily});
    Step(300ms);
    EXPECT_TRUE(Popups().empty()) << "the dialog closes while the deep link waits";
    EXPECT_EQ(PageType::Library, appModel->CurrentPageType);
    Step(250ms);
    EXPECT_EQ(PageType::Daily, appModel->CurrentPageType);
    EXPECT_TRUE(Active("Daily"));
}

}  // namespace
}  // namespace hp::screens::test

// The painting page in the shell on the test platform, played through real input: it opens a level that
// the test puts into GamingModel as the loader leaves it, paints it to the end and hands over to the result
// page, saves on the scheduled tick while something changed, when the window is minimised and on leaving,
// and refuses to leave or to open half-built.
#include "screens/gaming/GamingController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "ScreenshotSupport.h"
#include "ShellFixture.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ScheduleController.h"
#include "content/ThumbnailItem.h"
#include "level/GalleryCodec.h"
#include "painting/support/PaintingLevel.h"
#include "platform/app/SceneObject.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/RenderTarget.h"
#include "screens/debug/DebugPanelController.h"
#include "support/FileBytes.h"

namespace hp::screens {
namespace {

using namespace std::chrono_literals;
using History = std::vector<std::int32_t>;
using level::EntryStyle;
using painting::test::PaintingLevel;
using painting::test::RegionSpec;
using test::PhoneAndTablet;
using test::Screenshots;
using test::ShellTest;

constexpr const char* kUuid = "gaming-level";
// Group 1: regions 1 and 2; group 2: region 3.
const std::vector<RegionSpec> kRegions{
    {.index = 1, .group = 1, .left = 200, .top = 200, .right = 599, .bottom = 599, .fontSize = 40},
    {.index = 2, .group = 1, .left = 1200, .top = 300, .right = 1599, .bottom = 699, .fontSize = 40},
    {.index = 3, .group = 2, .left = 700, .top = 1200, .right = 1199, .bottom = 1699, .fontSize = 40},
};
const std::vector<app::FillColor> kColors{{220, 40, 40, 255}, {30, 90, 200, 255}};

// The scheduled-task ticker, as the main scene has it.
class ScheduleTicker final : public application::SceneObject {
public:
    explicit ScheduleTicker(app::MainBus& bus) : SceneObject("ScheduleTicker"), controller(bus) {}
    void OnCreate() override { async::Spawn(controller.Start(), "ScheduleController"); }
    void Update(float frameSeconds) override { controller.Update(frameSeconds); }

    app::ScheduleController controller;
};

struct SavedLevel {
    History history;
    std::int32_t rate = 0;
    std::int32_t playedSeconds = 0;
};

class GamingControllerTest : public ShellTest {
protected:
    explicit GamingControllerTest(hp::test::HeadlessOptions window = {.width = 540,
                                                                      .height = 1170,
                                                                      .safeArea = "top=36,bottom=24"})
        : ShellTest(std::move(window)) {}

    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        _resultAsked = bus->RegisterEvent<app::ComEventShowUI>([this](const app::ComEventShowUI& event) {
            if (event.PageType == app::PageType::Result) resultAskedAt = platform->Clock().MonotonicNow();
        });
        platform->App().Scenes().Add<ScheduleTicker>(*bus);
        Launch();
        // The store has one change listener, which My works takes once the launch has succeeded.
        gallery->SetGalleryDataChangedListener([this] { ++gallerySaves; });
    }

    // The level as the loader leaves it: its regions, groups, pictures and saved fills, status Completed.
    void PlaceLevel(const SavedLevel& saved = {}, const std::vector<RegionSpec>& regions = kRegions,
                    const std::vector<app::FillColor>& colors = kColors) {
        PaintingLevel level = PaintingLevel::Make(regions, colors);
        level.Fill(saved.history);
        std::move(level).MoveInto(*gaming);
        gaming->TextureOutline = std::make_unique<gfx::RenderTarget>(256, 256);
        auto data = NewLevel(kUuid);
        data->LevelAllCategories = "Animals,For You";
        data->LevelOnlineDate = 1700006400;
        if (!saved.history.empty()) data->LevelSave->LevelPlaybackIndex = saved.history;
        data->LevelSave->LevelRate = saved.rate;
        data->LevelSave->LevelPlayedSeconds = saved.playedSeconds;
        gaming->CurrentLevelData = data;
        gaming->OpenFromPage = level::ShowInPage::Library;
        gaming->OpenFromCategory = "cat-animals";
        gaming->LevelItemIndex = 3;
        gaming->LoadStatus = level::LevelLoadStatus::Completed;
        gallery->PreAddLevel(data);
    }

    // Asks for the painting page as a tile does: by itself, or behind the loading page, whose hand-over is
    // noted in `handedOver`.
    void RequestPage(EntryStyle style) {
        gaming->EntryStyle = style;
        handedOver = false;
        if (style == EntryStyle::Directly) {
            gamingSystem->ShowGamingPage([this] { gamingSystem->SendHideMainPage(); });
        } else {
            bus->SendEvent(app::ComEventShowUI{app::PageType::Game, {[this] { handedOver = true; }}});
        }
    }

    // Opens the page and waits until it takes input and its numbers are on.
    GamingController& Open(EntryStyle style) {
        RequestPage(style);
        if (style == EntryStyle::Loading) {
            EXPECT_TRUE(platform->RunUntil([&] { return handedOver; })) << "the page did not hand over";
            gamingSystem->GamingDelayInit();
        }
        EXPECT_TRUE(platform->RunUntil([&] { return Page() && Page()->PageShowed(); })) << "the page did not open";
        platform->StepFrames(30);
        return *Page();
    }

    GamingController* Page() const {
        return dynamic_cast<GamingController*>(host->Shell().GetUIController(app::PageType::Game));
    }
    painting::PaintingBoard& Board() const { return Page()->Board(); }

    // A tap on the middle of the region's number, then two frames.
    void TapRegion(std::int32_t index) {
        const auto& source = (*gaming->LevelAreas.Find(index))->Source;
        const ui::Node& canvas = Board().CanvasNode();
        const ui::Rect rect = canvas.LocalRect();
        platform->Tap(canvas.LocalToScreenPoint({rect.X + source.NumberX / PaintingLevel::kSize * rect.Width,
                                                 rect.Y + (1 - source.NumberY / PaintingLevel::kSize) * rect.Height}));
        platform->StepFrames(2);
    }
    // Waits until the palette has moved on to the region's group, then taps the region.
    void PaintRegion(std::int32_t index) {
        const level::LevelGroupData* group = (*gaming->LevelAreas.Find(index))->MyGroup;
        ASSERT_TRUE(platform->RunUntil([&] { return Board().currentPlan() == group; })) << "region " << index;
        TapRegion(index);
        ASSERT_TRUE((*gaming->LevelAreas.Find(index))->BeingFilled()) << "region " << index;
    }

    // Runs 100 ms frames until the ticker has polled `ticks` more times (the game timer counts each).
    void StepTicks(int ticks) {
        const std::int32_t target = gaming->SingleGamePaintTime + ticks;
        for (int frame = 0; frame < 40 * ticks && gaming->SingleGamePaintTime < target; ++frame) {
            app.driver.loop.WaitForPost(1ms);
            platform->StepFrames(1, 100ms);
        }
        ASSERT_EQ(gaming->SingleGamePaintTime, target);
    }

    // The level's record in the gallery file on disk, waiting up to two seconds of real time for the writer
    // thread to have written `history`; null when the file never held it.
    std::shared_ptr<level::LevelSaveData> OnDisk(const History& history) const {
        std::shared_ptr<level::LevelSaveData> found;
        for (int attempt = 0; attempt < 200; ++attempt) {
            std::ifstream file(gallery->GalleryDataPath(), std::ios::binary);
            const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
            const auto decoded = level::GalleryCodec::Deserialize(bytes);
            if (decoded.Ok() && decoded.Value() && decoded.Value()->LevelDataDict) {
                if (const auto* entry = decoded.Value()->LevelDataDict->Find(kUuid)) {
                    found = (*entry)->LevelSave;
                    if (found && found->LevelPlaybackIndex == history) return found;
                }
            }
            std::this_thread::sleep_for(10ms);
        }
        return found;
    }

    bool ThumbnailPainted() const { return gaming->CurrentLevelData->Thumbnail()->GetTextureForce() != nullptr; }

    // The analytics events from the first of that name on, names only.
    std::vector<std::string> EventsFrom(const std::string& first) const {
        std::vector<std::string> names;
        for (const auto& event : tracker->RecentEvents())
            if (!names.empty() || event.Name == first) names.push_back(event.Name);
        return names;
    }
    analytics::TrackValue Value(const std::string& event, const std::string& key) const {
        for (const auto& tracked : tracker->RecentEvents())
            if (tracked.Name == event && tracked.Values)
                for (const auto& [name, value] : *tracked.Values)
                    if (name == key) return value;
        ADD_FAILURE() << event << " has no " << key;
        return std::monostate{};
    }

    std::optional<async::Monotonic> resultAskedAt;
    int gallerySaves = 0;
    bool handedOver = false;

private:
    app::Subscription _resultAsked;
};

TEST_F(GamingControllerTest, OpensByItselfOrBehindTheLoadingPage) {
    for (const EntryStyle style : {EntryStyle::Directly, EntryStyle::Loading}) {
        const bool directly = style == EntryStyle::Directly;
        SCOPED_TRACE(directly ? "directly" : "behind the loading page");
        PlaceLevel({.history = {2}, .rate = 33, .playedSeconds = 50});
        const int hiddenBefore = mainPageHidden;
        RequestPage(style);

        // Frame by frame: where the page stands while it comes in, and when its hand-over runs.
        std::vector<float> positions;
        std::optional<async::Monotonic> activated, shown;
        ASSERT_TRUE(platform->RunUntil([&] {
            GamingController* page = Page();
            if (!page || !page->GetNode().ActiveSelf()) return false;
            if (!activated) activated = platform->Clock().MonotonicNow();
            positions.push_back(page->GetNode().AnchoredPosition.x);
            const bool ran = directly ? mainPageHidden > hiddenBefore : handedOver;
            if (ran && !shown) shown = platform->Clock().MonotonicNow();
            return shown.has_value();
        }));
        GamingController& page = *Page();
        const float width = page.GetNode().Size().x;
        EXPECT_TRUE(page.LoadingCompleted());
        EXPECT_EQ(page.GetNode().AnchoredPosition.x, 0) << "the hand-over comes once the page is in place";
        if (directly) {
            EXPECT_GT(positions.front(), 0.7f * width) << "it comes in from the right";
            EXPECT_GE(*shown - *activated, 480ms);
            EXPECT_LE(*shown - *activated, 560ms);
            ASSERT_TRUE(platform->RunUntil([&] { return page.PageShowed(); })) << "the numbers follow at once";
        } else {
            EXPECT_EQ(positions, std::vector<float>(positions.size(), 0.0f)) << "it does not move";
            EXPECT_EQ(*shown - *activated, 16ms) << "one frame after it is active";
            platform->StepFrames(10);
            EXPECT_FALSE(page.PageShowed()) << "the numbers wait for the loading page";
            gamingSystem->GamingDelayInit();
            ASSERT_TRUE(platform->RunUntil([&] { return page.PageShowed(); }));
        }
        EXPECT_TRUE(appModel->InGaming);
        EXPECT_EQ(gaming->RealGamePaintTime, 50 + gaming->SingleGamePaintTime) << "the saved painting time goes on";
        EXPECT_EQ(Board().operationRecord().CurrentHistory(), History{2}) << "the saved fills are back";
        EXPECT_FALSE(page.GetNode().FindByName("ButtonDebug")->ActiveInHierarchy()) << "only in debug mode";

        // Leaving with the back key: saved, slid out, the level released.
        platform->PressBack();
        ASSERT_TRUE(platform->RunUntil([&] { return Page() == nullptr; })) << "the page did not go";
        EXPECT_FALSE(appModel->InGaming);
        EXPECT_EQ(gaming->LoadStatus, level::LevelLoadStatus::Idle);
        EXPECT_EQ(gaming->TextureStencil, nullptr);
    }
    EXPECT_EQ(appModel->CurrentPlayLevelCount.Get(), 2);
    EXPECT_EQ(mainPageShown, 2);
}

TEST_F(GamingControllerTest, PaintingTheLastRegionHandsTheFinishedLevelToTheResultPage) {
    PlaceLevel({.history = {2}, .rate = 33, .playedSeconds = 50});
    GamingController& page = Open(EntryStyle::Directly);
    const ui::NodeHandle pageNode = page.GetNode().Handle();

    PaintRegion(1);  // finishes group 1; the palette moves on after its pause
    PaintRegion(3);  // the last region of the level
    const async::Monotonic lastFill = platform->Clock().MonotonicNow();

    ASSERT_TRUE(platform->RunUntil([&] { return resultAskedAt.has_value(); })) << "no result page was asked for";
    // The finished group's pause, the save and the glide back, then the finished picture's pause.
    EXPECT_GE(*resultAskedAt - lastFill, 800ms);
    ASSERT_NE(gaming->TextureResult, nullptr) << "the finished picture is rendered before";
    EXPECT_EQ(shownPages.back(), app::PageType::Result);
    // The painting page stays under the result page until that has slid in, then it goes.
    EXPECT_TRUE(pageNode.Get() != nullptr);
    ASSERT_TRUE(platform->RunUntil([&] { return pageNode.Get() == nullptr; })) << "the painting page stayed";

    EXPECT_EQ(galleryModel->ListCompleted(), std::vector<std::string>{kUuid});
    EXPECT_TRUE(galleryModel->LevelInProgress().empty());
    const auto saved = OnDisk({2, 1, 3});
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->LevelPlaybackIndex, (History{2, 1, 3})) << "the restored fill first, then this visit's";
    EXPECT_EQ(saved->LevelRate, 100);
    EXPECT_GE(saved->LevelPlayedSeconds, 50);
    EXPECT_TRUE(ThumbnailPainted());
    EXPECT_FALSE(appModel->InGaming);
    EXPECT_EQ(gaming->LoadStatus, level::LevelLoadStatus::Completed) << "the result page goes on with the level";
}

TEST_F(GamingControllerTest, TheDebugFillFinishesTheLevelWithTheCompletionEventsInOrder) {
    app::AppModel::SetDebugMode(true);
    PlaceLevel({.history = {}, .rate = 0, .playedSeconds = 50});
    Open(EntryStyle::Directly);

    Tap("ButtonDebug");  // group 1
    ASSERT_TRUE(platform->RunUntil([&] { return Board().currentPlan() == gaming->LevelGroups[1].get(); }));
    Tap("ButtonDebug");  // group 2, the last
    ASSERT_TRUE(platform->RunUntil([&] { return resultAskedAt.has_value(); }));

    const std::vector<std::string> expected{"enter_img_load",
                                            "enter_img_colorpage",
                                            "network_status_level",
                                            "registration_complete_img_1",
                                            "registration_complete_img_2",
                                            "completion_img_life_1",
                                            "img_completion_success",
                                            "img_finish",
                                            "day1_finish_1img",
                                            "dur_color"};
    auto events = EventsFrom("enter_img_load");
    events.resize(std::min(events.size(), expected.size()));
    EXPECT_EQ(events, expected);

    EXPECT_EQ(Value("enter_img_load", "numerical_quantity"), analytics::TrackValue(std::int32_t{1}));
    EXPECT_EQ(Value("enter_img_load", "data_details"), analytics::TrackValue(std::string("Library")));
    EXPECT_EQ(Value("enter_img_load", "geographical_position"), analytics::TrackValue(std::string("3")));
    EXPECT_EQ(Value("enter_img_load", "sorting_process"), analytics::TrackValue(std::string("cat-animals")));
    const std::int32_t paintTime = gaming->RealGamePaintTime;
    EXPECT_EQ(Value("img_finish", "overall_time_spent"), analytics::TrackValue(paintTime));
    EXPECT_EQ(Value("dur_color", "expertise_progress"), analytics::TrackValue(std::int32_t{100}));
    EXPECT_EQ(Value("dur_color", "development_change"), analytics::TrackValue(std::int32_t{100}));
    EXPECT_EQ(Value("dur_color", "overall_time_spent"), analytics::TrackValue(paintTime * 1000));
    EXPECT_EQ(appModel->CurrentFinishLevelCount.Get(), 1);
    EXPECT_EQ(appModel->CurrentPaintAreaCount(), 3);
}

TEST_F(GamingControllerTest, TheTimedSaveRunsEveryTenTicksOnlyAfterAFill) {
    PlaceLevel();
    GamingController& page = Open(EntryStyle::Directly);
    // Line up with the save task: it was made at the opening, so its runs fall on multiples of ten ticks.
    StepTicks(10 - gaming->SingleGamePaintTime % 10);
    EXPECT_EQ(gallerySaves, 0) << "nothing painted, nothing saved";

    TapRegion(1);
    EXPECT_TRUE(page.ProgressDirty());
    StepTicks(9);
    EXPECT_EQ(gallerySaves, 0) << "not before the tenth tick";
    StepTicks(1);
    EXPECT_FALSE(page.ProgressDirty());
    // The thumbnail is taken first, on workers; the progress follows.
    ASSERT_TRUE(platform->RunUntil([&] { return gallerySaves == 1; }));
    ASSERT_NE(OnDisk({1}), nullptr);
    EXPECT_EQ(OnDisk({1})->LevelPlaybackIndex, History{1});
    ASSERT_TRUE(platform->RunUntil([&] { return ThumbnailPainted(); })) << "the timed save takes a thumbnail";

    StepTicks(10);
    EXPECT_EQ(gallerySaves, 1) << "nothing new since";
    EXPECT_EQ(gaming->RealGamePaintTime, gaming->SingleGamePaintTime) << "every tick is painting time";
}

TEST_F(GamingControllerTest, MinimisingTheWindowSavesTheProgressAtOnce) {
    PlaceLevel();
    Open(EntryStyle::Directly);
    TapRegion(1);
    ASSERT_EQ(gallerySaves, 0);

    platform->Minimise();
    platform->StepFrames(1);  // a paused frame: only its events run
    EXPECT_EQ(gallerySaves, 1);
    // The writer thread does not wait for frames: the file holds the fill while the game is in the background.
    const auto saved = OnDisk({1});
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->LevelPlaybackIndex, History{1});
    EXPECT_EQ(saved->LevelRate, 33);

    platform->Restore();
    platform->StepFrames(10);
    EXPECT_FALSE(ThumbnailPainted()) << "a pause saves no thumbnail";
}

// Closing the window (or SIGTERM, which SDL turns into the same SDL_QUIT) between two timed saves: the
// fills since the last one are saved by the quit itself, with no further frame.
TEST_F(GamingControllerTest, QuittingSavesTheFillsSinceTheLastSave) {
    PlaceLevel();
    Open(EntryStyle::Directly);
    TapRegion(1);
    TapRegion(2);
    ASSERT_EQ(gallerySaves, 0);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    platform->App().InjectEvent(quit);
    EXPECT_FALSE(platform->App().RunFrame());
    EXPECT_EQ(gallerySaves, 1);
    gallery->WaitForWrites();
    const auto bytes = hp::test::FileBytes(gallery->GalleryDataPath());
    ASSERT_TRUE(bytes.has_value()) << "no gallery file";
    const auto decoded = level::GalleryCodec::Deserialize(*bytes);
    ASSERT_TRUE(decoded.Ok() && decoded.Value() && decoded.Value()->LevelDataDict) << decoded.ErrorText();
    const auto* entry = decoded.Value()->LevelDataDict->Find(kUuid);
    ASSERT_TRUE(entry && *entry && (*entry)->LevelSave);
    EXPECT_EQ((*entry)->LevelSave->LevelPlaybackIndex, (History{1, 2}));
    EXPECT_EQ((*entry)->LevelSave->LevelRate, 66);
    app.driver.StepFrames(2);  // the save's task completes on the loop
}

TEST_F(GamingControllerTest, LeavingWaitsUntilThePageIsReadyAndThenBuilt) {
    PlaceLevel();
    RequestPage(EntryStyle::Loading);
    ASSERT_TRUE(platform->RunUntil([&] { return Page() != nullptr; }));
    ASSERT_FALSE(Page()->LoadingCompleted());
    platform->PressBack();  // still opening
    ASSERT_TRUE(platform->RunUntil([&] { return handedOver; }));
    EXPECT_EQ(mainPageShown, 0) << "closing is ignored until the page takes input";

    // Ready for input, but its numbers wait for the loading page: leaving is asked for, the page stays.
    GamingController& page = *Page();
    platform->PressBack();
    platform->StepFrames(30);
    EXPECT_EQ(mainPageShown, 1);
    EXPECT_TRUE(page.GetNode().ActiveSelf());
    EXPECT_FALSE(page.PageHiding());
    EXPECT_EQ(gaming->LoadStatus, level::LevelLoadStatus::Completed);

    gamingSystem->GamingDelayInit();
    ASSERT_TRUE(platform->RunUntil([&] { return page.PageShowed(); }));
    platform->PressBack();
    platform->StepFrames(1);
    platform->PressBack();  // a second press while it leaves changes nothing
    ASSERT_TRUE(platform->RunUntil([&] { return Page() == nullptr; }));
    EXPECT_EQ(mainPageShown, 2);
    EXPECT_EQ(gaming->LoadStatus, level::LevelLoadStatus::Idle);
}

TEST_F(GamingControllerTest, ALevelThatCannotBeOpenedIsMarkedFailedAndReleased) {
    PlaceLevel({.history = {1}, .rate = 10});
    gaming->TextureOutline.reset();
    RequestPage(EntryStyle::Loading);
    ASSERT_TRUE(platform->RunUntil([&] { return gaming->LoadStatus == level::LevelLoadStatus::FileFailed; }));
    platform->StepFrames(2);
    EXPECT_EQ(Page(), nullptr) << "the page is destroyed";
    EXPECT_FALSE(handedOver) << "the loading page is not handed over to";
    EXPECT_EQ(gaming->TextureStencil, nullptr) << "the level is released";
    EXPECT_FALSE(appModel->InGaming);
    EXPECT_EQ(gaming->CurrentLevelData->LevelSave->LevelRate, 10) << "the record is left alone";
    EXPECT_TRUE(EventsFrom("enter_img_load").empty()) << "no visit began";
    EXPECT_EQ(gallerySaves, 0);
}

TEST_F(GamingControllerTest, SavedFillsThatNameNoRegionAreDroppedAndTheLevelStillFinishes) {
    PlaceLevel({.history = {99999, 2, -1}, .rate = 33});
    RequestPage(EntryStyle::Directly);
    ASSERT_TRUE(platform->RunUntil([&] { return Page() && Page()->PageShowed(); }))
        << "the page did not open; load status " << static_cast<int>(gaming->LoadStatus);
    EXPECT_EQ(Board().operationRecord().CurrentHistory(), History{2});

    PaintRegion(1);
    PaintRegion(3);
    ASSERT_TRUE(platform->RunUntil([&] { return resultAskedAt.has_value(); })) << "the level did not finish";
    const auto saved = OnDisk({2, 1, 3});
    ASSERT_NE(saved, nullptr) << "the saved history leaves the unknown fills out";
    EXPECT_EQ(saved->LevelRate, 100);
}

TEST_F(GamingControllerTest, ThePaintingTimeStopsAtItsLargestValueInsteadOfTurningNegative) {
    constexpr std::int32_t kLargest = std::numeric_limits<std::int32_t>::max();
    PlaceLevel({.history = {2}, .rate = 33, .playedSeconds = kLargest - 1});
    Open(EntryStyle::Directly);
    StepTicks(3);
    EXPECT_EQ(gaming->RealGamePaintTime, kLargest);

    platform->Minimise();
    platform->StepFrames(1);
    const auto saved = OnDisk({2});
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->LevelPlayedSeconds, kLargest);
    platform->Restore();
}

// Pictures of the painting page for a person to look at, on a phone and a tablet, with part of the level
// painted and then zoomed in. They are written only when HUEPRINT_SCREENSHOT_DIR names a folder; otherwise
// the test is skipped. HUEPRINT_SCREENSHOT_LEVEL may name a level package to show (its file name without
// ".zip" is its uuid) instead of the test's own rectangles.
class GamingScreenshotTest : public Screenshots<GamingControllerTest> {
protected:
    GamingScreenshotTest() : Screenshots("game") {}

    // The package through the real loader, as a tap on its tile would load it.
    void LoadPackage(const std::filesystem::path& package) {
        auto data = NewLevel(package.stem().string());
        data->LevelDataUrl = "file://" + std::filesystem::absolute(package).string();
        gaming->CurrentLevelData = data;
        gamingSystem->LoadLevelAlways(data);
        ASSERT_TRUE(platform->RunUntil([&] { return gaming->LoadStatus != level::LevelLoadStatus::Loading; }, 60s));
        ASSERT_EQ(gaming->LoadStatus, level::LevelLoadStatus::Completed) << package;
    }

    // The palette's numbers on the colours where a hue rule fails: light greys, pastels, pure red, and
    // darks, zoomed in a little so that the region numbers show.
    void PaletteLevel(bool larger) {
        const std::vector<app::FillColor> colors{{217, 217, 217, 255}, {191, 191, 191, 255}, {167, 199, 231, 255},
                                                 {180, 167, 214, 255}, {244, 204, 204, 255}, {182, 215, 168, 255},
                                                 {255, 230, 0, 255},   {255, 0, 0, 255},     {128, 128, 128, 255},
                                                 {31, 58, 147, 255}};
        std::vector<RegionSpec> regions;
        for (std::int32_t i = 0; i < static_cast<std::int32_t>(colors.size()); ++i) {
            const std::int32_t left = 100 + (i % 5) * 380, top = 300 + (i / 5) * 800;
            regions.push_back({.index = i + 1,
                               .group = i + 1,
                               .left = left,
                               .top = top,
                               .right = left + 299,
                               .bottom = top + 299,
                               .fontSize = static_cast<float>(20 + 4 * (i % 5))});
        }
        config->SetSettingLargerNumbers(larger);
        PlaceLevel({}, regions, colors);
        Open(EntryStyle::Directly);
        Board().gamingScroll().Focus({0.5f, 0.6f}, 0.12f);
        platform->StepFrames(120);
        Save(larger ? "palette-larger" : "palette");
    }
};

TEST_P(GamingScreenshotTest, WritesThePaintingPagesPictures) {
    const char* package = std::getenv("HUEPRINT_SCREENSHOT_LEVEL");
    if (package && *package) {
        LoadPackage(package);
    } else {
        PlaceLevel({.history = {2}, .rate = 33, .playedSeconds = 50});
    }
    Open(EntryStyle::Directly);
    Board().FillGroup();
    platform->StepFrames(90);
    Save("painting");

    const level::LevelGroupData* group = Board().currentPlan();
    ASSERT_NE(group, nullptr);
    const auto& source = group->Regions.begin()->second->Source;
    const gfx::Vector2 stencil = gaming->GamingRenderConfig.stencilTextureSize;
    Board().gamingScroll().Focus({source.NumberX / stencil.x, 1 - source.NumberY / stencil.y}, 0.6f);
    platform->StepFrames(120);
    Save("zoomed");
}

TEST_P(GamingScreenshotTest, WritesTheDebugOverlayOverThePaintingPage) {
    app::AppModel::SetDebugMode(true);
    DebugPanelController& overlay = *host->Context().DebugPanel;
    overlay.SwitchTrackEventShow();
    overlay.SwitchFPSShow();
    overlay.SwitchRamShow();
    PlaceLevel({.history = {2}, .rate = 33, .playedSeconds = 50});
    Open(EntryStyle::Directly);
    Board().FillGroup();
    platform->StepFrames(90);
    Save("debug-overlay");
}

TEST_P(GamingScreenshotTest, WritesThePalettesPictures) { PaletteLevel(false); }
TEST_P(GamingScreenshotTest, WritesTheLargerNumbersPictures) { PaletteLevel(true); }

INSTANTIATE_TEST_SUITE_P(Shapes, GamingScreenshotTest, PhoneAndTablet());

}  // namespace
}  // namespace hp::screens

// The result page on the test platform, inside the real page shell, over a bus with the level, gallery,
// cache and analytics systems. The picture is a mosaic made in memory: tiles over the stencil in six colour
// groups by their ring around the centre, with grid lines as the outline. A test either opens the page as
// the painting page does (the level loaded, its finished picture rendered) or as a completed tile does
// (the page shows the thumbnail and the load completes later). The photo saver and the share sheet are
// the recording fakes; they answer when the test says so.
#include "screens/result/ResultController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "ScreenshotSupport.h"
#include "ShellFixture.h"
#include "analytics/EventTrackSystem.h"
#include "app/AppUtilTextures.h"
#include "app/BusEvents.h"
#include "content/ThumbnailItem.h"
#include "painting/support/PaintingLevel.h"
#include "platform/codec/Image.h"
#include "platform/gfx/Camera.h"
#include "platform/gfx/RenderTarget.h"
#include "screens/result/ReplayPacer.h"
#include "screens/result/ResultTexts.h"

namespace hp::screens::test {
namespace {

using namespace std::chrono_literals;
using app::PageType;
using level::LevelLoadStatus;

// The replay's pacing.

TEST(ReplayPacerTest, PaintsAsManyRegionsAsTheirDelayFitsIntoOneFrame) {
    struct Case {
        std::size_t regions;
        std::int32_t frameMs;
        std::size_t perFrame;  // every frame but perhaps the last
        std::size_t frames;
        float replayTime;  // milliseconds yielded; what follows the last yield does not count
    };
    const Case cases[] = {
        {600, 16, 2, 300, 6000},    // 10 ms a region: the sum passes 16 after the second
        {600, 33, 4, 150, 6000},    // a 30 Hz display paints twice as many at a time
        {6000, 16, 17, 353, 5984},  // 1 ms a region; the last 16 regions never reach a yield
        {100, 16, 1, 100, 6000},    // 60 ms a region: one a frame
        {600, 0, 1, 600, 6000},     // the first frame has no frame time yet
        {0, 16, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.regions) + " regions at " + std::to_string(c.frameMs) + " ms");
        ReplayPacer pacer(c.regions, c.frameMs);
        std::vector<std::size_t> batches(1, 0);
        for (std::size_t i = 0; i < c.regions; ++i) {
            ++batches.back();
            if (pacer.Painted() && i + 1 < c.regions) batches.push_back(0);
        }
        if (batches.back() == 0) batches.pop_back();
        EXPECT_EQ(batches.size(), c.frames);
        if (!batches.empty()) {
            EXPECT_EQ(*std::max_element(batches.begin(), batches.end()), c.perFrame);
            EXPECT_EQ(std::count(batches.begin(), batches.end() - 1, c.perFrame),
                      static_cast<std::ptrdiff_t>(batches.size() - 1));
        }
        EXPECT_FLOAT_EQ(pacer.ReplayTime(), c.replayTime);
        EXPECT_EQ(pacer.Count(), static_cast<std::int32_t>(c.regions));
    }
}

TEST(ReplayPacerTest, ProgressIsTheWholePercentPaintedWithHalvesToEven) {
    struct Case {
        std::size_t regions;
        int painted;
        std::int32_t progress;
    };
    const Case cases[] = {
        {600, 150, 25}, {600, 600, 100}, {8, 1, 12}, {8, 3, 38}, {200, 1, 0}, {3, 1, 33}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        ReplayPacer pacer(c.regions, 16);
        for (int i = 0; i < c.painted; ++i) pacer.Painted();
        EXPECT_EQ(pacer.Progress(), c.progress) << c.painted << " of " << c.regions;
    }
}

TEST(ResultTextsTest, TheCountDropsTheLabelsLastCharacterBeforeTheNumber) {
    struct Case {
        std::string label;
        std::string text;
    };
    const Case cases[] = {
        {"Pieces:", "Pieces <color=#FF9B7E>248</color>"},
        {"Teile:", "Teile <color=#FF9B7E>248</color>"},
        {"\xe5\x9d\x97\xe6\x95\xb0\xef\xbc\x9a", "\xe5\x9d\x97\xe6\x95\xb0 <color=#FF9B7E>248</color>"},  // 块数：
        {"", " <color=#FF9B7E>248</color>"},
    };
    for (const Case& c : cases) EXPECT_EQ(PiecesText(c.label, 248), c.text);
}

TEST(ResultTextsTest, ThePictureIsNamedByTheLocalTime) {
    EXPECT_EQ(PictureFileName(async::MakeLocalTime(2026, 3, 1, 8, 5, 9)), "2026-03-01-08-05-09.jpg");
    EXPECT_EQ(PictureFileName(async::MakeLocalTime(2025, 12, 31, 23, 59, 59)), "2025-12-31-23-59-59.jpg");
}

// The page.

constexpr int kColumns = 25;
constexpr int kRows = 24;  // 600 regions
const app::FillColor kRingColors[] = {{255, 155, 126, 255}, {255, 196, 150, 255}, {255, 227, 163, 255},
                                      {168, 216, 185, 255}, {126, 196, 207, 255}, {156, 137, 184, 255}};

int Edge(int i, int count) { return i * painting::test::PaintingLevel::kSize / count; }

int RingOf(int column, int row) {
    const float dx = std::abs(static_cast<float>(column) - (kColumns - 1) / 2.0f);
    const float dy = std::abs(static_cast<float>(row) - (kRows - 1) / 2.0f);
    return std::min(static_cast<int>(std::max(dx, dy) / 2.2f), 5);
}

std::int32_t TileIndex(int column, int row) { return row * kColumns + column + 1; }

painting::test::PaintingLevel MakeMosaic() {
    std::vector<painting::test::RegionSpec> tiles;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column)
            tiles.push_back({.index = TileIndex(column, row),
                             .group = RingOf(column, row) + 1,
                             .left = Edge(column, kColumns),
                             .top = Edge(row, kRows),
                             .right = Edge(column + 1, kColumns) - 1,
                             .bottom = Edge(row + 1, kRows) - 1});
    return painting::test::PaintingLevel::Make(tiles, {std::begin(kRingColors), std::end(kRingColors)});
}

// Grid lines along the tiles' edges, transparent elsewhere.
std::unique_ptr<gfx::Texture> MakeOutline() {
    constexpr int kSide = 512;
    std::vector<std::uint8_t> rgba;
    // Two pixels wide: the last pixel of one tile and the first of the next, and the picture's border.
    auto onEdge = [](int pixel, int count) {
        if (pixel < 2 || pixel >= kSide - 2) return true;
        const int cell = pixel * count / kSide;
        return cell != (pixel - 1) * count / kSide || cell != (pixel + 1) * count / kSide;
    };
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const bool line = onEdge(x, kColumns) || onEdge(y, kRows);
            for (int channel : {67, 67, 67, line ? 255 : 0}) rgba.push_back(static_cast<std::uint8_t>(channel));
        }
    auto texture = std::make_unique<gfx::Texture>(kSide, kSide);
    texture->SetPixels(rgba);
    return texture;
}

// The order the player painted in: from the centre outwards, ring by ring.
std::vector<std::int32_t> PaintedOrder() {
    std::vector<std::int32_t> order;
    for (int ring = 0; ring < 6; ++ring)
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (RingOf(column, row) == ring) order.push_back(TileIndex(column, row));
    return order;
}

class ResultControllerTest : public ShellTest {
protected:
    explicit ResultControllerTest(hp::test::HeadlessOptions window = {}) : ShellTest(std::move(window)) {}

    void SetUp() override {
        ShellTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        Launch();
    }

    // A completed level as the gallery holds it, its thumbnail in the cache.
    std::shared_ptr<level::LevelData> MakeLevel(const std::string& uuid = "mosaic") {
        auto level = NewLevel(uuid);
        level->LevelAllCategories = "Animals";
        level->LevelSave->LevelRate = 100;
        level->LevelSave->LevelPlaybackIndex = PaintedOrder();
        SeedThumbnail(uuid, 2, 256);
        return level;
    }

    // What the loader leaves in the model once the level has loaded.
    void LoadIntoModel(const std::shared_ptr<level::LevelData>& level) {
        MakeMosaic().MoveInto(*gaming);
        gaming->TextureOutline = app::AppUtil::GetRTDefault(MakeOutline());
        gaming->CurrentLevelData = level;
        gaming->LoadStatus = LevelLoadStatus::Completed;
    }

    // As the painting page opens the page: the level loaded and its finished picture, here one colour,
    // rendered.
    void OpenAfterPainting(std::shared_ptr<level::LevelData> level = nullptr) {
        LoadIntoModel(level ? level : MakeLevel());
        gaming->TextureResult = std::make_unique<gfx::RenderTarget>(64, 64);
        gfx::Camera().RenderTo(*gaming->TextureResult, {}, kResultColor);
        bus->SendEvent(app::ComEventShowUI{PageType::Result, {[this] { ++paintingClosed; }}});
    }

    // As a completed tile opens the page: the load starts once the page has slid in.
    void OpenFromTile(const std::shared_ptr<level::LevelData>& level) {
        gaming->CurrentLevelData = level;
        gaming->OpenFromPage = level::ShowInPage::My;
        gaming->LoadStatus = LevelLoadStatus::Idle;
        bus->SendEvent(
            app::ComEventShowUI{PageType::Result, {[this] { gaming->LoadStatus = LevelLoadStatus::Loading; }}});
    }

    // Opens after painting and waits until the replay runs.
    void OpenAndReplay() {
        OpenAfterPainting();
        ASSERT_TRUE(platform->RunUntil([&] { return Page() && Page()->ResultLoadCompleted(); }))
            << "the page got ready";
    }

    ResultController* Page() const {
        return dynamic_cast<ResultController*>(host->Shell().GetUIController(PageType::Result));
    }

    int Filled() const {
        const auto* renderer = Page() ? Page()->gamingAreasRenderer.Get() : nullptr;
        if (!renderer) return 0;
        int filled = 0;
        for (int index = 1; index <= kColumns * kRows; ++index)
            if (const painting::Area* area = renderer->FindArea(index); area && area->filledOn) ++filled;
        return filled;
    }

    // The parameters of the last event of that name, as text.
    std::vector<std::pair<std::string, std::string>> Last(const std::string& name) const {
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& event : tracker->RecentEvents()) {
            if (event.Name != name) continue;
            values.clear();
            for (const auto& [key, value] : event.Values.value_or(analytics::TrackValues{}))
                values.emplace_back(key, analytics::TrackValueText(value));
        }
        return values;
    }

    const gfx::Texture* FinishedShows() const { return Page()->layout.imageFinished->GetSprite().Texture.get(); }
    float FinishedAlpha() const { return Page()->layout.groupFinished->Alpha(); }

    static constexpr gfx::Color kResultColor{0.2f, 0.6f, 0.4f, 1};

    int paintingClosed = 0;
};

TEST_F(ResultControllerTest, AfterPaintingThePageSlidesInThenReplaysEveryRegionInAboutSixSeconds) {
    OpenAfterPainting();
    Step(200ms);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(paintingClosed, 0) << "the painting page stays until this page has slid in";
    EXPECT_EQ(Page()->layout.textAreaCount->GetText(), "Pieces <color=#FF9B7E>600</color>");
    EXPECT_EQ(FinishedShows(), &gaming->TextureResult->ColorTexture());
    Step(400ms);
    EXPECT_EQ(paintingClosed, 1);
    ASSERT_TRUE(platform->RunUntil([&] { return Filled() >= 2; })) << "the replay starts";
    EXPECT_FLOAT_EQ(FinishedAlpha(), 0) << "the finished picture has faded out over the replay";
    EXPECT_TRUE(Require("IconPlaying").ActiveSelf());
    EXPECT_FALSE(Require("IconStop").ActiveSelf());
    const int before = Filled();
    platform->StepFrames(1, 16ms);
    EXPECT_EQ(Filled(), before + 2) << "600 regions at 16 ms frames: two a frame";

    int frames = 0;
    while (Filled() < 600 && frames < 400) {
        platform->StepFrames(1, 16ms);
        ++frames;
    }
    EXPECT_NEAR(frames + before / 2, 300, 2) << "the replay paints for about 300 frames";
    ASSERT_TRUE(platform->RunUntil([&] { return !Page()->PlaybackIsPlaying(); }));
    EXPECT_FLOAT_EQ(FinishedAlpha(), 1);
    EXPECT_TRUE(Require("IconStop").ActiveSelf());
    EXPECT_EQ(Last("display_video"),
              (std::vector<std::pair<std::string, std::string>>{{"time", "6000"}, {"prog", "100"}}));
    EXPECT_EQ(appModel->CurrentReplayCount.Get(), 1);
    EXPECT_EQ(CountEvents("day1_1anim_view"), 1) << "the first replay of the first day";
}

TEST_F(ResultControllerTest, WithReducedMotionThePageFadesInAndKeepsTheFinishedPictureUntilAsked) {
    config->SetSettingReduceMotion(true);
    OpenAfterPainting();
    Step(100ms);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(Page()->GetNode().AnchoredPosition.x, 0) << "no slide";
    // The finished picture comes from a worker, in real time; the replay button plays only once it is there.
    ASSERT_TRUE(platform->RunUntil([&] { return Page()->ResultLoadCompleted(); })) << "the page got ready";
    Step(1500ms);
    EXPECT_EQ(Filled(), 0) << "no replay by itself";
    EXPECT_FALSE(Page()->PlaybackIsPlaying());
    EXPECT_FLOAT_EQ(FinishedAlpha(), 1);

    Tap("ButtonReplay");
    EXPECT_TRUE(Page()->PlaybackIsPlaying()) << "the button still replays";
    ASSERT_TRUE(platform->RunUntil([&] { return Filled() >= 2; }));
}

TEST_F(ResultControllerTest, StoppingAReplayReportsHowFarItGotAndBringsTheFinishedPictureBack) {
    OpenAndReplay();
    ASSERT_TRUE(platform->RunUntil([&] { return Filled() >= 150; }));
    ASSERT_EQ(Filled(), 150);
    Tap("ButtonReplay");
    EXPECT_FALSE(Page()->PlaybackIsPlaying());
    EXPECT_EQ(Last("display_video"),
              (std::vector<std::pair<std::string, std::string>>{{"time", "1500"}, {"prog", "25"}}));
    EXPECT_EQ(Filled(), 150) << "the replay stops where it was";
    Step(600ms);
    EXPECT_FLOAT_EQ(FinishedAlpha(), 1);

    Tap("ButtonReplay");
    EXPECT_TRUE(Page()->PlaybackIsPlaying()) << "a second tap replays from the start";
    EXPECT_EQ(Filled(), 0);
    ASSERT_TRUE(platform->RunUntil([&] { return !Page()->PlaybackIsPlaying(); }));
    EXPECT_EQ(appModel->CurrentReplayCount.Get(), 2);
    EXPECT_EQ(CountEvents("day1_1anim_view"), 1);
}

TEST_F(ResultControllerTest, ClosingReturnsToTheMainPageAndReleasesTheLevelWithoutReportingTheReplay) {
    OpenAndReplay();
    ASSERT_TRUE(platform->RunUntil([&] { return Filled() >= 100; }));
    Tap("ButtonClose");
    Step(700ms);
    EXPECT_EQ(CountEvents("display_video"), 0);
    EXPECT_EQ(Last("return_img"),
              (std::vector<std::pair<std::string, std::string>>{{"id", "mosaic"}, {"all_sorts", "Animals"}}));
    EXPECT_EQ(mainPageShown, 1);
    EXPECT_TRUE(Popups().empty()) << "the page is gone";
    EXPECT_EQ(gaming->LoadStatus, LevelLoadStatus::Idle);
    EXPECT_EQ(gaming->TextureResult, nullptr) << "the finished picture is released";
    EXPECT_EQ(gaming->TextureStencil, nullptr) << "the level's memory is released";
    EXPECT_FALSE(gaming->DataCleaning);
}

TEST_F(ResultControllerTest, TheBackKeyClosesThePageOnlyOnceItHasSlidIn) {
    OpenAfterPainting();
    Step(100ms);
    platform->PressBack();
    Step(700ms);
    EXPECT_EQ(Popups(), std::vector<std::string>{"Result"})
        << "a close during the slide-in would leave the page behind";
    EXPECT_EQ(mainPageShown, 0);
    platform->PressBack();
    Step(700ms);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(mainPageShown, 1);
    EXPECT_EQ(CountEvents("return_img"), 1);
}

TEST_F(ResultControllerTest, SaveHandsTheFinishedPictureToTheAlbumAndWaitsForTheAnswer) {
    OpenAndReplay();
    auto& saver = app.native.photoSaver;
    Tap("ButtonSave");
    ASSERT_EQ(saver.requests.size(), 1u);
    EXPECT_EQ(saver.requests[0].album, config->SaveImageFolderName());
    EXPECT_TRUE(std::regex_match(saver.requests[0].fileName, std::regex(R"(2026-03-01-08-1\d-\d\d\.jpg)")))
        << saver.requests[0].fileName;
    auto decoded = codec::DecodeJpeg(saver.requests[0].jpegBytes);
    ASSERT_TRUE(decoded.Ok()) << decoded.ErrorText();
    EXPECT_EQ(decoded.Value().width, 64);
    const std::uint8_t* middle = &decoded.Value().rgba[(32 * 64 + 32) * 4];
    EXPECT_NEAR(middle[0], 51, 4);
    EXPECT_NEAR(middle[1], 153, 4);
    EXPECT_NEAR(middle[2], 102, 4);
    EXPECT_EQ(Last("download_img"), (std::vector<std::pair<std::string, std::string>>{
                                        {"id", "mosaic"}, {"reason_investigation", "Library"}}));

    Tap("ButtonSave");
    EXPECT_EQ(saver.requests.size(), 1u) << "one save at a time";
    saver.Answer(false);
    EXPECT_EQ(toasts, std::vector<std::string>{"Could not save the picture"});
    Tap("ButtonSave");
    ASSERT_EQ(saver.requests.size(), 2u) << "after the answer, saving works again";
    saver.Answer(true);
    EXPECT_EQ(toasts.back(), "Saved to your photos");
    EXPECT_EQ(appModel->CurrentShareAndSaveCount.Get(), 2);
    EXPECT_EQ(CountEvents("day1_1img_share"), 1) << "only the first save of the first day";
}

TEST_F(ResultControllerTest, ShareHandsThePictureToTheShareSheetAndOnlyASharedAnswerShowsAToast) {
    OpenAndReplay();
    auto& sheet = app.native.shareSheet;
    Tap("ButtonShare");
    ASSERT_EQ(sheet.requests.size(), 1u);
    EXPECT_EQ(sheet.requests[0].title, config->SaveImageFolderName());
    EXPECT_TRUE(std::regex_match(sheet.requests[0].fileName, std::regex(R"(2026-03-01-08-1\d-\d\d\.jpg)")));
    EXPECT_TRUE(codec::DecodeJpeg(sheet.requests[0].bytes).Ok());
    EXPECT_EQ(Last("share_img"), (std::vector<std::pair<std::string, std::string>>{
                                     {"id", "mosaic"}, {"reason_investigation", "Library"}}));
    Tap("ButtonShare");
    EXPECT_EQ(sheet.requests.size(), 1u);

    sheet.Answer("cancelled");
    EXPECT_TRUE(toasts.empty()) << "a cancelled share says nothing";
    Tap("ButtonShare");
    ASSERT_EQ(sheet.requests.size(), 2u);
    sheet.Answer();
    EXPECT_EQ(toasts, std::vector<std::string>{"Shared"});
}

TEST_F(ResultControllerTest, WithoutAFinishedPictureSaveAndShareOnlySayItIsNotReady) {
    OpenAndReplay();
    gamingSystem->ClearLevelResult();
    Page()->layout.imageFinished->SetTexture(nullptr);
    Tap("ButtonSave");
    Tap("ButtonShare");
    EXPECT_TRUE(app.native.photoSaver.requests.empty());
    EXPECT_TRUE(app.native.shareSheet.requests.empty());
    EXPECT_EQ(toasts, (std::vector<std::string>{"Not ready yet. Retry later.", "Not ready yet. Retry later."}));
    EXPECT_EQ(appModel->CurrentShareAndSaveCount.Get(), 0);
}

TEST_F(ResultControllerTest, RestartAsksFirstThenReopensThePaintingPageAndHides) {
    auto level = MakeLevel();
    OpenAfterPainting(level);
    ASSERT_TRUE(platform->RunUntil([&] { return Page() && Page()->ResultLoadCompleted(); }));
    Tap("ButtonRestart");
    Step(400ms);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Result", "RestartConfirm"}));
    Tap("ButtonCancel");
    Step(400ms);
    EXPECT_EQ(Popups(), std::vector<std::string>{"Result"});
    EXPECT_EQ(CountEvents("retry_img"), 0);

    Tap("ButtonRestart");
    Step(400ms);
    Tap("ButtonConfirm");
    Step(700ms);
    EXPECT_EQ(CountEvents("retry_img"), 1);
    EXPECT_EQ(shownPages.back(), PageType::Game);
    EXPECT_EQ(level->LevelSave->LevelRate, 0) << "the record is cleared";
    EXPECT_TRUE(Popups().empty()) << "the result page has gone";
    EXPECT_EQ(gaming->LoadStatus, LevelLoadStatus::Completed) << "the level stays loaded for painting";
    EXPECT_EQ(mainPageShown, 0);
}

TEST_F(ResultControllerTest, DeleteAsksFirstThenForgetsTheLevelAndReturnsToTheMainPage) {
    auto level = MakeLevel();
    Run(gallery->CheckAndSaveLevel(level));
    ASSERT_EQ(galleryModel->ListCompleted(), std::vector<std::string>{"mosaic"});
    OpenAfterPainting(level);
    ASSERT_TRUE(platform->RunUntil([&] { return Page() && Page()->ResultLoadCompleted(); }));
    Tap("ButtonDelete");
    Step(400ms);
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Result", "DeleteConfirm"}));
    Tap("ButtonConfirm");
    ASSERT_TRUE(platform->RunUntil([&] { return Popups().empty(); })) << "the page closes once the level is deleted";
    EXPECT_EQ(CountEvents("delete_img"), 1);
    EXPECT_EQ(CountEvents("return_img"), 1);
    EXPECT_EQ(mainPageShown, 1);
    EXPECT_TRUE(galleryModel->ListCompleted().empty());
    EXPECT_TRUE(galleryModel->LevelInProgress().empty());
    EXPECT_EQ(gaming->LoadStatus, LevelLoadStatus::Idle);
}

TEST_F(ResultControllerTest, FromATileThePageShowsTheThumbnailThenRendersTheFinishedPictureOnceLoaded) {
    auto level = MakeLevel();
    OpenFromTile(level);
    Step(700ms);
    ASSERT_NE(Page(), nullptr);
    EXPECT_EQ(gaming->LoadStatus, LevelLoadStatus::Loading) << "the load starts once the page has slid in";
    auto thumbnail = level->Thumbnail()->GetTextureForce();
    ASSERT_NE(thumbnail, nullptr);
    EXPECT_EQ(FinishedShows(), &thumbnail->ColorTexture());
    EXPECT_FALSE(Page()->ResultLoadCompleted());

    LoadIntoModel(level);
    ASSERT_TRUE(platform->RunUntil([&] { return Page()->ResultLoadCompleted(); }));
    ASSERT_NE(gaming->TextureResult, nullptr);
    EXPECT_EQ(gaming->TextureResult->Width(), 1024) << "the wallpaper size times the result scale";
    EXPECT_EQ(FinishedShows(), &gaming->TextureResult->ColorTexture());
    EXPECT_EQ(Page()->layout.textAreaCount->GetText(), "Pieces <color=#FF9B7E>600</color>");
    // The centre tile belongs to the first ring, the corner to the last.
    const auto pixels = gaming->TextureResult->ReadPixels();
    auto at = [&](int x, int y) { return &pixels[(static_cast<std::size_t>(y) * 1024 + x) * 4]; };
    EXPECT_NEAR(at(512 + 10, 512 + 10)[0], kRingColors[0].R, 8);
    EXPECT_NEAR(at(512 + 10, 512 + 10)[2], kRingColors[0].B, 8);
    EXPECT_NEAR(at(20, 20)[0], kRingColors[5].R, 8);
    EXPECT_NEAR(at(20, 20)[2], kRingColors[5].B, 8);
    ASSERT_TRUE(platform->RunUntil([&] { return FinishedAlpha() == 0; })) << "the replay follows";
    EXPECT_LT(Filled(), 600) << "the replay starts from the unpainted picture";
}

TEST_F(ResultControllerTest, AFailedLoadKeepsTheThumbnailAndLeavesOnlyCloseWorking) {
    auto level = MakeLevel();
    OpenFromTile(level);
    Step(700ms);
    gaming->LoadStatus = LevelLoadStatus::DownloadFailed;
    Step(200ms);
    for (const char* button : {"ButtonReplay", "ButtonSave", "ButtonShare", "ButtonRestart", "ButtonDelete"}) {
        Tap(button);
        Step(400ms);
        EXPECT_EQ(Popups(), std::vector<std::string>{"Result"}) << button;
    }
    EXPECT_TRUE(app.native.photoSaver.requests.empty());
    EXPECT_TRUE(app.native.shareSheet.requests.empty());
    EXPECT_TRUE(toasts.empty());
    EXPECT_EQ(Page()->gamingAreasRenderer.Get(), nullptr);
    EXPECT_EQ(FinishedShows(), &level->Thumbnail()->GetTextureForce()->ColorTexture());
    Tap("ButtonClose");
    Step(700ms);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(mainPageShown, 1);
}

// Pictures of the page for a person to look at, on a phone and a tablet: during the replay, when it has
// finished, and with the delete confirmation over it. Written only when HUEPRINT_SCREENSHOT_DIR names a
// folder; otherwise the test is skipped.
class ResultScreenshotTest : public Screenshots<ResultControllerTest> {
protected:
    ResultScreenshotTest() : Screenshots("result") {}
};

TEST_P(ResultScreenshotTest, WritesTheResultPagesPictures) {
    auto level = MakeLevel();
    OpenFromTile(level);
    Step(700ms);
    Save("loading");
    LoadIntoModel(level);
    ASSERT_TRUE(platform->RunUntil([&] { return FinishedAlpha() == 0 && Filled() >= 300; }));
    Save("replay");
    ASSERT_TRUE(platform->RunUntil([&] { return !Page()->PlaybackIsPlaying(); }));
    Step(200ms);
    Save("finished");
    Tap("ButtonDelete");
    Step(500ms);
    Save("delete");
}

INSTANTIATE_TEST_SUITE_P(Shapes, ResultScreenshotTest, PhoneAndTablet());

}  // namespace
}  // namespace hp::screens::test

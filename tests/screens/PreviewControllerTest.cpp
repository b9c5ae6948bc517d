// The preview page: a picture previewed at medium detail, a change of detail that supersedes the one still
// being made, a message in the player's words for every way a picture cannot become a level, with nothing
// to start, and a file dropped on the window from the pages where a drop makes sense.
#include <gtest/gtest.h>

#include "MakeFixture.h"
#include "app/Commands.h"
#include "platform/app/SyntheticInput.h"

namespace hp::screens::test {
namespace {

using levelgen::Detail;
using levelgen::PictureProblem;

class PreviewControllerTest : public MakeTest {
protected:
    void SetUp() override {
        MakeTest::SetUp();
        Launch();
        file = WritePicture(pictures.Path() / "blobs.png", Blobs(200, 150));
    }

    std::filesystem::path file;
};

TEST_F(PreviewControllerTest, PreviewsAtMediumAndTheStartButtonWaitsForIt) {
    // Set before the page opens, so its very first preview is held back and the state without one
    // can be checked.
    gated->holdPreviews = true;
    PreviewController& preview = OpenPreview(file);
    EXPECT_FALSE(StartTakesTaps()) << "nothing to start before the preview is there";
    gated->holdPreviews = false;
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
    // The whole list is compared, so a second request, even for the same detail, would fail here.
    EXPECT_EQ(std::vector<Detail>{Detail::Medium}, gated->previewsAsked);
    EXPECT_EQ(Detail::Medium, preview.ChosenDetail());
    EXPECT_TRUE(StartTakesTaps());
    EXPECT_EQ("blobs.png", TitleOf(Require("PicturePreview")));
}

TEST_F(PreviewControllerTest, ANewerDetailSupersedesTheOneStillBeingMade) {
    PreviewController& preview = OpenPreview(file);
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
    // Held only after the medium preview is shown, so the two requests that follow stay unfinished
    // together.
    gated->holdPreviews = true;
    Tap("DetailSimple");
    ASSERT_TRUE(platform->RunUntil([&] { return gated->previewsAsked.size() == 2; }));
    EXPECT_FALSE(StartTakesTaps()) << "the old detail's preview cannot be started while the new one is made";
    Tap("DetailDetailed");
    ASSERT_TRUE(platform->RunUntil([&] { return gated->previewsAsked.size() == 3; }));
    // The stops follow the order of the requests: 0 is medium, 1 is simple, 2 is detailed. Only
    // the overtaken one may be told to stop.
    EXPECT_TRUE(gated->previewStops[1].stop_requested()) << "the simple preview was stopped";
    EXPECT_FALSE(gated->previewStops[2].stop_requested());
    gated->holdPreviews = false;
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
    // Gives a late result of the simple preview some frames in which it could still wrongly appear
    // before the counts are read.
    platform->StepFrames(10);
    EXPECT_EQ(Detail::Detailed, preview.ChosenDetail());
    // Medium and detailed make two; a third would be the simple one.
    EXPECT_EQ(2, preview.PreviewsShown()) << "the superseded simple preview was never shown";
    EXPECT_TRUE(Require("DetailDetailed").GetComponent<GallerySwitcherController>()->Selected());
    EXPECT_FALSE(Require("DetailSimple").GetComponent<GallerySwitcherController>()->Selected());
}

TEST_F(PreviewControllerTest, APictureThatCannotBecomeALevelSaysWhyAndCannotBeStarted) {
    struct Case {
        PictureProblem problem;
        const char* term;
    };
    const Case cases[] = {
        {PictureProblem::NotAPicture, "make/problemNotAPicture"},
        {PictureProblem::Damaged, "make/problemDamaged"},
        {PictureProblem::TooLarge, "make/problemTooLarge"},
        {PictureProblem::NothingToPaint, "make/problemNothingToPaint"},
        {PictureProblem::TooManyRegions, "make/problemTooManyRegions"},
        {PictureProblem::TooSlow, "make/problemTooSlow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.term);
        // Set before the page opens, because the load that is to fail starts with it.
        gated->failLoad = c.problem;
        PreviewController& preview = OpenPreview(file);
        ASSERT_TRUE(platform->RunUntil([&] { return preview.Problem().has_value(); }));
        // The problem, its message and the blocked button are read some frames later, so they have
        // to last and not just flash up.
        platform->StepFrames(20);
        EXPECT_EQ(c.problem, *preview.Problem());
        const std::string shown = Require("ProblemMessage").GetComponent<ui::Text>()->GetText();
        EXPECT_EQ(host->Context().Text(c.term), shown);
        // If the lookup handed back the term itself, the comparison above would still pass; this
        // one rules that out.
        EXPECT_NE(c.term, shown) << "every language table has the text";
        EXPECT_FALSE(StartTakesTaps());
        // Tapped although the button takes no taps, to check the outcome and not just the button's
        // state.
        Tap("ButtonStartPainting");
        platform->StepFrames(5);
        EXPECT_EQ(nullptr, Making()) << "nothing to start";
        PressBack();
        // The page must be gone before the next case, or its problem could be taken for the new
        // one.
        ASSERT_TRUE(platform->RunUntil([&] { return Preview() == nullptr; }));
    }
}

TEST_F(PreviewControllerTest, AFileThatIsNoPictureOrIsCutShortEndsOnTheMessage) {
    // The name ends in .png but the content is text, so the extension alone must not be enough.
    std::ofstream(pictures.Path() / "notes.png") << "plain words, no picture";
    auto png = codec::EncodePng(Blobs(64, 64));
    ASSERT_TRUE(png.Ok());
    // The first half of a real PNG: it begins correctly and then breaks off. The stream is a
    // temporary, so the file is closed before the page reads it.
    std::ofstream(pictures.Path() / "cut.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size() / 2));
    for (const char* name : {"notes.png", "cut.png"}) {
        SCOPED_TRACE(name);
        PreviewController& preview = OpenPreview(pictures.Path() / name);
        // No failure is injected here, so the problem comes from reading the file itself. Which
        // problem it is stays unchecked.
        ASSERT_TRUE(platform->RunUntil([&] { return preview.Problem().has_value(); }, std::chrono::seconds(60)));
        EXPECT_FALSE(StartTakesTaps());
        PressBack();
        ASSERT_TRUE(platform->RunUntil([&] { return Preview() == nullptr; }));
    }
}

TEST_F(PreviewControllerTest, ADroppedFileOpensItsPreviewOverMyWorksButNotOverADialog) {
    application::SyntheticInput input(platform->App());
    bus->SendCommand(app::CommandNavigationToGallery{});
    platform->StepFrames(5);
    input.DropFile(file.string());
    ASSERT_TRUE(platform->RunUntil([&] { return Preview() && Preview()->PageShowed(); }));
    EXPECT_EQ(file, host->Pictures().File());
    PressBack();
    // The preview has to be closed first; otherwise the check at the end could not tell an ignored
    // drop from a page left open.
    ASSERT_TRUE(platform->RunUntil([&] { return Preview() == nullptr; }));

    bus->SendCommand(app::CommandShowSetting{});
    ASSERT_TRUE(platform->RunUntil([&] { return Find("Setting") != nullptr; }));
    platform->StepFrames(40);
    input.DropFile(file.string());
    // Nothing can be waited for when nothing should happen, so a fixed number of frames passes
    // instead.
    platform->StepFrames(40);
    EXPECT_EQ(nullptr, Preview()) << "a drop over the settings dialog does nothing";
}

TEST_F(PreviewControllerTest, ADropOnTheOpenPreviewStartsItOverWithTheNewFile) {
    const auto other = WritePicture(pictures.Path() / "other.png", Blobs(120, 120, 2));
    PreviewController& preview = OpenPreview(file);
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
    application::SyntheticInput(platform->App()).DropFile(other.string());
    platform->StepFrames(2);
    // Compares addresses: the page was kept and given the new file, not closed and built again.
    EXPECT_EQ(&preview, Preview()) << "the same page";
    // The two frames above must be enough for the page to drop its ready state, or this wait would
    // end at once on the first picture.
    ASSERT_TRUE(platform->RunUntil([&] { return preview.PreviewReady(); }));
    EXPECT_EQ("other.png", TitleOf(Require("PicturePreview")));
    // One preview for each of the two files.
    EXPECT_EQ(2, preview.PreviewsShown());
}

}  // namespace
}  // namespace hp::screens::test

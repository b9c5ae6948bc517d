#include "main/AutomationScript.h"

#include <gtest/gtest.h>

namespace hp::main {
namespace {

TEST(AutomationScriptTest, ReadsEveryCommandWithItsArgumentsAndLine) {
    const auto parse = ParseAutomationScript(
        "# a whole journey\n"
        "wait-page Library\n"
        "wait-page Game 12.5\n"
        "\n"
        "tap 375 -20   # below the canvas\n"
        "drag 100 600 100 200 300\n"
        "pinch 375 667 2.5 400\n"
        "key back\n"
        "wait-ms 250\n"
        "paint-all\n"
        "paint-all 5\n"
        "screenshot out/painting.png\n"
        "expect-toast  Back once more to exit.\n"
        "dump-ui ui.json\n"
        "tap-node LevelItem 3\n"
        "wait-node ButtonSetting 4\n"
        "auto-tap ButtonRetry\n"
        "count-resources counts.json\n"
        "quit\n");
    ASSERT_TRUE(parse.Ok()) << parse.ErrorText();
    ASSERT_EQ(parse->size(), 17u);
    struct Expected {
        AutomationVerb verb;
        int line;
        std::string text;
        std::vector<double> numbers;
    };
    const std::vector<Expected> expected{
        {AutomationVerb::WaitPage, 2, "Library", {}},
        {AutomationVerb::WaitPage, 3, "Game", {12.5}},
        {AutomationVerb::Tap, 5, "", {375, -20}},
        {AutomationVerb::Drag, 6, "", {100, 600, 100, 200, 300}},
        {AutomationVerb::Pinch, 7, "", {375, 667, 2.5, 400}},
        {AutomationVerb::Key, 8, "back", {}},
        {AutomationVerb::WaitMs, 9, "", {250}},
        {AutomationVerb::PaintAll, 10, "", {}},
        {AutomationVerb::PaintAll, 11, "", {5}},
        {AutomationVerb::Screenshot, 12, "out/painting.png", {}},
        {AutomationVerb::ExpectToast, 13, "Back once more to exit.", {}},
        {AutomationVerb::DumpUi, 14, "ui.json", {}},
        {AutomationVerb::TapNode, 15, "LevelItem", {3}},
        {AutomationVerb::WaitNode, 16, "ButtonSetting", {4}},
        {AutomationVerb::AutoTap, 17, "ButtonRetry", {}},
        {AutomationVerb::CountResources, 18, "counts.json", {}},
        {AutomationVerb::Quit, 19, "", {}},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("command " + std::to_string(i));
        EXPECT_EQ((*parse)[i].verb, expected[i].verb);
        EXPECT_EQ((*parse)[i].line, expected[i].line);
        EXPECT_EQ((*parse)[i].text, expected[i].text);
        EXPECT_EQ((*parse)[i].numbers, expected[i].numbers);
    }
}

TEST(AutomationScriptTest, RefusesAScriptWithAnyBadLineAndSaysWhichLine) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"tap 1 2\nswipe 1 2", "line 2: unknown command \"swipe\""},
        {"tap 1", "line 1: tap takes 2 numbers"},
        {"tap 1 2 3", "line 1: tap takes 2 numbers"},
        {"wait-ms soon", "line 1: \"soon\" is not a number"},
        {"wait-page", "line 1: wait-page needs a name"},
        {"wait-page Game 1 2", "line 1: wait-page takes 0 to 1 numbers"},
        {"key home", "line 1: the only key is \"back\""},
        {"wait-ms -5", "line 1: negative numbers are not allowed here"},
        {"expect-toast", "line 1: expect-toast needs the toast's text"},
        {"import", "line 1: import takes a FILE and at most a DETAIL"},
        {"import a.png simple twice", "line 1: import takes a FILE and at most a DETAIL"},
        {"import a.png fancy", "line 1: \"fancy\" is no detail; the details are simple, medium, detailed"},
        {"tap nan 2", "line 1: \"nan\" is not a number"},
        {"wait-page Library\nwait-page Painting 5",
         "line 2: no page is named \"Painting\"; the pages are Library, Daily, Gallery, Loading, Game, Result, "
         "Setting, ScoreGuidance, Continue, RestartConfirm, DeleteConfirm, PicturePicker, PicturePreview, "
         "PictureMaking"},
        {"wait-page None",
         "line 1: no page is named \"None\"; the pages are Library, Daily, Gallery, Loading, "
         "Game, Result, Setting, ScoreGuidance, Continue, RestartConfirm, DeleteConfirm, PicturePicker, "
         "PicturePreview, PictureMaking"},
    };
    for (const auto& [script, error] : cases) {
        SCOPED_TRACE(script);
        const auto parse = ParseAutomationScript(script);
        ASSERT_FALSE(parse.Ok());
        EXPECT_EQ(parse.ErrorText(), error);
    }
}

TEST(AutomationScriptTest, ImportTakesAFileAndADetailThatIsMediumUnlessGiven) {
    const auto parse = ParseAutomationScript("import pictures/cat.jpg\nimport /tmp/tux.svg detailed\n");
    ASSERT_TRUE(parse.Ok()) << parse.ErrorText();
    ASSERT_EQ(parse->size(), 2u);
    EXPECT_EQ((*parse)[0].verb, AutomationVerb::Import);
    EXPECT_EQ((*parse)[0].text, "pictures/cat.jpg");
    EXPECT_EQ((*parse)[0].option, "medium");
    EXPECT_EQ((*parse)[1].text, "/tmp/tux.svg");
    EXPECT_EQ((*parse)[1].option, "detailed");
}

}  // namespace
}  // namespace hp::main

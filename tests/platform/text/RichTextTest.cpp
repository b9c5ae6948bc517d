#include "platform/text/RichText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp::text {
namespace {

constexpr gfx::Color kBase{0.2f, 0.2f, 0.2f, 1};
constexpr gfx::Color kAccent{1.0f, 155 / 255.0f, 126 / 255.0f, 1};  // #FF9B7E

// A run written as "text|size|b" (bold) or "text|size|", with the colour checked apart.
std::vector<std::string> Describe(const std::vector<StyledRun>& runs) {
    std::vector<std::string> described;
    for (const auto& run : runs) {
        described.push_back(std::string(run.Text) + "|" + std::to_string(static_cast<int>(run.Style.Size)) + "|" +
                            (run.Style.Bold ? "b" : ""));
    }
    return described;
}

TEST(RichTextTest, TagsAndMalformedTags) {
    struct Case {
        std::string text;
        std::vector<std::string> runs;
    };
    const Case cases[] = {
        {"plain", {"plain|30|"}},
        {"", {}},
        {"<b>bold</b> not", {"bold|30|b", " not|30|"}},
        {"<size=20><b>Title</b></size>\nbody", {"Title|20|b", "\nbody|30|"}},
        {"<size=20>a<size=40>b</size>c</size>d", {"a|20|", "b|40|", "c|20|", "d|30|"}},
        {"<b><b>x</b>y</b>z", {"x|30|b", "y|30|b", "z|30|"}},
        {"<b>left open", {"left open|30|b"}},
        {"</b>nothing open", {"</b>nothing open|30|"}},
        {"<i>unknown</i>", {"<i>unknown</i>|30|"}},
        {"<size=abc>x", {"<size=abc>x|30|"}},
        {"<size=0>x", {"<size=0>x|30|"}},
        {"<size=-4>x", {"<size=-4>x|30|"}},
        {"<size=>x", {"<size=>x|30|"}},
        {"<size=99999999999>x", {"<size=99999999999>x|30|"}},
        {"<color=red>x", {"<color=red>x|30|"}},
        {"<color=#12345>x", {"<color=#12345>x|30|"}},
        {"<color=#GG0000>x", {"<color=#GG0000>x|30|"}},
        {"<B>x", {"<B>x|30|"}},
        {"< b>x", {"< b>x|30|"}},
        {"a < b", {"a < b|30|"}},
        {"<<b>x", {"<|30|", "x|30|b"}},
        {"1 <> 2", {"1 <> 2|30|"}},
        {"<b", {"<b|30|"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Describe(ParseRichText(c.text, {30, kBase, false})), c.runs) << c.text;
    }
}

TEST(RichTextTest, ColourTagsSetAndRestoreTheColour) {
    auto runs = ParseRichText("Regions <color=#FF9B7E>42</color>!", {30, kBase, false});
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].Style.Color, kBase);
    EXPECT_EQ(runs[1].Text, "42");
    EXPECT_EQ(runs[1].Style.Color, kAccent);
    EXPECT_EQ(runs[2].Style.Color, kBase);

    runs = ParseRichText("<color=#ff9b7e80>half</color>", {30, kBase, false});
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].Style.Color, (gfx::Color{kAccent.r, kAccent.g, kAccent.b, 128 / 255.0f}))
        << "lower-case digits and an alpha pair";
}

TEST(RichTextTest, ABoldBaseStaysBold) {
    auto runs = ParseRichText("<b>a</b>b", {30, kBase, true});
    EXPECT_EQ(Describe(runs), (std::vector<std::string>{"a|30|b", "b|30|b"}));
}

}  // namespace
}  // namespace hp::text

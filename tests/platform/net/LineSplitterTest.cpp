#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/net/detail/LineSplitter.h"

namespace hp::net::detail {
namespace {

struct Fed {
    std::vector<std::string> lines;
    int dropped = 0;
};

Fed FeedAll(LineSplitter& splitter, const std::vector<std::string>& pieces) {
    Fed fed;
    for (const auto& piece : pieces) {
        SplitLines split = splitter.Feed(piece);
        fed.lines.insert(fed.lines.end(), split.Lines.begin(), split.Lines.end());
        fed.dropped += split.Dropped;
    }
    return fed;
}

TEST(LineSplitterTest, CutsLinesWhereverThePiecesEndAndDropsThoseOverTheLimit) {
    struct Case {
        const char* what;
        std::vector<std::string> pieces;
        std::vector<std::string> lines;
        int dropped;
    };
    const std::string ten(10, 'x');
    const Case cases[] = {
        {"whole lines", {"a\nbb\n"}, {"a", "bb"}, 0},
        {"a line across pieces", {"ab", "c", "d\ne"}, {"abcd"}, 0},
        {"CRLF", {"a\r\nb\r", "\n"}, {"a", "b"}, 0},
        {"empty lines", {"\n\n"}, {"", ""}, 0},
        {"exactly the limit", {ten + "\n"}, {ten}, 0},
        {"exactly the limit with CR", {ten + "\r\n"}, {ten}, 0},
        {"one over", {ten + "y\nok\n"}, {"ok"}, 1},
        {"long across pieces", {"xxxxxx", "xxxxxx", "xxx\n", "ok\n"}, {"ok"}, 1},
        {"two long lines", {ten + ten + "\n" + ten + "zz\nok\n"}, {"ok"}, 2},
    };
    for (const auto& c : cases) {
        LineSplitter splitter(10);
        Fed fed = FeedAll(splitter, c.pieces);
        EXPECT_EQ(c.lines, fed.lines) << c.what;
        EXPECT_EQ(c.dropped, fed.dropped) << c.what;
    }
}

TEST(LineSplitterTest, ALineThatNeverEndsHoldsNoMoreThanTheLimit) {
    LineSplitter splitter(1024);
    int dropped = 0;
    const std::string megabyte(1 << 20, 'x');
    for (int i = 0; i < 10; ++i) {
        SplitLines split = splitter.Feed(megabyte);
        EXPECT_TRUE(split.Lines.empty());
        dropped += split.Dropped;
        EXPECT_LE(splitter.Held(), 1025u);
    }
    EXPECT_EQ(1, dropped) << "a line is dropped once, however long it runs";
    SplitLines after = splitter.Feed("\nnext\n");
    EXPECT_EQ(std::vector<std::string>{"next"}, after.Lines);
}

}  // namespace
}  // namespace hp::net::detail

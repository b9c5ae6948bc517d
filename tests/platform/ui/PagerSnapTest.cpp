#include "platform/ui/detail/PagerSnap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace hp::ui::detail {
namespace {

constexpr float kFrame = 1.0f / 60;
constexpr float kPage = 750;

// Plays the pager's part of a frame loop: the snap moves the offset, nothing else does.
struct Pager {
    explicit Pager(int pages, PagerSnapSettings settings = {}) : snap(settings) { snap.SetPages(pages, kPage); }

    void Frame(float speed = 0, bool dragging = false) {
        auto step = snap.Update(offset, speed, dragging, kFrame);
        if (step.NearestChanged) nearest.push_back(*step.NearestChanged);
        if (step.Finished) finished.push_back(*step.Finished);
        if (step.Offset) {
            fastest = std::max(fastest, std::abs(*step.Offset - offset) / kFrame);
            offset = *step.Offset;
        }
    }
    int FramesUntilSettled(int limit = 1000) {
        const auto before = finished.size();
        for (int frames = 1; frames <= limit; ++frames) {
            Frame();
            if (finished.size() > before) return frames;
        }
        return -1;
    }

    PagerSnap snap;
    float offset = 0;
    float fastest = 0;
    std::vector<int> nearest;
    std::vector<int> finished;
};

struct NearestCase {
    float offset;
    int page;
};

class NearestPage : public testing::TestWithParam<NearestCase> {};

TEST_P(NearestPage, IsThePageWhoseMiddleIsClosestToTheView) {
    Pager pager(5);
    EXPECT_EQ(pager.snap.NearestPage(GetParam().offset), GetParam().page) << "offset " << GetParam().offset;
}

INSTANTIATE_TEST_SUITE_P(Offsets, NearestPage,
                         testing::Values(NearestCase{0, 0}, NearestCase{374, 0}, NearestCase{376, 1},
                                         NearestCase{-300, 0}, NearestCase{2250, 3}, NearestCase{9000, 4}));

TEST(PagerSnapTest, APagerAtRestReportsItsPageOnTheFirstUpdate) {
    Pager pager(5);
    EXPECT_EQ(pager.snap.NearestIndex(), -1);
    pager.Frame();
    EXPECT_EQ(pager.nearest, std::vector<int>{0});
    EXPECT_EQ(pager.finished, std::vector<int>{0});
    pager.Frame();
    pager.Frame();
    EXPECT_EQ(pager.finished, std::vector<int>{0}) << "a settled pager reports once";
}

// The page is chosen as the finger lifts. Left to the scroll area's inertia, a fast swipe glided on past
// the middle of a further page and settled two pages away.
TEST(PagerSnapTest, AReleasedPagerGoesToThePageChosenAsTheFingerLifts) {
    struct Case {
        float from, to, speed;
        int page;
        const char* why;
    };
    const Case cases[] = {
        {kPage, 1000, 500, 2, "a fast swipe forward a third of the way turns one page"},
        {kPage, 1400, 5000, 2, "a very fast one past the middle still turns only one"},
        {kPage, 1000, -500, 1, "a fast swipe back from a third forward returns to the start"},
        {kPage, 500, -500, 0, "a fast swipe back turns one page back"},
        {kPage, 1000, 299, 1, "a slow release goes to the nearest page"},
        {kPage, 1200, 0, 2, "a slow release past the middle too"},
        {4 * kPage, 4 * kPage + 100, 500, 4, "the last page has no page after it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        PagerSnapSettings settings;
        settings.SpeedThreshold = 300;
        Pager pager(5, settings);
        pager.offset = c.from;
        pager.Frame(0, true);
        pager.offset = c.to;
        pager.Frame(c.speed, true);
        pager.Frame(c.speed);
        EXPECT_NE(pager.offset, c.to) << "the glide starts at the release";
        EXPECT_GT(pager.FramesUntilSettled(), 0);
        EXPECT_EQ(pager.offset, static_cast<float>(c.page) * kPage);
        EXPECT_EQ(pager.finished, std::vector<int>{c.page});
    }
}

TEST(PagerSnapTest, ADragStopsAGlideAndTheFingerKeepsThePage) {
    Pager pager(5);
    pager.offset = 1000;
    pager.Frame();
    const float during = pager.offset;
    pager.Frame(0, true);
    pager.Frame(0, true);
    EXPECT_EQ(pager.offset, during);
    EXPECT_TRUE(pager.finished.empty());
    EXPECT_FALSE(pager.snap.Snapping());
}

struct SpeedCase {
    float maxSpeed;
    float minimumSeconds;  // 3000 units at the cap
};

class SnapSpeed : public testing::TestWithParam<SpeedCase> {};

TEST_P(SnapSpeed, AnExplicitSnapNeverGoesFasterThanItsCap) {
    const auto [maxSpeed, minimumSeconds] = GetParam();
    Pager pager(5);
    pager.Frame();
    pager.snap.SnapTo(4, maxSpeed);
    const int frames = pager.FramesUntilSettled();
    ASSERT_GT(frames, 0);
    EXPECT_EQ(pager.offset, 4 * kPage);
    EXPECT_LE(pager.fastest, maxSpeed * 1.001f);
    EXPECT_GE(static_cast<float>(frames) * kFrame, minimumSeconds);
    EXPECT_EQ(pager.nearest, (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(pager.finished, (std::vector<int>{0, 4}));
}

INSTANTIATE_TEST_SUITE_P(Caps, SnapSpeed, testing::Values(SpeedCase{6800, 3000 / 6800.0f}, SpeedCase{1000, 3.0f}));

TEST(PagerSnapTest, AJumpSettlesAtOnceOnTheNewPage) {
    Pager pager(5);
    pager.Frame();
    pager.snap.Cancel();
    pager.offset = pager.snap.OffsetOf(3);
    pager.Frame();
    EXPECT_EQ(pager.nearest, (std::vector<int>{0, 3}));
    EXPECT_EQ(pager.finished, (std::vector<int>{0, 3}));
}

TEST(PagerSnapTest, ANudgeTowardsTheTargetThenASnapArrivesThere) {
    Pager pager(5);
    pager.offset = pager.snap.OffsetOf(2);
    pager.Frame();
    pager.snap.Cancel();
    pager.offset = pager.snap.OffsetOf(2) - 1;
    pager.snap.SnapTo(1, 6800);
    ASSERT_GT(pager.FramesUntilSettled(), 0);
    EXPECT_EQ(pager.offset, kPage);
    EXPECT_EQ(pager.finished, (std::vector<int>{2, 1}));
}

TEST(PagerSnapTest, SnapTargetsStayWithinThePages) {
    Pager pager(3);
    pager.snap.SnapTo(7, 6800);
    EXPECT_EQ(pager.snap.SnapTarget(), 2);
    Pager empty(0);
    empty.snap.SnapTo(1, 6800);
    EXPECT_FALSE(empty.snap.Snapping());
    empty.Frame();
    EXPECT_EQ(empty.snap.NearestIndex(), -1);
    EXPECT_TRUE(empty.nearest.empty());
}

}  // namespace
}  // namespace hp::ui::detail

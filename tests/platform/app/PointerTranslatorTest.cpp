#include "platform/app/PointerTranslator.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace hp::application {

std::ostream& operator<<(std::ostream& out, const PointerEvent& e) {
    static const char* phases[] = {"Down", "Move", "Up", "Cancel"};
    return out << "{id " << e.id << " " << phases[int(e.phase)] << " at (" << e.position.x << ", " << e.position.y
               << ") moved (" << e.delta.x << ", " << e.delta.y << ") t " << e.time << "}";
}

bool operator==(const PointerEvent& a, const PointerEvent& b) {
    return a.id == b.id && a.phase == b.phase && a.position == b.position && a.delta == b.delta && a.time == b.time;
}

namespace {

using Events = std::vector<PointerEvent>;
using P = PointerPhase;

// A 540 × 1170 window on a screen with two pixels per point.
constexpr WindowMetrics kHighDpi{540, 1170, 1080, 2340};

SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.touchId = touch;
    event.tfinger.fingerId = finger;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

Events Feed(PointerTranslator& translator, const std::vector<SDL_Event>& events, const WindowMetrics& metrics) {
    Events out;
    double time = 0;
    for (const auto& event : events) translator.Translate(event, metrics, time += 1, out);
    return out;
}

TEST(PointerTranslatorTest, TheLeftMouseButtonIsFingerZeroInPixelsFromTheBottomLeft) {
    PointerTranslator translator;
    auto out = Feed(translator,
                    {MouseMotion(10, 10),  // hover: nothing
                     MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200), MouseMotion(110, 195),
                     MouseButton(SDL_MOUSEBUTTONUP, 110, 195), MouseMotion(120, 190)},
                    kHighDpi);
    EXPECT_EQ((Events{{0, P::Down, {200, 1940}, {0, 0}, 2},
                      {0, P::Move, {220, 1950}, {20, 10}, 3},
                      {0, P::Up, {220, 1950}, {0, 0}, 4}}),
              out);
    EXPECT_EQ(0, translator.ActiveCount());
}

TEST(PointerTranslatorTest, OtherButtonsAndSdlsCopiesAreDropped) {
    PointerTranslator translator;
    auto out = Feed(translator,
                    {MouseButton(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_RIGHT),
                     MouseButton(SDL_MOUSEBUTTONUP, 5, 5, SDL_BUTTON_RIGHT),
                     // A touch that SDL also reports as a mouse click...
                     Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f),
                     MouseButton(SDL_MOUSEBUTTONDOWN, 270, 585, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                     MouseMotion(280, 585, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 3, 0.5f, 0.5f),
                     MouseButton(SDL_MOUSEBUTTONUP, 270, 585, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
                     // ...and a click that SDL also reports as a touch.
                     Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
                     Finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)},
                    kHighDpi);
    EXPECT_EQ((Events{{0, P::Down, {540, 1170}, {0, 0}, 3}, {0, P::Up, {540, 1170}, {0, 0}, 6}}), out);
}

TEST(PointerTranslatorTest, EachFingerHasItsOwnIdAndFreedIdsAreReused) {
    PointerTranslator translator;
    auto out = Feed(translator,
                    {Finger(SDL_FINGERDOWN, 1001, 0.25f, 0.75f), Finger(SDL_FINGERDOWN, 1002, 0.5f, 0.5f),
                     Finger(SDL_FINGERDOWN, 1002, 0.9f, 0.9f),  // the same finger again: ignored
                     Finger(SDL_FINGERMOTION, 1002, 0.75f, 0.25f), Finger(SDL_FINGERUP, 1001, 0.25f, 0.75f),
                     Finger(SDL_FINGERDOWN, 1003, 0.0f, 1.0f), Finger(SDL_FINGERUP, 4242, 0.5f, 0.5f)},
                    kHighDpi);
    EXPECT_EQ((Events{{0, P::Down, {270, 585}, {0, 0}, 1},
                      {1, P::Down, {540, 1170}, {0, 0}, 2},
                      {1, P::Move, {810, 1755}, {270, 585}, 4},
                      {0, P::Up, {270, 585}, {0, 0}, 5},
                      {0, P::Down, {0, 0}, {0, 0}, 6}}),
              out);
    EXPECT_EQ(2, translator.ActiveCount());
}

TEST(PointerTranslatorTest, TheMouseTakesTheLowestFreeIdBesideFingers) {
    PointerTranslator translator;
    auto out =
        Feed(translator, {Finger(SDL_FINGERDOWN, 9, 0.5f, 0.5f), MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)}, kHighDpi);
    ASSERT_EQ(2u, out.size());
    EXPECT_EQ(0, out[0].id);
    EXPECT_EQ(1, out[1].id);
}

TEST(PointerTranslatorTest, CancelEndsEveryPointerAndTheirLateReleasesAreIgnored) {
    PointerTranslator translator;
    auto out =
        Feed(translator,
             {MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), MouseMotion(12, 20), Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)},
             kHighDpi);
    out.clear();
    translator.CancelAll(9, out);
    EXPECT_EQ((Events{{0, P::Cancel, {24, 2300}, {0, 0}, 9}, {1, P::Cancel, {540, 1170}, {0, 0}, 9}}), out);
    EXPECT_EQ(0, translator.ActiveCount());

    out = Feed(translator, {MouseButton(SDL_MOUSEBUTTONUP, 12, 20), Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)}, kHighDpi);
    EXPECT_TRUE(out.empty()) << out.front();
}

}  // namespace
}  // namespace hp::application

// Keyboard input through the Application: typed text and key presses, from SDL's queue and from
// injected events alike, reach the key listeners in the order they happened.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "support/HeadlessPlatform.h"

namespace hp::application {
namespace {

using Journal = std::vector<std::string>;

class KeyRecorder : public KeyListener {
public:
    explicit KeyRecorder(Journal& journal, const char* name) : _journal(journal), _name(name) {}
    void OnKeyEvent(const KeyEvent& event) override {
        if (event.kind == KeyEventKind::Text) {
            _journal.push_back(_name + " text " + event.text);
        } else {
            _journal.push_back(_name + " key " + SDL_GetKeyName(event.key) + (event.repeat ? " repeat" : "") +
                               ((event.modifiers & KMOD_CTRL) ? " ctrl" : ""));
        }
        if (onEvent) onEvent();
    }
    std::function<void()> onEvent;

private:
    Journal& _journal;
    std::string _name;
};

SDL_Event Text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    return event;
}

SDL_Event KeyDown(SDL_Keycode key, Uint16 modifiers = KMOD_NONE, bool repeat = false) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = key;
    event.key.keysym.mod = modifiers;
    event.key.repeat = repeat ? 1 : 0;
    return event;
}

TEST(KeyInputTest, TextAndKeysFromSdlAndFromInjectionArriveInOrder) {
    Journal journal;
    test::HeadlessPlatform platform;
    KeyRecorder recorder(journal, "a");
    platform.App().Keys().AddListener(recorder);
    int backs = 0;
    platform.App().SetBackHandler([&] { ++backs; });

    SDL_Event queued = Text("h\xC3\xA9");
    SDL_PushEvent(&queued);
    platform.App().InjectEvent(KeyDown(SDLK_v, KMOD_LCTRL));
    platform.App().InjectEvent(KeyDown(SDLK_BACKSPACE, KMOD_NONE, true));
    platform.PressBack();
    platform.StepFrames(1);

    EXPECT_EQ((Journal{"a text h\xC3\xA9", "a key V ctrl", "a key Backspace repeat", "a key Escape"}), journal);
    EXPECT_EQ(1, backs) << "Escape still reaches the back handler";
    platform.App().Keys().RemoveListener(recorder);
}

TEST(KeyInputTest, AListenerThatLeavesDuringAnEventHearsNoMore) {
    Journal journal;
    test::HeadlessPlatform platform;
    KeyRecorder first(journal, "first");
    KeyRecorder second(journal, "second");
    platform.App().Keys().AddListener(first);
    platform.App().Keys().AddListener(second);
    first.onEvent = [&] { platform.App().Keys().RemoveListener(second); };

    platform.App().InjectEvent(Text("x"));
    platform.App().InjectEvent(Text("y"));
    platform.StepFrames(1);

    EXPECT_EQ((Journal{"first text x", "first text y"}), journal);
    EXPECT_EQ(1, platform.App().Keys().ListenerCount());
    platform.App().Keys().RemoveListener(first);
}

}  // namespace
}  // namespace hp::application

#include "platform/app/PointerDispatcher.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/LogCapture.h"

namespace hp::application {
namespace {

class Listener : public PointerListener {
public:
    Listener(std::string name, std::vector<std::string>& journal) : _name(std::move(name)), _journal(journal) {}
    void OnPointerEvent(const PointerEvent& event) override {
        _journal.push_back(_name + ":" + std::to_string(event.id));
        if (onEvent) onEvent();
    }
    std::function<void()> onEvent;

private:
    std::string _name;
    std::vector<std::string>& _journal;
};

PointerEvent Event(int id) {
    PointerEvent event;
    event.id = id;
    return event;
}

TEST(PointerDispatcherTest, ListenersMayLeaveAndJoinDuringADispatch) {
    std::vector<std::string> journal;
    PointerDispatcher dispatcher;
    Listener a("a", journal), b("b", journal), c("c", journal), late("late", journal);
    dispatcher.AddListener(a);
    dispatcher.AddListener(b);
    dispatcher.AddListener(c);
    a.onEvent = [&] {
        dispatcher.RemoveListener(c);  // not yet called: it must not be
        dispatcher.RemoveListener(a);  // itself
        dispatcher.AddListener(late);  // joins for the next event
        a.onEvent = nullptr;
    };

    dispatcher.Dispatch(Event(1));
    EXPECT_EQ((std::vector<std::string>{"a:1", "b:1"}), journal);
    EXPECT_EQ(2, dispatcher.ListenerCount());

    journal.clear();
    dispatcher.Dispatch(Event(2));
    EXPECT_EQ((std::vector<std::string>{"b:2", "late:2"}), journal);
}

TEST(PointerDispatcherTest, AThrowingListenerIsLoggedAndTheOthersStillHearTheEvent) {
    test::LogCapture log;
    std::vector<std::string> journal;
    PointerDispatcher dispatcher;
    Listener broken("broken", journal), next("next", journal);
    broken.onEvent = [] { throw std::runtime_error("no page"); };
    dispatcher.AddListener(broken);
    dispatcher.AddListener(next);
    dispatcher.Dispatch(Event(0));
    EXPECT_EQ((std::vector<std::string>{"broken:0", "next:0"}), journal);
    EXPECT_TRUE(log.Contains("event listener failed: no page")) << log.Joined();

    // The failed dispatch left the list usable: removal now takes effect at once.
    dispatcher.RemoveListener(broken);
    EXPECT_EQ(1, dispatcher.ListenerCount());
}

}  // namespace
}  // namespace hp::application

// LevelChangeNotifier: one change notification of a level, to which every tile that shows the level
// subscribes while it does; the subscription unsubscribes when it is dropped, and may outlive the level.
// Handlers run in subscription order and may subscribe or unsubscribe while they run. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "app/MainBus.h"

namespace hp::level {

class LevelChangeNotifier {
public:
    LevelChangeNotifier() = default;
    LevelChangeNotifier(const LevelChangeNotifier&) = delete;
    LevelChangeNotifier& operator=(const LevelChangeNotifier&) = delete;

    [[nodiscard]] app::Subscription Add(std::function<void()> handler) {
        auto entry = std::make_shared<Entry>(Entry{std::move(handler), true});
        _handlers->push_back(entry);
        return app::Subscription([weakList = std::weak_ptr<List>(_handlers), weakEntry = std::weak_ptr<Entry>(entry)] {
            auto list = weakList.lock();
            auto gone = weakEntry.lock();
            if (!list || !gone) return;
            gone->alive = false;
            std::erase(*list, gone);
        });
    }

    bool IsSet() const { return !_handlers->empty(); }

    void Invoke() const {
        // A copy, so that handlers may subscribe or unsubscribe while it is delivered; one dropped meanwhile
        // is skipped.
        auto handlers = *_handlers;
        for (const auto& entry : handlers)
            if (entry->alive) entry->handler();
    }

private:
    struct Entry {
        std::function<void()> handler;
        bool alive;
    };
    using List = std::vector<std::shared_ptr<Entry>>;
    std::shared_ptr<List> _handlers = std::make_shared<List>();
};

}  // namespace hp::level

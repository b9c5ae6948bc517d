// ActivityListener: turns the player's actions, as the screens announce them on the bus, into the
// counters of AppModel and the analytics events that depend on them. Owned by EventTrackSystem; main
// thread only.
#pragma once

#include <vector>

#include "app/MainBus.h"

namespace hp::app {
class AppModel;
}

namespace hp::analytics {

class ActivityListener {
public:
    ActivityListener(app::MainBus& bus, app::AppModel& appModel);

private:
    // The day-one funnel charts only the first time an action happens in the first 24 hours.
    template <typename Send>
    void ReportFirstOnDayOne(std::int32_t count, Send send);

    app::AppModel& _appModel;
    std::vector<app::Subscription> _subscriptions;
};

}  // namespace hp::analytics

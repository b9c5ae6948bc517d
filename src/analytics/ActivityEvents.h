// ActivityEvents: what the screens tell the analytics side about the player's actions. The screens send
// these on the bus and count nothing themselves; ActivityListener keeps the counters and sends the events.
#pragma once

#include <cstdint>
#include <string>

namespace hp::analytics {

// A tap on a level tile that opened (or started opening) its level.
struct ComEventLevelTileTapped {
    std::string Uuid;
    std::string PageName;  // the tile's page, as the events name it
    bool OnDailyPage = false;
    std::int32_t Position = 0;
    std::string Categories;
    std::string FromCategory;
    std::string LockName;
};

// A replay on the result page that ran long enough to count as watched.
struct ComEventReplayWatched {
    float ReplayTime = 0;
    std::int32_t Progress = 0;
};

// The finished picture was saved to the photo gallery or shared.
struct ComEventResultSharedOrSaved {};

}  // namespace hp::analytics

// DebugDeepLink: what the debug page's deep-link button does with the JSON typed into its field — a link
// of the form {"action": "...", "detail": "..."} followed as a push message's link would be, at once and
// whatever the time since the start, while no level is being painted. Text that is not such an object
// shows the toast "The json is invalid". Main thread only.
#pragma once

#include <string_view>

#include "app/MainBus.h"

namespace hp::screens {

void DebugPushDeepLink(app::MainBus& bus, std::string_view json);

}  // namespace hp::screens

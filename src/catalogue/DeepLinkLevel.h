// DeepLinkLevel: opens the level a push deep link names — asks the server for its level record (three
// tries, 10 s each, the public headers), takes the level from the gallery when the player has touched it,
// else makes it from the record as the catalogue does, and opens it as a tile of the library would, with
// "deep link" as its category and no list position. A name that is no uuid, a failed request and an answer
// that does not read are logged and open nothing. Main thread only.
#pragma once

#include <string>

#include "platform/async/Task.h"

namespace hp::app {
class MainBus;
}

namespace hp::catalogue {

inline constexpr const char* kDeepLinkCategory = "deep link";

async::Task<void> DeepLinkGoLevel(app::MainBus& bus, std::string uuid);

}  // namespace hp::catalogue

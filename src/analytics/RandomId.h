// RandomId: a random UUID (version 4) as lower-case text — an event's id, which the collector
// de-duplicates on, and an installation's distinct id. Any thread.
#pragma once

#include <string>

namespace hp::analytics {

std::string RandomId();

}  // namespace hp::analytics

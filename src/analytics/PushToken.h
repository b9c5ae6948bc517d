// PushToken: the push registration token of this installation — a random id made once, which is also the
// installation's topic on the push server — and the rule for names the push protocol takes in addresses
// (topics, message ids): 1 to 64 of A-Z a-z 0-9 - _. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace hp::analytics {

bool IsPushTopic(std::string_view text);

// `stored` when it is a token already (the stored setting), else a new random one.
std::string PushTokenFor(const std::string& stored);

}  // namespace hp::analytics

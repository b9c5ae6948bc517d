#include "analytics/PushToken.h"

#include <algorithm>

#include "analytics/RandomId.h"

namespace hp::analytics {

bool IsPushTopic(std::string_view text) {
    return !text.empty() && text.size() <= 64 && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

std::string PushTokenFor(const std::string& stored) { return IsPushTopic(stored) ? stored : RandomId(); }

}  // namespace hp::analytics

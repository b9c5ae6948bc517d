// PushStreamLine: one line of an ntfy JSON stream (GET /TOPIC/json) read into what the game needs — the
// event ("open", "keepalive", "message", ...), the message id that a later `since=` resumes after, and for a
// message its data: the message text is the deep link's JSON object of text entries, in its own order. A
// line that is not such a JSON object, or a message whose text is not one, says why. Pure; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace hp::analytics {

using PushData = std::vector<std::pair<std::string, std::string>>;

struct PushStreamLine {
    std::string Event;
    std::string Id;
    PushData Data;      // for a message only
    std::string Error;  // empty when the line reads

    bool IsMessage() const { return Error.empty() && Event == "message"; }
};

PushStreamLine ReadPushStreamLine(std::string_view line);

}  // namespace hp::analytics

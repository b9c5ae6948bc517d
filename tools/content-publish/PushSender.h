// PushSender: sends one push message the way ntfy takes one — a POST of the message text to SERVER/TOPIC
// with the push key as bearer token — or, to the content server, to every token that ever subscribed
// (SERVER/v1/push/all). The text is the game's deep link, the JSON object {"action": ..., "detail": ...}.
// Blocking; any thread.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace hp::contentpublish {

struct PushOrder {
    std::string server;                // "https://127.0.0.1:47800"; a trailing "/" is ignored
    std::optional<std::string> token;  // none: every token
    std::string action;
    std::string detail;
    std::string key;                   // the build settings' PushKey
    std::filesystem::path caBundle;    // trusted besides the system's authorities; empty for none
};

struct PushSent {
    std::string error;  // empty when the server took the message
    std::string answer;  // the server's answer
};

// The deep link's message text.
std::string DeepLinkMessage(const std::string& action, const std::string& detail);

PushSent SendPush(const PushOrder& order);

}  // namespace hp::contentpublish

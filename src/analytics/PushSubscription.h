// PushSubscription: the game's end of its push messages, spoken as ntfy's subscribe protocol so that any ntfy
// server can take over from the content server by changing one address — a topic per push token, GET
// "<server>/<token>/json" streaming one JSON message a line, `since=` resuming after the last message seen
// (kept across runs, so what arrived while the game was closed is fetched at its next start). The stream
// runs on the HTTP client's network thread, is reopened with a back-off that doubles up to a limit, and
// each message's data reaches the handler on the main loop. A line over the limit, one that never ends,
// or one that does not read is logged and dropped; the stream goes on. Created, used and destroyed on the
// main thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "analytics/PushStreamLine.h"
#include "platform/net/HttpClient.h"

namespace hp::store {
class SettingsStore;
}

namespace hp::analytics {

struct PushMessage {
    std::string Sender;  // the push server
    PushData Data;
};

struct PushSubscriptionOptions {
    std::chrono::milliseconds FirstRetry{1000};
    std::chrono::milliseconds LongestRetry{std::chrono::minutes(5)};
    // ntfy sends a keep-alive every 45 s; twice that in silence means the stream is dead.
    std::chrono::seconds StallTimeout{100};
    std::int64_t MaxLineBytes = 64 * 1024;
};

class PushSubscription {
public:
    static constexpr std::string_view kLastMessageKey = "PushLastMessageId";

    PushSubscription(std::shared_ptr<net::HttpClient> client, std::string serverUrl, std::string token,
                     store::SettingsStore& settings, std::function<void(PushMessage)> onMessage,
                     PushSubscriptionOptions options = {});
    ~PushSubscription();
    PushSubscription(const PushSubscription&) = delete;
    PushSubscription& operator=(const PushSubscription&) = delete;

    // Opens the stream; it stays open, or is reopened, until this object goes.
    void Start();

    // Streams opened so far, for tests and logs.
    int Connections() const;

private:
    // Shared with the stream's coroutine, which may outlive this object by a frame.
    struct State;
    static async::Task<void> Run(std::shared_ptr<State> state);

    std::shared_ptr<State> _state;
};

}  // namespace hp::analytics

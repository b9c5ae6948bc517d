#include "analytics/PushSubscription.h"

#include <algorithm>
#include <utility>

#include "analytics/PushToken.h"
#include "platform/async/Cancellation.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"
#include "platform/store/SettingsStore.h"

namespace hp::analytics {

struct PushSubscription::State {
    std::shared_ptr<net::HttpClient> client;
    std::string serverUrl;
    std::string token;
    store::SettingsStore* settings = nullptr;
    std::function<void(PushMessage)> onMessage;
    PushSubscriptionOptions options;
    async::CancellationSource cancellation;
    bool stopped = false;
    bool opened = false;  // the current stream has said "open"
    int connections = 0;

    // The last message seen, as `since=` takes it: an id of ntfy's letters, else every kept message.
    std::string Since() const {
        const std::string last = settings->GetString(kLastMessageKey);
        return IsPushTopic(last) ? last : "all";
    }

    void OnLine(const std::string& line) {
        if (stopped) return;
        PushStreamLine read = ReadPushStreamLine(line);
        if (!read.Error.empty()) {
            log::Warn("push: a line of the stream is dropped: {}", read.Error);
            return;
        }
        if (read.Event == "open") opened = true;
        if (read.Event != "message") return;
        log::Info("push: message {} from {}", read.Id, serverUrl);
        if (IsPushTopic(read.Id)) settings->SetString(kLastMessageKey, read.Id);
        onMessage(PushMessage{serverUrl, std::move(read.Data)});
    }
};

PushSubscription::PushSubscription(std::shared_ptr<net::HttpClient> client, std::string serverUrl, std::string token,
                                   store::SettingsStore& settings, std::function<void(PushMessage)> onMessage,
                                   PushSubscriptionOptions options)
    : _state(std::make_shared<State>()) {
    while (!serverUrl.empty() && serverUrl.back() == '/') serverUrl.pop_back();
    _state->client = std::move(client);
    _state->serverUrl = std::move(serverUrl);
    _state->token = std::move(token);
    _state->settings = &settings;
    _state->onMessage = std::move(onMessage);
    _state->options = options;
}

PushSubscription::~PushSubscription() {
    _state->stopped = true;
    _state->cancellation.Cancel();
}

void PushSubscription::Start() { async::Spawn(Run(_state), "push subscription"); }

int PushSubscription::Connections() const { return _state->connections; }

async::Task<void> PushSubscription::Run(std::shared_ptr<State> state) {
    auto retry = state->options.FirstRetry;
    while (!state->stopped) {
        net::HttpRequest request{.Url = state->serverUrl + "/" + state->token + "/json?since=" + state->Since()};
        request.Cancellation = state->cancellation.Token();
        request.StallTimeout = state->options.StallTimeout;
        request.MaxBodyBytes = state->options.MaxLineBytes;
        // Built apart from the co_await: GCC 12 destroys twice a capturing lambda made inside one. Weak, since
        // the transfer may end on the network thread, which must never hold the last hold of the client.
        std::function<void(std::string)> onLine = [weak = std::weak_ptr<State>(state)](std::string line) {
            if (auto alive = weak.lock()) alive->OnLine(line);
        };
        request.OnLine = std::move(onLine);
        state->opened = false;
        state->connections += 1;
        net::HttpResponse response = co_await state->client->Get(std::move(request));
        if (state->stopped) break;
        // A stream that was open ended (a server restart, a dead connection): reopen soon, as at first.
        if (state->opened) retry = state->options.FirstRetry;
        log::Warn("push: the stream of {} ended ({}); reopened in {} ms", state->serverUrl,
                  response.Error.empty() ? "closed by the server" : response.Error, retry.count());
        co_await async::Delay(retry);
        retry = std::min(retry * 2, state->options.LongestRetry);
    }
}

}  // namespace hp::analytics

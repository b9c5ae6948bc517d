// PushStore: the content server's push messages, in ntfy's terms: each message goes to a topic (one game's
// push token) and is kept there until a subscriber's stream has taken it or a day has passed, so a message
// sent while the game is closed reaches it at its next start; a message for every token goes to each topic
// that has ever subscribed. Held in memory, bounded per topic and in topics. Thread-safe: every event-loop
// thread publishes and streams through it; Generation lets a waiting stream look without taking the lock.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace hp::contentserver {

struct PushMessage {
    std::string Id;
    std::int64_t Time = 0;     // seconds since 1970
    std::int64_t Expires = 0;  // seconds since 1970
    std::string Topic;
    std::string Message;

    bool operator==(const PushMessage&) const = default;
};

class PushStore {
public:
    static constexpr std::chrono::seconds kKeepFor{24 * 60 * 60};
    static constexpr std::size_t kMaxMessageBytes = 4096;  // ntfy's own limit for a message
    static constexpr std::size_t kMaxKeptPerTopic = 100;   // beyond it the oldest is dropped
    static constexpr std::size_t kMaxTopics = 100000;      // subscribed or holding messages

    using Now = std::function<std::int64_t()>;  // seconds since 1970
    explicit PushStore(Now now = {});

    // ntfy's topic names: 1 to 64 of A-Z a-z 0-9 - _.
    static bool ValidTopic(std::string_view topic);

    // Keeps `message` for `topic`; none when the store holds as many topics as it may.
    std::optional<PushMessage> Publish(const std::string& topic, const std::string& message);
    // Keeps `message` for every topic that has ever subscribed; answers how many.
    std::size_t PublishToAll(const std::string& message);
    // A stream opened for `topic`: it counts as subscribed from now on.
    void Subscribe(const std::string& topic);
    // The messages kept for `topic`, oldest first, that come after `since` — a message id (those after it;
    // every kept one when the store no longer holds it), a time in seconds since 1970 (those sent then or
    // later), or "all" or empty (every kept one) — and forgets them, as delivered.
    std::vector<PushMessage> Take(const std::string& topic, std::string_view since);

    // Grows with every publish.
    std::uint64_t Generation() const { return _generation.load(std::memory_order_acquire); }

private:
    void DropExpired(std::deque<PushMessage>& kept, std::int64_t now) const;
    void Keep(const std::string& topic, PushMessage message);
    PushMessage Make(const std::string& topic, const std::string& message, std::int64_t now);

    Now _now;
    std::mutex _mutex;
    std::unordered_map<std::string, std::deque<PushMessage>> _kept;
    std::unordered_set<std::string> _subscribed;
    std::atomic<std::uint64_t> _generation{0};
};

}  // namespace hp::contentserver

#include "content-server/PushStore.h"

#include <algorithm>
#include <charconv>
#include <random>

namespace hp::contentserver {

namespace {

// ntfy's message ids: 12 letters and digits.
std::string MessageId() {
    static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof kAlphabet - 2);
    std::string id(12, ' ');
    for (char& c : id) c = kAlphabet[pick(random)];
    return id;
}

std::int64_t SystemSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

PushStore::PushStore(Now now) : _now(now ? std::move(now) : Now(SystemSeconds)) {}

bool PushStore::ValidTopic(std::string_view topic) {
    return !topic.empty() && topic.size() <= 64 && std::all_of(topic.begin(), topic.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    });
}

PushMessage PushStore::Make(const std::string& topic, const std::string& message, std::int64_t now) {
    return {MessageId(), now, now + kKeepFor.count(), topic, message};
}

void PushStore::Keep(const std::string& topic, PushMessage message) {
    auto& kept = _kept[topic];
    DropExpired(kept, message.Time);
    if (kept.size() == kMaxKeptPerTopic) kept.pop_front();
    kept.push_back(std::move(message));
}

std::optional<PushMessage> PushStore::Publish(const std::string& topic, const std::string& message) {
    std::lock_guard lock(_mutex);
    if (!_kept.contains(topic) && !_subscribed.contains(topic) && _kept.size() + _subscribed.size() >= kMaxTopics)
        return std::nullopt;
    PushMessage made = Make(topic, message, _now());
    Keep(topic, made);
    _generation.fetch_add(1, std::memory_order_release);
    return made;
}

std::size_t PushStore::PublishToAll(const std::string& message) {
    std::lock_guard lock(_mutex);
    const std::int64_t now = _now();
    for (const auto& topic : _subscribed) Keep(topic, Make(topic, message, now));
    _generation.fetch_add(1, std::memory_order_release);
    return _subscribed.size();
}

void PushStore::Subscribe(const std::string& topic) {
    std::lock_guard lock(_mutex);
    if (_subscribed.contains(topic) || _kept.size() + _subscribed.size() < kMaxTopics) _subscribed.insert(topic);
}

std::vector<PushMessage> PushStore::Take(const std::string& topic, std::string_view since) {
    std::lock_guard lock(_mutex);
    auto found = _kept.find(topic);
    if (found == _kept.end()) return {};
    auto& kept = found->second;
    DropExpired(kept, _now());
    auto first = kept.begin();
    std::int64_t fromTime = 0;
    auto [end, error] = std::from_chars(since.data(), since.data() + since.size(), fromTime);
    if (!since.empty() && error == std::errc() && end == since.data() + since.size()) {
        first = std::find_if(kept.begin(), kept.end(), [&](const PushMessage& m) { return m.Time >= fromTime; });
    } else if (since != "all") {
        auto seen = std::find_if(kept.begin(), kept.end(), [&](const PushMessage& m) { return m.Id == since; });
        if (seen != kept.end()) first = std::next(seen);
    }
    std::vector<PushMessage> taken(std::make_move_iterator(first), std::make_move_iterator(kept.end()));
    // What came before `since` was seen already, so it is delivered as well.
    _kept.erase(found);
    return taken;
}

void PushStore::DropExpired(std::deque<PushMessage>& kept, std::int64_t now) const {
    while (!kept.empty() && kept.front().Expires <= now) kept.pop_front();
}

}  // namespace hp::contentserver

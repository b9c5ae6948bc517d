#include "analytics/PushStreamLine.h"

#include <nlohmann/json.hpp>

namespace hp::analytics {

PushStreamLine ReadPushStreamLine(std::string_view line) {
    PushStreamLine read;
    const auto json = nlohmann::json::parse(line, nullptr, false);
    if (!json.is_object()) {
        read.Error = "not a JSON object";
        return read;
    }
    auto text = [&](const char* name) -> std::string {
        auto found = json.find(name);
        return found != json.end() && found->is_string() ? found->get<std::string>() : std::string();
    };
    read.Event = text("event");
    read.Id = text("id");
    if (read.Event.empty()) {
        read.Error = "no event";
        return read;
    }
    if (read.Event != "message") return read;
    const auto data = nlohmann::ordered_json::parse(text("message"), nullptr, false);
    if (!data.is_object()) {
        read.Error = "the message text is not a JSON object";
        return read;
    }
    for (const auto& [key, value] : data.items()) {
        if (!value.is_string()) {
            read.Error = "the message entry \"" + key + "\" is not text";
            return read;
        }
        read.Data.emplace_back(key, value.get<std::string>());
    }
    return read;
}

}  // namespace hp::analytics

// GalleryJson: the gallery file's records as JSON, for the support tool: every field under its name in
// the file's order, integers as integers, floats as numbers with a fraction, booleans, and null for what
// the file leaves absent. FromJson is the inverse, so the JSON of a file encodes back to the same bytes.
// Stateless; any thread.
//
//   auto json = GalleryJson::ToJson(GalleryCodec::Deserialize(bytes).data);
//   auto back = GalleryJson::FromJson(json);  // back.data encodes to `bytes` again
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "level/UserPlayedData.h"

namespace hp::level::GalleryJson {

nlohmann::ordered_json ToJson(const std::optional<UserPlayedData>& data);

struct FromJsonResult {
    std::optional<UserPlayedData> data;  // absent for JSON null
    std::string error;                   // which member is wrong and why; empty on success

    bool Ok() const { return error.empty(); }
};

// Every member must be present, none may be unknown, and each must have its field's type.
FromJsonResult FromJson(const nlohmann::ordered_json& json);

}  // namespace hp::level::GalleryJson

// GalleryJson: the gallery file's records as JSON, for the support tool: every field under its name in
// the file's order, integers as integers, floats as numbers with a fraction, booleans, and null for what
// the file leaves absent. FromJson is the inverse, so the JSON of a file encodes back to the same bytes.
// Stateless; any thread.
//
//   auto json = GalleryJson::ToJson(GalleryCodec::Deserialize(bytes).Value());
//   auto back = GalleryJson::FromJson(json);  // back.Value() encodes to `bytes` again
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "level/UserPlayedData.h"
#include "platform/Result.h"

namespace hp::level::GalleryJson {

nlohmann::ordered_json ToJson(const std::optional<UserPlayedData>& data);

// Every member must be present, none may be unknown, and each must have its field's type; the error says
// which member is wrong and why. JSON null is nullopt.
Result<std::optional<UserPlayedData>> FromJson(const nlohmann::ordered_json& json);

}  // namespace hp::level::GalleryJson

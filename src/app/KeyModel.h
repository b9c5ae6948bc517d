// KeyModel: the keys and identifiers of the outside analytics services. The build settings carry them as
// standard Base64 texts, and every read decodes its text again with a codec the model creates on first
// use. The seventh model on the bus; main thread only.
#pragma once

#include <optional>
#include <string>

#include "app/Base64Custom.h"
#include "app/Component.h"

namespace hp::app {

struct BuildSettings;

class KeyModel : public BaseModel {
public:
    explicit KeyModel(const BuildSettings& build);

    // Each raises Base64Error when its build setting holds a character outside the Base64 alphabet.
    std::string AttributionDevKey();
    std::string ProductAnalyticsHost();
    std::string ProductAnalyticsAppId();

private:
    std::string Decode(const std::string& stored);

    const std::string _attributionDevKey;
    const std::string _productAnalyticsHost;
    const std::string _productAnalyticsAppId;
    const std::string _defaultTable;
    const std::string _defaultPad;
    std::optional<Base64Custom> _base64;
};

}  // namespace hp::app

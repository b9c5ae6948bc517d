#include "app/KeyModel.h"

#include "app/BuildSettings.h"

namespace hp::app {

namespace {
constexpr const char* kStandardAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

KeyModel::KeyModel(const BuildSettings& build)
    : _attributionDevKey(build.AttributionDevKey),
      _productAnalyticsHost(build.ProductAnalyticsHost),
      _productAnalyticsAppId(build.ProductAnalyticsAppId),
      _defaultTable(build.Base64DefaultTable),
      _defaultPad(build.Base64DefaultPad) {}

std::string KeyModel::AttributionDevKey() { return Decode(_attributionDevKey); }
std::string KeyModel::ProductAnalyticsHost() { return Decode(_productAnalyticsHost); }
std::string KeyModel::ProductAnalyticsAppId() { return Decode(_productAnalyticsAppId); }

std::string KeyModel::Decode(const std::string& stored) {
    if (!_base64) {
        Base64Custom codec(_defaultTable, _defaultPad);
        codec.SetPad("=");
        codec.SetCodeTable(kStandardAlphabet);
        _base64 = std::move(codec);
    }
    return _base64->Decode(stored);
}

}  // namespace hp::app

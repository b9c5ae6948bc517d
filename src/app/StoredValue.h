// StoredInt and StoredText: a property over one key of the settings store, read at every access and
// written at every assignment (no cache), so a write is visible everywhere at once. The owner is the
// component whose bus carries the store. Main thread only.
#pragma once

#include <cstdint>
#include <string>

#include "app/Component.h"
#include "app/MainBus.h"
#include "app/SaturatingAdd.h"

namespace hp::app {

class StoredInt {
public:
    StoredInt(const Component& owner, const char* key, std::int32_t fallback = 0)
        : _owner(owner), _key(key), _fallback(fallback) {}

    std::int32_t Get() const { return Store().GetInt(_key, _fallback); }
    void Set(std::int32_t value) const { Store().SetInt(_key, value); }
    // Reads, adds and writes; answers the new value, held at the limits of a 32-bit integer.
    std::int32_t Add(std::int32_t amount) const {
        auto value = SaturatingAdd(Get(), amount);
        Set(value);
        return value;
    }
    const char* Key() const { return _key; }

private:
    store::SettingsStore& Store() const { return *_owner.Bus().Services().settings; }
    const Component& _owner;
    const char* _key;
    std::int32_t _fallback;
};

class StoredText {
public:
    StoredText(const Component& owner, const char* key, const char* fallback = "")
        : _owner(owner), _key(key), _fallback(fallback) {}

    std::string Get() const { return Store().GetString(_key, _fallback); }
    void Set(const std::string& value) const { Store().SetString(_key, value); }
    bool Exists() const { return Store().HasKey(_key); }
    const char* Key() const { return _key; }

private:
    store::SettingsStore& Store() const { return *_owner.Bus().Services().settings; }
    const Component& _owner;
    const char* _key;
    const char* _fallback;
};

}  // namespace hp::app

// AppServices: the platform services the bus carries for its components — the main loop and its clock,
// the settings store, the build settings, the native services, the texts of the current language and
// the data directory. The composition
// root fills it with the real ones; tests with fakes. Every pointer is set and outlives the bus.
#pragma once

#include <string>

#include "app/BuildSettings.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/i18n/Localization.h"
#include "platform/native/NativeServices.h"
#include "platform/store/SettingsStore.h"

namespace hp::app {

struct AppServices {
    async::MainLoop* loop = nullptr;
    async::Clock* clock = nullptr;
    store::SettingsStore* settings = nullptr;
    const BuildSettings* build = nullptr;
    native::NativeServices native;
    const i18n::Localization* localization = nullptr;
    std::string rootPath;  // the persistent data directory, without a trailing "/"
};

}  // namespace hp::app

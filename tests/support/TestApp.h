// TestApp: what a bus needs, made of fakes — a FakeClock-driven MainLoop, fake native services, a settings
// store in a fresh temp directory, the repository's build settings and texts. A test that simulates a later run of
// the game makes a new bus (and reopens the store with ReopenSettings) over the same directory.
// Header-only, so that each test program links only the folder it tests.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "app/AppServices.h"
#include "app/BuildSettings.h"
#include "support/FakeNative.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::test {

inline app::BuildSettings RepositoryBuildSettings() {
    auto settings = app::BuildSettings::Load(std::string(HP_SOURCE_DIR) + "/config/hueprint.json");
    if (!settings) throw std::runtime_error(settings.ErrorText());
    return *settings;
}

class TestApp {
public:
    explicit TestApp(async::LocalTime start = async::MakeLocalTime(2026, 3, 1, 8, 15, 0))
        : driver(2, start), build(RepositoryBuildSettings()) {
        localization.LoadTables(std::string(HP_SOURCE_DIR) + "/assets/i18n");
        ReopenSettings();
    }

    // Closes and reopens the settings database, as a new run of the game would.
    void ReopenSettings() {
        settings.reset();
        settings = std::make_unique<store::SettingsStore>(dir / "settings.db");
    }

    app::AppServices Services() {
        app::AppServices services;
        services.loop = &driver.loop;
        services.clock = &driver.clock;
        services.settings = settings.get();
        services.build = &build;
        services.native = native.Services();
        services.localization = &localization;
        services.rootPath = dir.Path().string();
        return services;
    }

    TempDir dir;
    LoopDriver driver;
    FakeNative native;
    app::BuildSettings build;
    i18n::Localization localization;
    std::unique_ptr<store::SettingsStore> settings;
};

}  // namespace hp::test

// The game's bus for a benchmark: a real clock and main loop, a settings store and the texts in a data
// directory of its own (removed with the rig), and Finish, which turns the loop until a task has ended. The
// benchmark registers the models and systems it measures. Header-only, because only the benchmarks that
// link the game use it; main thread.
#pragma once

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/AppServices.h"
#include "app/BuildSettings.h"
#include "app/MainBus.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/async/Task.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/i18n/Localization.h"
#include "platform/native/NativeServices.h"
#include "platform/store/SettingsStore.h"

namespace hp::bench {

// The build settings the build copies next to the programs; nullopt with the reason in `error`.
inline std::optional<app::BuildSettings> InstalledBuildSettings(std::string& error) {
    auto settings = app::BuildSettings::Load(app::BuildSettings::Locate(std::nullopt, fs::ExecutableDirectory()));
    if (!settings) {
        error = settings.ErrorText();
        return std::nullopt;
    }
    return std::move(settings).Value();
}

class BusRig {
public:
    // `name` tells the data directory apart in the temporary folder; a rig without one ends the program.
    BusRig(const std::string& name, app::BuildSettings build, native::NativeServices native = {})
        : _build(std::move(build)) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / ("hueprint-bench-" + name + "-XXXXXX")).string();
        if (!mkdtemp(pattern.data())) {
            std::fprintf(stderr, "bench: no temporary directory for %s\n", name.c_str());
            std::exit(1);
        }
        _root = pattern;
        _settings = std::make_unique<store::SettingsStore>(_root / "settings.db");
        app::AppServices services;
        services.loop = &_loop;
        services.clock = &_clock;
        services.settings = _settings.get();
        services.build = &_build;
        services.native = native;
        services.localization = &_texts;
        services.rootPath = _root.string();
        _bus = std::make_unique<app::MainBus>(services);
    }
    ~BusRig() {
        // What is still under way (a fetch, a cache write) gets a moment to end before the bus goes.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        while (_loop.HasWaiters() && std::chrono::steady_clock::now() < deadline) {
            _loop.WaitForPost(std::chrono::milliseconds(1));
            _loop.RunFrame();
        }
        _bus.reset();
        _settings.reset();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }
    BusRig(const BusRig&) = delete;
    BusRig& operator=(const BusRig&) = delete;

    app::MainBus& Bus() { return *_bus; }
    async::MainLoop& Loop() { return _loop; }
    const app::BuildSettings& Build() const { return _build; }
    store::SettingsStore& Settings() { return *_settings; }
    i18n::Localization& Texts() { return _texts; }
    const std::filesystem::path& Root() const { return _root; }

    // Turns the loop, waiting briefly for the workers between frames, until the task has ended.
    template <typename T>
    T Finish(async::Task<T> task) {
        std::optional<T> result;
        auto watch = [](async::Task<T> inner, std::optional<T>& out) -> async::Task<void> {
            out.emplace(co_await std::move(inner));
        };
        async::Spawn(watch(std::move(task), result));
        while (!result) {
            _loop.WaitForPost(std::chrono::milliseconds(1));
            _loop.RunFrame();
        }
        return std::move(*result);
    }
    void Finish(async::Task<void> task) {
        auto wrapped = [](async::Task<void> inner) -> async::Task<bool> {
            co_await std::move(inner);
            co_return true;
        };
        Finish(wrapped(std::move(task)));
    }

private:
    std::filesystem::path _root;
    app::BuildSettings _build;
    async::SystemClock _clock;
    async::MainLoop _loop{_clock};
    std::unique_ptr<store::SettingsStore> _settings;
    i18n::Localization _texts;
    std::unique_ptr<app::MainBus> _bus;
};

}  // namespace hp::bench

// The hueprint executable: reads the build settings and the command line, opens the settings store in
// the data directory, builds the game on the desktop services and runs the frame loop until it is told
// to stop (a signal, or --frames).
//
//   hueprint [--config FILE] [--data-dir DIR] [--screen WIDTHxHEIGHT] [--frames N]

#include <SDL.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "app/BuildSettings.h"
#include "main/Game.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/native/DesktopDeviceInfo.h"
#include "platform/native/DesktopDisplay.h"
#include "platform/native/DesktopNetworkMonitor.h"
#include "platform/native/DesktopVibrator.h"
#include "platform/store/SettingsStore.h"

namespace {

std::atomic<bool> stopRequested{false};

struct Options {
    std::optional<std::string> config;
    std::optional<std::string> dataDir;
    int screenWidth = 1080;
    int screenHeight = 2340;
    long frames = -1;  // run until stopped
};

void PrintUsage() {
    std::fprintf(stderr, "usage: hueprint [--config FILE] [--data-dir DIR] [--screen WIDTHxHEIGHT] [--frames N]\n");
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        std::optional<std::string> given;
        if (argument == "--config" && (given = value())) {
            options.config = *given;
        } else if (argument == "--data-dir" && (given = value())) {
            options.dataDir = *given;
        } else if (argument == "--screen" && (given = value())) {
            if (std::sscanf(given->c_str(), "%dx%d", &options.screenWidth, &options.screenHeight) != 2 ||
                options.screenWidth <= 0 || options.screenHeight <= 0)
                return std::nullopt;
        } else if (argument == "--frames" && (given = value())) {
            options.frames = std::strtol(given->c_str(), nullptr, 10);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

std::filesystem::path DataDir(const Options& options, const hp::app::BuildSettings& build) {
    if (options.dataDir) return *options.dataDir;
    if (const char* fromEnvironment = std::getenv("HUEPRINT_DATA_DIR"); fromEnvironment && *fromEnvironment)
        return fromEnvironment;
    if (char* pref = SDL_GetPrefPath(build.ProductName.c_str(), build.ProductName.c_str())) {
        std::filesystem::path path = pref;
        SDL_free(pref);
        return path;
    }
    return std::filesystem::current_path() / "hueprint-data";
}

}  // namespace

int main(int argc, char** argv) {
    auto options = ParseOptions(argc, argv);
    if (!options) {
        PrintUsage();
        return 2;
    }

    std::string error;
    auto settingsPath = hp::app::BuildSettings::Locate(options->config, hp::fs::ExecutableDirectory());
    auto build = hp::app::BuildSettings::Load(settingsPath, error);
    if (!build) {
        std::fprintf(stderr, "hueprint: %s\n", error.c_str());
        return 1;
    }

    auto dataDir = DataDir(*options, *build);
    std::error_code ignored;  // the settings store reports a directory it cannot use
    std::filesystem::create_directories(dataDir, ignored);
    auto rootPath = std::filesystem::absolute(dataDir).lexically_normal().string();
    while (rootPath.size() > 1 && rootPath.back() == '/') rootPath.pop_back();
    hp::log::Info("{} {}: data in {}", build->ProductName, build->Version, rootPath);

    std::signal(SIGINT, [](int) { stopRequested = true; });
    std::signal(SIGTERM, [](int) { stopRequested = true; });

    hp::async::SystemClock clock;
    hp::async::MainLoop loop(clock);
    hp::store::SettingsStore settings(rootPath + "/settings.db");
    hp::native::DesktopVibrator vibrator;
    hp::native::DesktopNetworkMonitor network;
    hp::native::DesktopDisplay display;
    display.SetScreenSize(options->screenWidth, options->screenHeight);
    hp::native::DesktopDeviceInfo device;
    hp::i18n::Localization localization;
    localization.LoadTables(hp::fs::ExecutableDirectory() / ".." / "assets" / "i18n");
    localization.SetDeviceLocale(device.PreferredLocale());

    hp::app::AppServices services;
    services.loop = &loop;
    services.clock = &clock;
    services.settings = &settings;
    services.build = &*build;
    services.native = {&vibrator, &network, &display, &device};
    services.localization = &localization;
    services.rootPath = rootPath;

    hp::main::Game game(services);
    game.ClassifyMainCanvas();

    bool announced = false;
    for (long frame = 0; !stopRequested && (options->frames < 0 || frame < options->frames); ++frame) {
        auto frameStart = std::chrono::steady_clock::now();
        game.RunFrame();
        if (!announced && game.Bus().FrameworkReady().IsCompleted()) {
            hp::log::Info("launch ready after {} frames", frame + 1);
            announced = true;
        }
        // Until the window paces frames with vsync, hold the target frame rate here.
        auto frameLength = std::chrono::microseconds(1'000'000 / std::max(1, display.TargetFrameRate()));
        std::this_thread::sleep_until(frameStart + frameLength);
    }
    hp::log::Info("stopped");
    return 0;
}

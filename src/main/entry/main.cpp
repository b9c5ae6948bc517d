// The hueprint executable: reads the build settings and the command line, opens the settings store in
// the data directory, opens the window on the desktop services and runs the start scene, then the main
// scene with the game, until the window closes, the game quits, a signal arrives or --frames frames have
// run (a screen at rest runs few frames a second, so N frames can take a while).
//
//   hueprint [--config FILE] [--data-dir DIR] [--window WIDTHxHEIGHT] [--safe-area AREA] [--frames N]
//            [--headless] [--server URL] [--ca-bundle FILE] [--automation SCRIPT]
//
// --window is the window's size in points (540x1170 by default; a high-DPI screen draws more pixels).
// --server and --ca-bundle override the build settings ServerHost and ExtraCaBundle (the content server
// and the extra authority the game trusts). --automation plays a script of taps, drags and checks as SDL
// input (see main/AutomationScript.h) and exits with 1 and the failing line when a check fails.
// --safe-area (or HUEPRINT_SAFE_AREA) simulates a phone's notch: "x,y,width,height" in pixels from the
// bottom left, or insets such as "top=100,bottom=34". --headless draws offscreen, with no visible window.

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/BuildSettings.h"
#include "main/AutomationScript.h"
#include "main/AutomationSession.h"
#include "main/GameScenes.h"
#include "main/LanguageSetting.h"
#include "platform/PictureAllocator.h"
#include "platform/Result.h"
#include "platform/app/Application.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/fs/Leftovers.h"
#include "platform/i18n/Localization.h"
#include "platform/log/Log.h"
#include "platform/native/DesktopDeviceInfo.h"
#include "platform/native/DesktopNetworkMonitor.h"
#include "platform/native/DesktopPhotoSaver.h"
#include "platform/native/DesktopShareSheet.h"
#include "platform/native/DesktopVibrator.h"
#include "platform/native/PicturesDirectory.h"
#include "platform/native/UrlStorePage.h"
#include "platform/store/SettingsStore.h"

namespace {

struct Options {
    std::optional<std::string> config;
    std::optional<std::string> dataDir;
    std::optional<std::string> safeArea;
    int screenWidth = 540;
    int screenHeight = 1170;
    std::optional<std::string> server;
    std::optional<std::string> caBundle;
    std::optional<std::string> automation;
    std::optional<std::uint64_t> frames;  // run until stopped
    bool headless = false;
};

void PrintUsage() {
    std::fprintf(stderr,
                 "usage: hueprint [--config FILE] [--data-dir DIR] [--window WIDTHxHEIGHT] [--safe-area AREA]\n"
                 "                [--frames N] [--headless] [--server URL] [--ca-bundle FILE] [--automation SCRIPT]\n");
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
        } else if (argument == "--safe-area" && (given = value())) {
            options.safeArea = *given;
        } else if (argument == "--server" && (given = value())) {
            options.server = *given;
        } else if (argument == "--ca-bundle" && (given = value())) {
            options.caBundle = *given;
        } else if (argument == "--automation" && (given = value())) {
            options.automation = *given;
        } else if (argument == "--window" && (given = value())) {
            char end = 0;
            if (std::sscanf(given->c_str(), "%dx%d%c", &options.screenWidth, &options.screenHeight, &end) != 2 ||
                options.screenWidth <= 0 || options.screenHeight <= 0)
                return std::nullopt;
        } else if (argument == "--frames" && (given = value())) {
            char* end = nullptr;
            long long frames = std::strtoll(given->c_str(), &end, 10);
            if (given->empty() || *end != '\0' || frames < 0) return std::nullopt;
            options.frames = static_cast<std::uint64_t>(frames);
        } else if (argument == "--headless") {
            options.headless = true;
        } else {
            return std::nullopt;
        }
    }
    if (!options.safeArea) {
        if (const char* fromEnvironment = std::getenv("HUEPRINT_SAFE_AREA")) options.safeArea = fromEnvironment;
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

// The commands of the script, checked before the game starts, or why there are none.
hp::Result<std::vector<hp::main::AutomationCommand>> ReadAutomationScript(const std::string& path) {
    std::ifstream file(path);
    std::stringstream script;
    script << file.rdbuf();
    if (!file) return hp::Error{"cannot read the automation script " + path};
    auto parse = hp::main::ParseAutomationScript(script.str());
    if (!parse) return hp::Error{path + ": " + parse.ErrorText()};
    return parse;
}

// The data directory, made if missing, as an absolute path without a trailing slash.
std::string DataRoot(const std::filesystem::path& dataDir) {
    std::error_code ignored;  // the settings store reports a directory it cannot use
    std::filesystem::create_directories(dataDir, ignored);
    auto rootPath = std::filesystem::absolute(dataDir).lexically_normal().string();
    while (rootPath.size() > 1 && rootPath.back() == '/') rootPath.pop_back();
    return rootPath;
}

hp::application::ApplicationOptions WindowOptions(const Options& options, const hp::app::BuildSettings& build) {
    hp::application::ApplicationOptions window;
    window.title = build.ProductName;
    window.width = options.screenWidth;
    window.height = options.screenHeight;
    window.headless = options.headless;
    window.safeArea = options.safeArea.value_or("");
    window.clearColor = {1, 1, 1, 1};  // the background, #FFFFFF
    return window;
}

}  // namespace

int main(int argc, char** argv) {
    hp::MapPictureSizedBlocksOnTheirOwn();
    auto options = ParseOptions(argc, argv);
    if (!options) {
        PrintUsage();
        return 2;
    }

    auto settingsPath = hp::app::BuildSettings::Locate(options->config, hp::fs::ExecutableDirectory());
    auto build = hp::app::BuildSettings::Load(settingsPath);
    if (!build) {
        std::fprintf(stderr, "hueprint: %s\n", build.ErrorText().c_str());
        return 1;
    }

    if (options->server) build->ServerHost = *options->server;
    if (options->caBundle) build->ExtraCaBundle = std::filesystem::absolute(*options->caBundle).string();
    std::optional<hp::main::AutomationSession> automation;
    if (options->automation) {
        auto commands = ReadAutomationScript(*options->automation);
        if (!commands) {
            std::fprintf(stderr, "hueprint: %s\n", commands.ErrorText().c_str());
            return 2;
        }
        automation.emplace(std::move(commands).Value());
    }

    const std::string rootPath = DataRoot(DataDir(*options, *build));
    hp::log::Info("{} {}: data in {}", build->ProductName, build->Version, rootPath);

    hp::async::SystemClock clock;
    hp::async::MainLoop loop(clock);
    hp::store::SettingsStore settings(rootPath + "/settings.db");
    hp::native::DesktopVibrator vibrator;
    hp::native::DesktopNetworkMonitor network;
    hp::native::DesktopDeviceInfo device;
    auto openUrl = [&device](const std::string& url) { return device.OpenUrl(url); };
    hp::native::DesktopPhotoSaver photoSaver(hp::native::PicturesDirectory());
    const std::filesystem::path shareDir = std::filesystem::path(rootPath) / "Share";
    // Share copies and the temporary files of writes a crash cut short are never needed after a day.
    const int leftovers = hp::fs::RemoveLeftovers(
        rootPath, shareDir, std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
    if (leftovers > 0) hp::log::Info("removed {} leftover files", leftovers);
    hp::native::DesktopShareSheet shareSheet(shareDir, openUrl);
    hp::native::UrlStorePage storePage(openUrl);
    hp::i18n::Localization localization;
    localization.LoadTables(hp::fs::ExecutableDirectory() / ".." / "assets" / "i18n");
    localization.SetDeviceLocale(device.PreferredLocale());
    hp::main::ApplyLanguageSetting(localization, settings);

    // SDL turns SIGINT and SIGTERM into a quit event, so a signal ends the run like closing the window, with
    // the open level saved and on disk before the process exits.
    auto made = hp::application::Application::Create(WindowOptions(*options, *build), loop);
    if (!made) {
        std::fprintf(stderr, "hueprint: %s\n", made.ErrorText().c_str());
        return 1;
    }
    std::unique_ptr<hp::application::Application> app = std::move(made).Value();

    hp::app::AppServices services;
    services.loop = &loop;
    services.clock = &clock;
    services.settings = &settings;
    services.build = &*build;
    services.native = {&vibrator, &network, &app->Display(), &device, &photoSaver, &shareSheet, &storePage};
    services.localization = &localization;
    services.rootPath = rootPath;

    auto scenes = hp::main::AddGameScenes(*app, services, automation ? &*automation : nullptr);
    app->Scenes().LoadScene(scenes.start);
    auto frames = app->Run(options->frames);
    // A run that ends at its frame limit ends like a quit: the open level is saved and the writes finished.
    app->FinishRun();
    hp::log::Info("stopped after {} frames", frames);
    if (automation && !automation->Failure().empty()) {
        std::fprintf(stderr, "hueprint: %s: %s\n", options->automation->c_str(), automation->Failure().c_str());
        return 1;
    }
    return 0;
}

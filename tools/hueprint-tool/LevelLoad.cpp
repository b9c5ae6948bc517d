// hueprint-tool level load PACKAGE --uuid U [--data-dir D] [--color] [--verbose]
//
// Runs GamingSystem's whole pipeline on an offscreen GL context with the real HTTP client: a PACKAGE that is
// a path is fetched as a file:// address (so the download, its resume from a part file and the extraction
// all run), an http(s) address as it is. Without --data-dir the level goes to a fresh temporary directory
// that is removed afterwards; with one, a part file left there by an interrupted download is resumed. Prints
// one JSON line: the final LoadStatus name, the region and group counts, and the stopwatches in
// milliseconds. Exit code 0 when the load completed, 1 otherwise, 2 for wrong usage.

#include "LevelLoad.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppModel.h"
#include "app/AppServices.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "content/transfer/CacheSystem.h"
#include "content/transfer/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/GlContext.h"
#include "platform/i18n/Localization.h"
#include "platform/store/SettingsStore.h"

namespace hp::tool {

namespace {

namespace stdfs = std::filesystem;

struct LoadOptions {
    std::string package;
    std::string uuid;
    std::optional<std::string> dataDir;
    bool color = false;
    bool verbose = false;
};

std::optional<LoadOptions> ParseLoadOptions(const std::vector<std::string>& arguments) {
    LoadOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (argument == "--uuid" && hasValue) {
            options.uuid = arguments[++i];
        } else if (argument == "--data-dir" && hasValue) {
            options.dataDir = arguments[++i];
        } else if (argument == "--color") {
            options.color = true;
        } else if (argument == "--verbose") {
            options.verbose = true;
        } else if (!argument.starts_with("--") && options.package.empty()) {
            options.package = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.package.empty() || options.uuid.empty()) return std::nullopt;
    return options;
}

std::string PackageUrl(const std::string& package) {
    if (package.starts_with("https://") || package.starts_with("http://") || package.starts_with("file://"))
        return package;
    return "file://" + stdfs::absolute(package).lexically_normal().string();
}

const char* StatusName(level::LevelLoadStatus status) {
    switch (status) {
        case level::LevelLoadStatus::Idle: return "Idle";
        case level::LevelLoadStatus::Loading: return "Loading";
        case level::LevelLoadStatus::Completed: return "Completed";
        case level::LevelLoadStatus::DownloadFailed: return "DownloadFailed";
        case level::LevelLoadStatus::FileFailed: return "FileFailed";
    }
    return "Idle";
}

// A directory made for this run, removed with what is in it when the run ends.
class ScratchDirectory {
public:
    ScratchDirectory() {
        std::string pattern = (stdfs::temp_directory_path() / "hueprint-load-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
    }
    ~ScratchDirectory() {
        std::error_code ignored;
        if (!_path.empty()) stdfs::remove_all(_path, ignored);
    }
    const stdfs::path& Path() const { return _path; }

private:
    stdfs::path _path;
};

// Runs frames, unpaced, until the task has finished and nothing waits on the loop any more.
void RunUntilDone(async::MainLoop& loop, async::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    auto watch = [](async::Task<void> inner, std::shared_ptr<bool> finished) -> async::Task<void> {
        co_await std::move(inner);
        *finished = true;
    };
    async::Spawn(watch(std::move(task), done), "hueprint-tool");
    while (!*done || loop.HasWaiters()) loop.RunFrame();
}

}  // namespace

int LoadLevelPackage(ToolContext& context, const std::vector<std::string>& arguments) {
    const auto options = ParseLoadOptions(arguments);
    if (!options) return kExitUsage;
    const app::BuildSettings* build = context.Build();
    if (build == nullptr) return kExitFailed;
    if (options->verbose) app::AppModel::SetDebugMode(true);

    ScratchDirectory scratch;
    const stdfs::path dataDir = options->dataDir ? stdfs::path(*options->dataDir) : scratch.Path();
    if (dataDir.empty()) return Fail("cannot create a temporary data directory");
    std::error_code error;
    stdfs::create_directories(dataDir, error);
    if (error) return Fail("cannot create " + dataDir.string() + ": " + error.message());
    std::string rootPath = stdfs::absolute(dataDir).lexically_normal().string();
    while (rootPath.size() > 1 && rootPath.back() == '/') rootPath.pop_back();

    // The tool never shows anything: SDL's offscreen driver, unless the caller chose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gfx::GlContextOptions window;
    window.title = "hueprint-tool";
    window.width = 64;
    window.height = 64;
    window.hidden = true;
    window.swapInterval = 0;
    std::string glError;
    auto gl = gfx::GlContext::Create(window, &glError);
    if (!gl) return Fail("no OpenGL ES 3 context: " + glError);

    async::SystemClock clock;
    async::MainLoop loop(clock);
    store::SettingsStore settings(rootPath + "/settings.db");
    const i18n::Localization texts;  // the loader shows no text
    app::AppServices services;
    services.loop = &loop;
    services.clock = &clock;
    services.settings = &settings;
    services.build = build;
    services.localization = &texts;
    services.rootPath = rootPath;

    int exitCode = kExitFailed;
    {
        app::MainBus bus(services);
        bus.InitModel(std::make_unique<app::AppModel>(*build));
        bus.InitModel(std::make_unique<app::ConfigModel>(*build));
        auto& model = bus.InitModel(std::make_unique<level::GamingModel>());
        bus.InitModel(std::make_unique<level::GalleryModel>());
        bus.InitSystem(std::make_unique<transfer::NetworkSystem>());
        bus.InitSystem(std::make_unique<transfer::CacheSystem>());
        auto& gallery = bus.InitSystem(std::make_unique<level::GallerySystem>());
        auto& gaming = bus.InitSystem(std::make_unique<level::GamingSystem>());
        bus.RunFrameworkInitHooks();
        RunUntilDone(loop, gallery.AsyncInit());
        RunUntilDone(loop, gaming.AsyncInit());

        auto levelData = std::make_shared<level::LevelData>();
        levelData->LevelUuid = options->uuid;
        levelData->LevelDataUrl = PackageUrl(options->package);
        levelData->LevelColor = options->color ? level::LevelColorType::Color : level::LevelColorType::Single;

        const auto started = std::chrono::steady_clock::now();
        // A load that is not aborted always ends with a status other than Loading.
        gaming.LoadLevelAlways(levelData);
        while (model.LoadStatus == level::LevelLoadStatus::Loading || loop.HasWaiters()) loop.RunFrame();
        const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - started;

        const auto& times = gaming.LastLoadTimes();
        const nlohmann::ordered_json report = {
            {"status", StatusName(model.LoadStatus)},
            {"regions", model.LevelAreas.Size()},
            {"groups", model.LevelGroups.size()},
            {"downloadMs", times.DownloadMilliseconds},
            {"decompressMs", times.DecompressMilliseconds},
            {"parseMs", times.ParseMilliseconds},
            {"totalMs", total.count()},
        };
        std::printf("%s\n", report.dump().c_str());
        if (model.LoadStatus == level::LevelLoadStatus::Completed) exitCode = kExitOk;
        gaming.ClearLevelMemory(true);
    }
    return exitCode;
}

}  // namespace hp::tool

// hueprint-tool level load PACKAGE --uuid U [--data-dir D] [--color] [--verbose]
//
// Runs GamingSystem's whole pipeline on an offscreen GL context with the real HTTP client: a PACKAGE that is
// a path is fetched as a file:// address (so the download, its resume from a part file and the extraction
// all run), an http(s) address as it is. Without --data-dir the level goes to a fresh temporary directory
// that is removed afterwards; with one, a part file left there by an interrupted download is resumed. Prints
// one JSON line: the final LoadStatus name, the region and group counts, and the stopwatches in
// milliseconds, the serial one-core floor of the same package (libzip, libwebp and the parser one after
// another, measured after the load; null for an http(s) address) and the load's time against it, and the
// process's peak resident memory. Exit code 0 when the load completed, 1 otherwise, 2 for wrong usage.

#include "LevelLoad.h"

#include "SerialLoadFloor.h"

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "app/AppModel.h"
#include "app/ConfigModel.h"
#include "app/PlayerModel.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "platform/async/Spawn.h"
#include "platform/fs/AtomicFile.h"
#include "platform/gfx/GlContext.h"

namespace hp::tool {

namespace stdfs = std::filesystem;

std::optional<LevelOptions> ParseLevelOptions(const std::vector<std::string>& arguments,
                                              const ExtraOptionParser& extra) {
    LevelOptions options;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        const bool hasValue = i + 1 < arguments.size();
        if (const std::size_t used = extra ? extra(arguments, i) : 0; used > 0) {
            i += used - 1;
        } else if (argument == "--uuid" && hasValue) {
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

namespace {

std::string PackageUrl(const std::string& package) {
    if (package.starts_with("https://") || package.starts_with("http://") || package.starts_with("file://"))
        return package;
    return "file://" + stdfs::absolute(package).lexically_normal().string();
}

}  // namespace

double PeakResidentMebibytes() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::stod(line.substr(6)) / 1024.0;
    return 0;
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

ScratchDirectory::ScratchDirectory() {
    std::string pattern = (stdfs::temp_directory_path() / "hueprint-load-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) _path = pattern;
}

ScratchDirectory::~ScratchDirectory() {
    std::error_code ignored;
    if (!_path.empty()) stdfs::remove_all(_path, ignored);
}

void RunUntilDone(async::MainLoop& loop, async::Task<void> task) {
    auto done = std::make_shared<bool>(false);
    auto watch = [](async::Task<void> inner, std::shared_ptr<bool> finished) -> async::Task<void> {
        co_await std::move(inner);
        *finished = true;
    };
    async::Spawn(watch(std::move(task), done), "hueprint-tool");
    while (!*done || loop.HasWaiters()) loop.RunFrame();
}

std::unique_ptr<LevelSession> LevelSession::Open(const LevelOptions& options, const app::BuildSettings& build,
                                                 async::MainLoop& loop, async::Clock& clock,
                                                 native::NativeServices native) {
    if (options.verbose) app::AppModel::SetDebugMode(true);
    auto scratch = options.dataDir ? nullptr : std::make_unique<ScratchDirectory>();
    const stdfs::path dataDir = options.dataDir ? stdfs::path(*options.dataDir) : scratch->Path();
    if (dataDir.empty()) {
        Fail("cannot create a temporary data directory");
        return nullptr;
    }
    std::error_code error;
    stdfs::create_directories(dataDir, error);
    if (error) {
        Fail("cannot create " + dataDir.string() + ": " + error.message());
        return nullptr;
    }
    std::string rootPath = stdfs::absolute(dataDir).lexically_normal().string();
    while (rootPath.size() > 1 && rootPath.back() == '/') rootPath.pop_back();
    return std::unique_ptr<LevelSession>(
        new LevelSession(options, std::move(scratch), rootPath, build, loop, clock, native));
}

LevelSession::LevelSession(const LevelOptions& options, std::unique_ptr<ScratchDirectory> scratch,
                           const std::string& rootPath, const app::BuildSettings& build, async::MainLoop& loop,
                           async::Clock& clock, native::NativeServices native)
    : _options(options), _loop(loop), _scratch(std::move(scratch)), _settings(rootPath + "/settings.db") {
    app::AppServices services;
    services.loop = &loop;
    services.clock = &clock;
    services.settings = &_settings;
    services.build = &build;
    services.native = native;
    services.localization = &_texts;
    services.rootPath = rootPath;

    _bus = std::make_unique<app::MainBus>(services);
    _bus->InitModel(std::make_unique<app::AppModel>(build));
    _bus->InitModel(std::make_unique<app::ConfigModel>(build));
    _bus->InitModel(std::make_unique<app::PlayerModel>());
    _model = &_bus->InitModel(std::make_unique<level::GamingModel>());
    _bus->InitModel(std::make_unique<level::GalleryModel>());
    _bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
    _bus->InitSystem(std::make_unique<transfer::CacheSystem>());
    auto& gallery = _bus->InitSystem(std::make_unique<level::GallerySystem>());
    _gaming = &_bus->InitSystem(std::make_unique<level::GamingSystem>());
    _bus->RunFrameworkInitHooks();
    RunUntilDone(loop, gallery.AsyncInit());
    RunUntilDone(loop, _gaming->AsyncInit());
}

LevelSession::~LevelSession() {
    _gaming->ClearLevelMemory(true);
    _bus.reset();
}

level::LevelLoadStatus LevelSession::Load(const std::function<bool()>& frame) {
    auto levelData = std::make_shared<level::LevelData>();
    levelData->LevelUuid = _options.uuid;
    levelData->LevelDataUrl = PackageUrl(_options.package);
    levelData->LevelColor = _options.color ? level::LevelColorType::Color : level::LevelColorType::Single;
    // A load that is not aborted always ends with a status other than Loading.
    _gaming->LoadLevelAlways(levelData);
    while (_model->LoadStatus == level::LevelLoadStatus::Loading || _loop.HasWaiters())
        if (!frame()) break;
    return _model->LoadStatus;
}

int LoadLevelPackage(ToolContext& context, const std::vector<std::string>& arguments) {
    const auto options = ParseLevelOptions(arguments);
    if (!options) return kExitUsage;
    const app::BuildSettings* build = context.Build();
    if (build == nullptr) return kExitFailed;

    // The tool never shows anything: SDL's offscreen driver, unless the caller chose another.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    gfx::GlContextOptions window;
    window.title = "hueprint-tool";
    window.width = 64;
    window.height = 64;
    window.hidden = true;
    window.swapInterval = 0;
    auto gl = gfx::GlContext::Create(window);
    if (!gl) return Fail("no OpenGL ES 3 context: " + gl.ErrorText());

    async::SystemClock clock;
    async::MainLoop loop(clock);
    auto session = LevelSession::Open(*options, *build, loop, clock);
    if (!session) return kExitFailed;

    const auto started = std::chrono::steady_clock::now();
    const level::LevelLoadStatus status = session->Load([&loop] {
        loop.RunFrame();
        // Frames come at once while a step waits for one; otherwise the main thread waits for the workers
        // instead of taking a core from them, as the game's own frame loop does.
        if (!loop.HasFrameWaiters()) loop.WaitForPost(std::chrono::milliseconds(1));
        return true;
    });
    const std::chrono::duration<double, std::milli> total = std::chrono::steady_clock::now() - started;

    const double peakResident = PeakResidentMebibytes();

    nlohmann::ordered_json floor = nullptr;
    nlohmann::ordered_json ratio = nullptr;
    const std::string url = PackageUrl(options->package);
    if (url.starts_with("file://")) {
        const auto package = fs::ReadWholeFile(url.substr(7));
        std::string problem = package.ErrorText();
        const std::string password = session->Bus().GetModel<app::ConfigModel>().GetLevelPassword(options->uuid);
        std::optional<double> floorMs;
        if (package && *package) floorMs = SerialLoadFloorMilliseconds(**package, password, options->uuid, problem);
        if (floorMs) {
            floor = *floorMs;
            ratio = total.count() / *floorMs;
        } else if (options->verbose) {
            std::fprintf(stderr, "hueprint-tool: no serial floor: %s\n", problem.c_str());
        }
    }

    const level::GamingModel& model = session->Model();
    const auto& times = session->Gaming().LastLoadTimes();
    const nlohmann::ordered_json report = {
        {"status", StatusName(status)},
        {"regions", model.LevelAreas.Size()},
        {"groups", model.LevelGroups.size()},
        {"downloadMs", times.DownloadMilliseconds},
        {"decompressMs", times.DecompressMilliseconds},
        {"parseMs", times.ParseMilliseconds},
        {"totalMs", total.count()},
        {"serialFloorMs", floor},
        {"floorRatio", ratio},
        {"peakResidentMiB", peakResident},
    };
    std::printf("%s\n", report.dump().c_str());
    return status == level::LevelLoadStatus::Completed ? kExitOk : kExitFailed;
}

}  // namespace hp::tool

// hueprint-tool's level loading: the options every level command shares, and a session that runs the game's
// level loader on one package with the models and systems it needs — `level load` reports how it ended, and
// `paint` opens the loaded level. Main thread of the tool.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ToolCommand.h"
#include "app/AppServices.h"
#include "app/MainBus.h"
#include "level/GamingModel.h"
#include "level/GamingSystem.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/i18n/Localization.h"
#include "platform/store/SettingsStore.h"

namespace hp::tool {

// PACKAGE --uuid U [--data-dir D] [--color] [--verbose].
struct LevelOptions {
    std::string package;  // a path, or an http(s) or file address
    std::string uuid;
    std::optional<std::string> dataDir;
    bool color = false;
    bool verbose = false;
};

// Takes a command's own option at `arguments[at]`: answers how many arguments it used, 0 for none it knows.
using ExtraOptionParser = std::function<std::size_t(const std::vector<std::string>& arguments, std::size_t at)>;

// The shared options; anything else goes to `extra` first. Nullopt for wrong usage.
std::optional<LevelOptions> ParseLevelOptions(const std::vector<std::string>& arguments,
                                              const ExtraOptionParser& extra = {});

// A directory made for this run, removed with what is in it when the run ends.
class ScratchDirectory {
public:
    ScratchDirectory();
    ~ScratchDirectory();
    ScratchDirectory(const ScratchDirectory&) = delete;
    ScratchDirectory& operator=(const ScratchDirectory&) = delete;
    const std::filesystem::path& Path() const { return _path; }

private:
    std::filesystem::path _path;
};

// One level loaded by the game's loader: the data directory (--data-dir, or a scratch directory), the settings
// store there, and a bus with the models and systems the loader and the painting board read. A GL context
// must be current while it loads and until it is destroyed, which releases the level.
class LevelSession {
public:
    // Null after printing why it could not be set up.
    static std::unique_ptr<LevelSession> Open(const LevelOptions& options, const app::BuildSettings& build,
                                              async::MainLoop& loop, async::Clock& clock,
                                              native::NativeServices native = {});
    ~LevelSession();
    LevelSession(const LevelSession&) = delete;
    LevelSession& operator=(const LevelSession&) = delete;

    // Loads the package, running `frame` (one frame of the caller's loop, false to stop) until the load
    // has ended; answers the final status (Loading when `frame` stopped it).
    level::LevelLoadStatus Load(const std::function<bool()>& frame);

    app::MainBus& Bus() { return *_bus; }
    level::GamingModel& Model() { return *_model; }
    level::GamingSystem& Gaming() { return *_gaming; }

private:
    LevelSession(const LevelOptions& options, std::unique_ptr<ScratchDirectory> scratch, const std::string& rootPath,
                 const app::BuildSettings& build, async::MainLoop& loop, async::Clock& clock,
                 native::NativeServices native);

    LevelOptions _options;
    async::MainLoop& _loop;
    std::unique_ptr<ScratchDirectory> _scratch;
    store::SettingsStore _settings;
    i18n::Localization _texts;  // the loader and the board show no text of their own
    std::unique_ptr<app::MainBus> _bus;
    level::GamingModel* _model = nullptr;
    level::GamingSystem* _gaming = nullptr;
};

// Runs frames, unpaced, until the task has finished and nothing waits on the loop any more.
void RunUntilDone(async::MainLoop& loop, async::Task<void> task);

// The process's peak resident memory so far (VmHWM), in MiB.
double PeakResidentMebibytes();

// The name of a load status, as the tool prints it.
const char* StatusName(level::LevelLoadStatus status);

// `arguments` after "level load": the shared options.
int LoadLevelPackage(ToolContext& context, const std::vector<std::string>& arguments);

}  // namespace hp::tool

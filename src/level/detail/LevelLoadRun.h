// The state of one run of LevelLoader's pipeline, and the worker jobs that read and decode a level's files
// ahead of the steps that use them. Internal to LevelLoader; main thread only (the jobs run on workers and
// hand their results back through the main loop).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "level/LevelLoader.h"
#include "level/LevelPackagePaths.h"
#include "level/LevelPackageReader.h"
#include "level/detail/BackgroundJob.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Stopwatch.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level {

namespace detail {
// Where a job of the prefetch gets its file's bytes, on its worker, or why it cannot.
using FileSource = std::function<Result<fs::Bytes>()>;
}  // namespace detail

// The jobs that read and decode a level's files ahead of the steps that use them, each on a worker of its
// own: started entry by entry while the package is being extracted, or from the files already on the
// device. A file with an empty path has no job.
class LevelLoader::Prefetch {
public:
    Prefetch(std::string detailsPath, std::string outlinePath, std::string stencilPath, std::string coloredPath,
             bool packColored = false)
        : _details(std::move(detailsPath)),
          _outline(std::move(outlinePath)),
          _stencil(std::move(stencilPath)),
          _colored(std::move(coloredPath)),
          _packColored(packColored) {}

    // Starts the job of the level's file at `path` on the bytes `source` gives; false when `path` is none of
    // the level's files, or its job has started already.
    bool Start(async::MainLoop& loop, const std::string& path, detail::FileSource source);
    // Starts every job that has not started yet on its file as it is on the device.
    void StartRest(async::MainLoop& loop);

    std::optional<detail::BackgroundJob<Result<LevelRegions>>> regions;
    std::optional<detail::BackgroundJob<Result<DecodedLevelPicture>>> outline;
    std::optional<detail::BackgroundJob<Result<DecodedLevelStencil>>> stencil;
    std::optional<detail::BackgroundJob<Result<DecodedLevelPicture>>> colored;

private:
    std::string _details;
    std::string _outline;
    std::string _stencil;
    std::string _colored;
    bool _packColored = false;
};

struct LevelLoader::Run {
    Run(const async::Clock& clock, std::shared_ptr<LevelLoadTicket> ticket)
        : ticket(std::move(ticket)), download(clock), decompress(clock), parse(clock) {}

    std::shared_ptr<LevelLoadTicket> ticket;
    std::shared_ptr<LevelData> level;
    LevelPackagePaths paths;
    bool exist = false;    // the package was extracted before this load
    bool refused = false;  // a file of the package could not be opened
    async::Stopwatch download;
    async::Stopwatch decompress;
    async::Stopwatch parse;
    std::optional<Prefetch> prefetch;  // from the extraction on, or from the file check
};

}  // namespace hp::level

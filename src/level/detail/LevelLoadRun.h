// The state of one run of LevelLoader's pipeline, and the worker jobs that read and decode a level's files
// ahead of the steps that use them. Internal to LevelLoader; main thread only (the jobs run on workers and
// hand their results back through the main loop).
#pragma once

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

namespace hp::level {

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
};

// Starts reading and decoding every file with a path at once, each on its own worker; an empty path
// starts nothing.
class LevelLoader::Prefetch {
public:
    Prefetch(async::MainLoop& loop, const std::string& detailsPath, const std::string& outlinePath,
             const std::string& stencilPath, const std::string& coloredPath, bool packColored = false) {
        using detail::BackgroundJob;
        if (!detailsPath.empty())
            regions = BackgroundJob<Result<LevelRegions>>::Start(
                loop, [detailsPath] { return ReadLevelRegionsFile(detailsPath); });
        if (!outlinePath.empty())
            outline = BackgroundJob<Result<DecodedLevelPicture>>::Start(
                loop, [outlinePath] { return DecodeLevelPicture(outlinePath); });
        if (!stencilPath.empty())
            stencil = BackgroundJob<Result<DecodedLevelStencil>>::Start(
                loop, [stencilPath] { return DecodeLevelStencil(stencilPath); });
        if (!coloredPath.empty())
            colored = BackgroundJob<Result<DecodedLevelPicture>>::Start(
                loop, [coloredPath, packColored] { return DecodeLevelPicture(coloredPath, packColored); });
    }

    std::optional<detail::BackgroundJob<Result<LevelRegions>>> regions;
    std::optional<detail::BackgroundJob<Result<DecodedLevelPicture>>> outline;
    std::optional<detail::BackgroundJob<Result<DecodedLevelStencil>>> stencil;
    std::optional<detail::BackgroundJob<Result<DecodedLevelPicture>>> colored;
};

}  // namespace hp::level

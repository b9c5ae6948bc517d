// LevelPackagePaths: where the files of one level's package live on the device — the level directory under
// the cache directory, its metadata and its three images, named after the level's uuid, and the marker that
// the loader writes once every one of them has been read and decoded. Plain value; any thread.
#pragma once

#include <string>
#include <vector>

#include "app/LevelCodes.h"

namespace hp::level {

struct LevelPackagePaths {
    std::string Directory;  // with a trailing "/"
    std::string Details;
    std::string Outline;
    std::string Stencil;
    std::string Colored;         // empty for a level without a coloured picture
    std::string CompleteMarker;  // the package opened whole at least once

    // `cachePath` ends with "/".
    static LevelPackagePaths For(const std::string& cachePath, const std::string& uuid, app::LevelColorType color) {
        LevelPackagePaths paths;
        paths.Directory = cachePath + uuid + "/";
        paths.Details = paths.Directory + "detail.json";
        paths.Outline = paths.Directory + uuid + "_origin";
        paths.Stencil = paths.Directory + uuid + "_region";
        if (color == app::LevelColorType::Color) paths.Colored = paths.Directory + uuid + "_colored";
        paths.CompleteMarker = paths.Directory + "complete";
        return paths;
    }

    // The files the level cannot open without.
    std::vector<std::string> Needed() const {
        std::vector<std::string> files{Details, Outline, Stencil};
        if (!Colored.empty()) files.push_back(Colored);
        return files;
    }

    // Everything a package of the level may have left in its directory, whatever the level's colour type.
    // The marker comes first, so that a removal cut short never leaves a marked directory behind.
    static std::vector<std::string> Removable(const std::string& cachePath, const std::string& uuid) {
        const LevelPackagePaths all = For(cachePath, uuid, app::LevelColorType::Color);
        return {all.CompleteMarker, all.Details, all.Outline, all.Stencil, all.Colored};
    }
};

}  // namespace hp::level

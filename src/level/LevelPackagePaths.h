// LevelPackagePaths: where the files of one level's package live on the device — the level directory under
// the cache directory, its metadata and its three images, named after the level's uuid. Plain value; any
// thread.
#pragma once

#include <string>

#include "app/LevelCodes.h"

namespace hp::level {

struct LevelPackagePaths {
    std::string Directory;  // with a trailing "/"
    std::string Details;
    std::string Outline;
    std::string Stencil;
    std::string Colored;  // empty for a level without a coloured picture

    // `cachePath` ends with "/".
    static LevelPackagePaths For(const std::string& cachePath, const std::string& uuid, app::LevelColorType color) {
        LevelPackagePaths paths;
        paths.Directory = cachePath + uuid + "/";
        paths.Details = paths.Directory + "detail.json";
        paths.Outline = paths.Directory + uuid + "_origin";
        paths.Stencil = paths.Directory + uuid + "_region";
        if (color == app::LevelColorType::Color) paths.Colored = paths.Directory + uuid + "_colored";
        return paths;
    }

};

}  // namespace hp::level

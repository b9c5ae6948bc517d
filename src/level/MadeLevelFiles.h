// MadeLevelFiles: the blocking file steps of a level made on the device. The generator writes the package and
// its thumbnail into the level's own directory under MakeTempPath; the package is extracted there, the
// thumbnail put beside its files, everything synced, and the directory renamed into the cache directory in
// one step, so the loader never sees part of a level. Removal goes the other way: the level directory is
// renamed out of the cache first and deleted there. Any thread; one call per uuid at a time.
#pragma once

#include <string>

#include "levelgen/PictureLevel.h"
#include "platform/Result.h"

namespace hp::level {

struct MadeLevelPlace {
    std::string rootPath;   // the data directory
    std::string cachePath;  // with a trailing "/"
    std::string uuid;
};

// Makes the level and moves it in. The stop is obeyed until the move; on any failure nothing is left.
Result<void, levelgen::PictureError> BuildMadeLevel(const levelgen::Picture& picture, levelgen::Detail detail,
                                                    const MadeLevelPlace& place, const std::string& password,
                                                    const levelgen::GenerationControl& control);

// Takes the level's directory out of the cache and deletes it; false when it could not be taken out.
bool RemoveMadeLevelFiles(const MadeLevelPlace& place);

// Deletes everything under MakeTempPath: makes and removals that a kill cut off.
void SweepMakeTemp(const std::string& rootPath);

}  // namespace hp::level

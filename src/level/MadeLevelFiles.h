// MadeLevelFiles: the blocking file steps of a level made on the device. The generator writes the package and
// its thumbnail into the level's own directory under MakeTempPath; the package is extracted there, the
// thumbnail put beside its files, everything synced, and the directory renamed into the cache directory in
// one step, so the loader never sees part of a level. Removal goes the other way: the level directory is
// renamed out of the cache first and deleted there. Any thread; one call per uuid at a time.
#pragma once

#include <string>
#include <vector>

#include "levelgen/PictureLevel.h"
#include "platform/Result.h"

namespace hp::level {

struct MadeLevelPlace {
    std::string rootPath;   // the data directory
    std::string cachePath;  // with a trailing "/"
    std::string uuid;
};

// Makes the level and moves it in. The stop is obeyed until the move; on any failure nothing is left. A
// level that is moved in is marked as being recorded (under MakeTempPath) until FinishRecording, so that a
// kill before the gallery holds it is caught up with at the next start (UnrecordedLevels).
Result<void, levelgen::PictureError> BuildMadeLevel(const levelgen::Picture& picture, levelgen::Detail detail,
                                                    const MadeLevelPlace& place, const std::string& password,
                                                    const levelgen::GenerationControl& control);
void FinishRecording(const MadeLevelPlace& place);
// The uuids of the levels moved in whose recording a kill cut off.
std::vector<std::string> UnrecordedLevels(const std::string& rootPath);
// Whether every file of the made level is in its directory.
bool HasWholeMadeLevel(const MadeLevelPlace& place);

// Takes the level's directory out of the cache and deletes it; false when it could not be taken out.
bool RemoveMadeLevelFiles(const MadeLevelPlace& place);

// Deletes everything under MakeTempPath that makes and removals cut off by a kill left, all but the marks
// of levels being recorded.
void SweepMakeTemp(const std::string& rootPath);

}  // namespace hp::level

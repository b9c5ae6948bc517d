// LevelRecord: a new LevelData filled from one level record of the server's catalogue format (uuid, online
// date, package and thumbnail addresses, all categories, size, colour, lock and tag), the way every list of
// the catalogue fills its levels, with the save record given. The caller adds the systems it is used with.
// Pure; any thread.
#pragma once

#include <memory>

#include "content/ApiPayloads.h"
#include "level/LevelData.h"

namespace hp::catalogue {

// `record` has its uuid (paint_stamp).
std::shared_ptr<level::LevelData> NewLevelData(const transfer::LibraryLevelStruct& record,
                                               std::shared_ptr<level::LevelSaveData> save);

}  // namespace hp::catalogue

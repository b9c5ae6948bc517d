// LevelLoadStatus: the state of the level loader, held in GamingModel::LoadStatus and watched by the
// loading, painting and result screens. Stored and compared as a 32-bit integer. Plain value; any thread.
#pragma once

#include <cstdint>

namespace hp::level {

enum class LevelLoadStatus : std::int32_t { Idle = 0, Loading = 1, Completed = 2, DownloadFailed = 3, FileFailed = 4 };

}  // namespace hp::level

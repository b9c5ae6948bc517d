// LevelDataPool: the catalogue's one LevelData per level uuid. A level listed in several categories ("For
// You" lists every level) is one object in all of them, so progress made from one tile shows on every tile
// and the gallery adopts that same object when the level is opened. The pool holds its objects weakly: a
// level no list shows any more goes away with its last list. Owned by LibraryModel; any thread.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "level/LevelData.h"

namespace hp::catalogue {

class LevelDataPool {
public:
    struct Found {
        std::shared_ptr<level::LevelData> level;
        bool existed = false;  // the pool already held it; `make` was not called
    };

    // The pool's level of that uuid, or else the one `make` builds, which the pool keeps from then on.
    // `make` runs under the pool's lock and must not call back into the pool.
    Found FindOrAdd(const std::string& uuid, const std::function<std::shared_ptr<level::LevelData>()>& make);

private:
    std::mutex _mutex;
    std::unordered_map<std::string, std::weak_ptr<level::LevelData>> _levels;
};

}  // namespace hp::catalogue

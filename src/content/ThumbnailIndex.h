// ThumbnailIndex: which thumbnails the cache folder holds, as the KeyHash of each one's key, and the file it
// is kept in. It is read once at start, merged into what the run has stored meanwhile, and written whole when
// it changed. The set is encoded and decoded on workers, so every access takes its lock. Main thread, but for
// those workers.
//
//   co_await index.Load(path);           // Ready() completes whatever the file held
//   if (index.Contains(KeyHash(key))) ...
//   co_await index.SaveIfChanged(path);  // from the periodic task
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

#include "app/DebugLogger.h"
#include "content/ThumbCacheIndex.h"
#include "platform/async/Completion.h"
#include "platform/async/Task.h"

namespace hp::transfer {

class ThumbnailIndex {
public:
    explicit ThumbnailIndex(app::DebugLogger& logger) : _logger(logger) {}

    // Reads the file; a missing, cut or altered one is logged and read as empty. Completes Ready() in every case.
    async::Task<void> Load(std::string path);
    async::Completion<>& Ready() { return _ready; }

    // Writes the file when the set changed since the last save and no save is running.
    async::Task<void> SaveIfChanged(std::string path);

    bool Contains(std::int32_t hash);
    void Add(std::int32_t hash);
    void Forget(std::int32_t hash);

private:
    app::DebugLogger& _logger;
    async::Completion<> _ready;
    std::mutex _lock;
    ThumbCacheSet _hashes;  // guarded by _lock
    bool _changed = false;
    bool _saving = false;
};

}  // namespace hp::transfer

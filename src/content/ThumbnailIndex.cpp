/*
 * Keeps the in-memory set of thumbnail hashes in step with its file. Loading merges the stored
 * hashes into the set and then signals readiness; adding or forgetting a hash marks the set as
 * changed, and saving writes it only when marked. The set is shared with workers that decode and
 * encode it, so access to it takes the lock, while the changed and saving flags are handled
 * outside it.
 */
#include "content/ThumbnailIndex.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "app/FileUtil.h"
#include "platform/async/MainLoop.h"

namespace hp::transfer {

async::Task<void> ThumbnailIndex::Load(std::string path) {
    try {
        auto bytes = co_await app::FileUtil::TryLoadFile(path);
        if (bytes) {
            auto decode = [this, &bytes] {
                auto decoded = DecodeThumbCacheIndex(*bytes);
                // Thumbnails stored before the index arrived stay recorded.
                std::lock_guard lock(_lock);
                if (decoded) _hashes.merge(*decoded);
                return decoded.ErrorText();
            };
            std::string error = co_await async::OnWorker(std::move(decode));
            if (!error.empty()) _logger.LogError(path + " is unreadable, starting with an empty index: " + error);
        }
    } catch (const std::exception& error) {
        _logger.LogError(path + " could not be loaded, starting with an empty index: " + error.what());
    }
    // Reached after a missing, unreadable or failed file as well, so that whoever waits for the
    // index is not left hanging.
    _ready.Complete();
}

async::Task<void> ThumbnailIndex::SaveIfChanged(std::string path) {
    // The saving flag spans the awaits below, so a call arriving in the middle of a save returns
    // at once instead of starting a second write to the same path.
    if (!_changed || _saving) co_return;
    _saving = true;
    // Cleared before the snapshot rather than after the write, so a thumbnail stored while the file is being
    // written marks the index again and reaches the next save.
    _changed = false;
    try {
        auto encode = [this] {
            std::lock_guard lock(_lock);
            return EncodeThumbCacheIndex(_hashes);
        };
        fs::Bytes bytes = co_await async::OnWorker(std::move(encode));
        co_await app::FileUtil::TrySaveFile(path, std::move(bytes));
    } catch (const std::filesystem::filesystem_error& error) {
        _logger.LogError(std::string("cannot write to the cache folder: ") + error.what());
    } catch (...) {
        // Puts the mark back so that the next call tries again, and clears the saving flag, which
        // would otherwise block later saves.
        _changed = true;
        _saving = false;
        throw;
    }
    _saving = false;
}

bool ThumbnailIndex::Contains(std::int32_t hash) {
    std::lock_guard lock(_lock);
    return _hashes.contains(hash);
}

void ThumbnailIndex::Add(std::int32_t hash) {
    {
        std::lock_guard lock(_lock);
        _hashes.insert(hash);
    }
    _changed = true;
}

void ThumbnailIndex::Forget(std::int32_t hash) {
    bool erased = false;
    {
        std::lock_guard lock(_lock);
        erased = _hashes.erase(hash) > 0;
    }
    // Forgetting a hash that was not recorded leaves the mark alone and causes no write.
    if (erased) _changed = true;
}

}  // namespace hp::transfer

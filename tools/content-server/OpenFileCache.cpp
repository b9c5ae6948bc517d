#include "content-server/OpenFileCache.h"

#include <fcntl.h>

namespace hp::contentserver {

namespace {

constexpr auto kRecheck = std::chrono::seconds(1);

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

}  // namespace

OpenFileCache::Found OpenFileCache::Open(const std::filesystem::path& path,
                                         std::chrono::steady_clock::time_point now) {
    const std::string& key = path.native();
    {
        std::lock_guard hold(_lock);
        auto it = _entries.find(key);
        if (it != _entries.end() && now - it->second.checked < kRecheck) return it->second.found;
    }
    // The system calls run outside the lock, so that a slow disk holds up only this request.
    struct stat onDisk {};
    if (::stat(path.c_str(), &onDisk) != 0) {
        std::lock_guard hold(_lock);
        _entries.erase(key);
        return {};
    }
    {
        std::lock_guard hold(_lock);
        auto it = _entries.find(key);
        if (it != _entries.end() && SameFile(it->second.identity, onDisk)) {
            it->second.checked = now;
            return it->second.found;
        }
    }
    auto file = std::make_shared<const OpenFile>(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat opened {};
    if (!file->IsOpen() || ::fstat(file->Descriptor(), &opened) != 0) return {};
    Entry entry{{file, static_cast<std::uint64_t>(opened.st_size)}, opened, now};
    std::lock_guard hold(_lock);
    if (_entries.size() >= kMaxOpenFiles && !_entries.contains(key)) _entries.erase(_entries.begin());
    _entries.insert_or_assign(key, entry);
    return entry.found;
}

}  // namespace hp::contentserver

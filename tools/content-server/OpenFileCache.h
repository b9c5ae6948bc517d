// OpenFileCache: the catalogue's files kept open between requests, so that an answer costs no open, fstat
// and close. An entry older than a second is looked at again (one stat of its path): a file replaced or
// changed on disk since is opened anew, and answers already under way keep the descriptor they began with.
// Holds at most kMaxOpenFiles descriptors. Any thread.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "content-server/HttpAnswer.h"

namespace hp::contentserver {

inline constexpr std::size_t kMaxOpenFiles = 128;

class OpenFileCache {
public:
    struct Found {
        std::shared_ptr<const OpenFile> file;  // null when the file cannot be opened
        std::uint64_t size = 0;
    };

    Found Open(const std::filesystem::path& path, std::chrono::steady_clock::time_point now);

private:
    struct Entry {
        Found found;
        struct stat identity {};
        std::chrono::steady_clock::time_point checked;
    };

    std::mutex _lock;
    std::unordered_map<std::string, Entry> _entries;
};

}  // namespace hp::contentserver

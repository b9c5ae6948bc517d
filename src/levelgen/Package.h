// The level package: a zip archive whose entries are protected with the level password, written and read
// with libzip. WinZip AES-256 by default; traditional PKWARE encryption (ZipCrypto) for peers that know
// nothing else. Files are written whole to a temporary name and renamed, so a failure leaves nothing.
// Pure functions of their arguments and the file system; any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace hp::levelgen {

enum class Encryption { WinZipAes, ZipCrypto };

struct PackageEntry {
    std::string name;
    std::vector<std::uint8_t> bytes;
    bool compress = false;  // WebP images are compressed already; only the JSON gains from deflate
};

Result<void> WritePackage(const std::filesystem::path& path, const std::vector<PackageEntry>& entries,
                          const std::string& password, Encryption encryption);

// Every entry's name and bytes. Fails on a file that is no zip archive, a wrong password, an entry that is
// not encrypted, a damaged entry or one larger than `maxEntryBytes`.
using PackageContents = std::map<std::string, std::vector<std::uint8_t>>;
Result<PackageContents> ReadPackage(const std::filesystem::path& path, const std::string& password,
                                    std::uint64_t maxEntryBytes = 64u << 20);

// Writes `bytes` to `path` through a temporary file beside it, so `path` is either complete or untouched.
Result<void> WriteFileWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);

}  // namespace hp::levelgen

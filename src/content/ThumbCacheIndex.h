// ThumbCacheIndex: the stored form of the thumbnail index, the set of key hashes whose thumbnail files are in
// the cache directory. The file is "HTC1", the number of hashes, the hashes in ascending order and an FNV-1a
// checksum of everything before it, all 32-bit little-endian, so a file that was cut short, altered or written
// in another form is recognised and read as no index at all. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <unordered_set>

#include "platform/Result.h"
#include "platform/fs/AtomicFile.h"

namespace hp::transfer {

using ThumbCacheSet = std::unordered_set<std::int32_t>;

fs::Bytes EncodeThumbCacheIndex(const ThumbCacheSet& hashes);

// The hashes, or why the bytes are no index.
Result<ThumbCacheSet> DecodeThumbCacheIndex(std::span<const std::uint8_t> data);

}  // namespace hp::transfer

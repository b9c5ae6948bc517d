/*
 * Turns the set of thumbnail hashes into a checksummed block of bytes and back. Encoding and
 * decoding share the word helpers and the size constants, so a change to the layout has to be made
 * on both sides. Decoding checks the size and magic, then the count, then the checksum, and builds
 * the set only after these pass.
 */
#include "content/ThumbCacheIndex.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "content/KeyHash.h"

namespace hp::transfer {

namespace {

constexpr std::string_view kMagic = "HTC1";
constexpr std::size_t kWord = 4;
constexpr std::size_t kFixed = kMagic.size() + 2 * kWord;  // magic, count, checksum

void PutWord(fs::Bytes& out, std::uint32_t value) {
    // Lowest byte first whatever the machine's own order: 0x01020304 is stored as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

std::uint32_t GetWord(std::span<const std::uint8_t> data, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < kWord; ++i) value |= static_cast<std::uint32_t>(data[at + i]) << (8 * i);
    return value;
}

std::uint32_t Checksum(std::span<const std::uint8_t> data) {
    return static_cast<std::uint32_t>(
        KeyHash(std::string_view(reinterpret_cast<const char*>(data.data()), data.size())));
}

}  // namespace

fs::Bytes EncodeThumbCacheIndex(const ThumbCacheSet& hashes) {
    std::vector<std::int32_t> sorted(hashes.begin(), hashes.end());
    // A set has no fixed iteration order; sorting makes equal sets encode to equal bytes.
    std::sort(sorted.begin(), sorted.end());
    fs::Bytes out(kMagic.begin(), kMagic.end());
    out.reserve(kFixed + sorted.size() * kWord);
    PutWord(out, static_cast<std::uint32_t>(sorted.size()));
    for (std::int32_t hash : sorted) PutWord(out, static_cast<std::uint32_t>(hash));
    // The checksum is computed before its own word is appended, so it covers everything up to that
    // point.
    PutWord(out, Checksum(out));
    return out;
}

Result<ThumbCacheSet> DecodeThumbCacheIndex(std::span<const std::uint8_t> data) {
    if (data.size() < kFixed || !std::equal(kMagic.begin(), kMagic.end(), data.begin()))
        return Error{"not a thumbnail index"};
    const std::size_t count = GetWord(data, kMagic.size());
    // Two hashes make 20 bytes: (20 - 12) / 4 = 2 with no remainder. Checking this before the
    // reserve below keeps a corrupt count from asking for a huge allocation.
    if ((data.size() - kFixed) / kWord != count || (data.size() - kFixed) % kWord != 0)
        return Error{"the index claims " + std::to_string(count) + " entries but holds " + std::to_string(data.size()) +
                     " bytes"};
    const std::size_t body = data.size() - kWord;
    if (Checksum(data.first(body)) != GetWord(data, body)) return Error{"the index's checksum does not match"};
    ThumbCacheSet hashes;
    hashes.reserve(count);
    for (std::size_t at = kMagic.size() + kWord; at < body; at += kWord)
        hashes.insert(static_cast<std::int32_t>(GetWord(data, at)));
    return hashes;
}

}  // namespace hp::transfer

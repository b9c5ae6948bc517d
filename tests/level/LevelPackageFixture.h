// Level packages for the loader's tests, made by code: a small level (32 × 24 images, four regions in two
// colour groups and one single-pixel region) encoded with libwebp, its detail.json, and the zip archive
// around them made by a real peer — Info-ZIP's zip (ZipCrypto) or p7zip (WinZip AES-256) — or written
// entry by entry with libzip for archives no honest peer makes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace hp::level::test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr int kFixtureWidth = 32;
inline constexpr int kFixtureHeight = 24;
// The single-pixel region, at this position counted from the top row.
inline constexpr int kDotIndex = 7;
inline constexpr int kDotX = 5;
inline constexpr int kDotY = 3;

// The stencil index of the pixel at (x, y) counted from the top row; -1 for no region (alpha 0).
int FixtureRegionAt(int x, int y);

struct LevelFiles {
    std::map<std::string, Bytes> entries;  // name in the package → bytes
};

// detail.json, the outline, the stencil and, when `colored`, the coloured picture, named for `uuid`.
LevelFiles MakeLevelFiles(const std::string& uuid, bool colored);
// The two metadata texts of the fixture level.
std::string FixtureDetailJson();

// A lossless WebP of `width` × `height` pixels whose colour is `pixel(x, y)` (x, y from the top left).
Bytes EncodeWebP(int width, int height, std::uint32_t (*pixel)(int x, int y));

enum class Peer { InfoZipZipCrypto, P7zipAes256 };

// Writes the entries to a scratch directory and archives them there with the peer; answers the archive.
std::filesystem::path PackWithPeer(const LevelFiles& files, const std::filesystem::path& scratch,
                                   const std::string& password, Peer peer);

// An archive written with libzip: the names exactly as given, AES-256 with the password when not empty.
std::filesystem::path PackRaw(const std::vector<std::pair<std::string, Bytes>>& entries,
                              const std::filesystem::path& archive, const std::string& password);

Bytes ReadBytes(const std::filesystem::path& path);
void WriteBytes(const std::filesystem::path& path, const Bytes& bytes);

}  // namespace hp::level::test

// MadeLevel: the rules of a level made on the device from the player's own picture. Its uuid is "made."
// followed by 32 lowercase hex digits: usable as any level uuid (app::IsUsableUuid), and never one of the
// catalogue's, whose uuids hold no "." (the catalogue readers refuse this shape all the same). Its files are
// a downloaded level's, in the same level directory, plus the picture the generator made as its thumbnail;
// the generator works in a directory of its own under the data directory until the level is whole. Plain
// functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace hp::level {

inline constexpr std::string_view kMadeLevelPrefix = "made.";
inline constexpr std::size_t kMadeLevelHexDigits = 32;

bool IsMadeLevelUuid(std::string_view uuid);
// A new random uuid of that shape.
std::string NewMadeLevelUuid();

// `cachePath` ends with "/": the level's own thumbnail, beside its package's files.
std::string MadeThumbnailPath(const std::string& cachePath, const std::string& uuid);
// `rootPath` is the data directory: where levels are made before they are moved in, with a trailing "/".
std::string MakeTempPath(const std::string& rootPath);

}  // namespace hp::level

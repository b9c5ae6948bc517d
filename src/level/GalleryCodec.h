// GalleryCodec: the gallery file's bytes. UserPlayedData and the records inside it are MessagePack arrays
// of their fields in a fixed order, written with the full field count, integers in their shortest form,
// floats as float 32 and nil for anything absent; reading skips fields it does not know and leaves missing
// ones at their defaults, so files of other versions stay readable. The file's own record is the exception:
// it must hold all three fields and fill the file to its last byte. Stateless; any thread.
//
//   auto bytes = GalleryCodec::Serialize(galleryModel.GetUserPlayedData());
//   auto decoded = GalleryCodec::Deserialize(bytes);
//   if (!decoded.Ok()) log(decoded.ErrorText());
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "level/UserPlayedData.h"
#include "platform/Result.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level::GalleryCodec {

// Arrays and maps open at once: the record, its map, a level, its save record, a source array and a source
// record, plus the array of region indices inside a group's record. Anything deeper is refused, also inside
// fields that are skipped.
inline constexpr int kMaxNesting = 7;

fs::Bytes Serialize(const UserPlayedData& data);
// An absent record: nil.
fs::Bytes Serialize(std::nullopt_t);

// The whole of `bytes` as one gallery record, or nullopt for nil; anything short of that, or beyond it, is an
// error that says why the bytes are not a gallery.
Result<std::optional<UserPlayedData>> Deserialize(std::span<const std::uint8_t> bytes);

}  // namespace hp::level::GalleryCodec

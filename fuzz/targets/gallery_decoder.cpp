// The gallery file's decoder on any bytes. Whatever it accepts must save and read back to the same bytes,
// or a player's gallery would change, or stop opening, on its next save.
#include <cstdlib>

#include "FuzzTarget.h"
#include "level/GalleryCodec.h"

HP_FUZZ_TARGET(gallery_decoder) {
    using namespace hp::level;
    const hp::Result<std::optional<UserPlayedData>> decoded = GalleryCodec::Deserialize(input);
    if (!decoded.Ok()) return;
    const hp::fs::Bytes saved =
        decoded.Value() ? GalleryCodec::Serialize(*decoded.Value()) : GalleryCodec::Serialize(std::nullopt);
    const hp::Result<std::optional<UserPlayedData>> reread = GalleryCodec::Deserialize(saved);
    if (!reread.Ok()) std::abort();
    const hp::fs::Bytes resaved =
        reread.Value() ? GalleryCodec::Serialize(*reread.Value()) : GalleryCodec::Serialize(std::nullopt);
    if (resaved != saved) std::abort();
}

// OfflineContent: the content the game ships for its first launch without network — the launch data, the
// first page of every category, the first daily page and the thumbnails those pages and the banners show —
// in the init_data folder layout the game's cache seeding reads. The answers name their files relative to the
// server ("/files/levels/a.zip"), and the thumbnails are named after those relative addresses, because the
// content cannot know where the game will find its server; the game puts the server it uses in front when it
// seeds its caches. Blocking file I/O; any one thread.
//
// OUT/init_data/init_data, OUT/init_data/<category uuid>, OUT/init_data/daily_data,
// OUT/init_data/images/<MD5 of the thumbnail address>.webp (the thumbnail's bytes, whatever their format).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "content-server/ContentCatalog.h"

namespace hp::contentpublish {

struct OfflineOptions {
    std::filesystem::path out;    // the game's content folder; init_data/ is written inside it
    std::int64_t timeRecord = 0;  // the moment the daily page is made for, in local seconds
};

// Answers an empty text on success, otherwise what failed. Replaces an earlier init_data folder.
std::string WriteOfflineContent(const contentserver::ContentCatalog& catalog, const OfflineOptions& options);

}  // namespace hp::contentpublish

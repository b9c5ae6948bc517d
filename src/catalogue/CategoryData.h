// CategoryData: one library category as the launch data names it — the server's id for page requests, its
// uuid, its name (the one "For You" is recognised by) and the name shown on its tab — with the list that
// pages its levels in. Built by MainSystem with each launch data; held by LibraryModel's category array.
// Main thread only (the list says what its own workers touch).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/LevelDataList.h"

namespace hp::catalogue {

struct CategoryData {
    std::int32_t id = 0;
    std::string Uuid;
    std::string Name;
    std::string DisplayName;
    std::shared_ptr<catalogue::LevelDataList> LevelDataList;
};

}  // namespace hp::catalogue

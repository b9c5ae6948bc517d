/*
 * Copies a server record into a fresh LevelData: date, addresses and categories go over as they
 * are, while size, colour, lock and tag pass through AppUtil's mappings.
 */
#include "catalogue/LevelRecord.h"

#include "app/AppUtil.h"

namespace hp::catalogue {

std::shared_ptr<level::LevelData> NewLevelData(const transfer::LibraryLevelStruct& record,
                                               std::shared_ptr<level::LevelSaveData> save) {
    auto level = std::make_shared<level::LevelData>();
    // A missing uuid would become empty text without an error, so callers test paint_stamp first,
    // as LevelRecordReader::Read and DeepLinkGoLevel do.
    level->LevelUuid = record.paint_stamp.value_or("");
    level->LevelOnlineDate = record.internet_calendar;
    level->LevelDataUrl = record.compressed_art_v2;
    level->LevelThumbUrl = record.image512_link;
    level->LevelAllCategories = record.cell_titles;
    level->LevelSize = app::AppUtil::GetLevelSizeType(record.canvas_size.value_or(""));
    level->LevelColor = app::AppUtil::GetLevelColorType(record.paint_color.value_or(""));
    level->LevelLock = app::AppUtil::GetLevelLockType(record.key_type);
    level->LevelTag = app::AppUtil::GetLevelTagType(record.edge_stamp);
    level->LevelSave = std::move(save);
    return level;
}

}  // namespace hp::catalogue

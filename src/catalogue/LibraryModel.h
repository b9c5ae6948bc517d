// LibraryModel: the library catalogue — the banners and the categories of the last launch data that was
// read, the position of the "For You" category, and the pool that keeps one LevelData per level across
// the categories. MainSystem replaces each array as a whole; readers take the array once (a snapshot that
// stays valid however often it is replaced) and index it. A model on the bus; the arrays are swapped and
// taken under their locks, everything else is main-thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "app/Component.h"
#include "catalogue/BannerData.h"
#include "catalogue/CategoryData.h"
#include "catalogue/LevelDataPool.h"

namespace hp::catalogue {

class LibraryModel : public app::BaseModel {
public:
    using BannerArray = std::vector<catalogue::BannerData>;
    using CategoryArray = std::vector<catalogue::CategoryData>;

    // The position of the category named exactly "For You"; 0 when there is none.
    std::int32_t CategoryDefaultIndex = 0;

    // The current arrays; empty ones until the first launch data has been read.
    std::shared_ptr<const BannerArray> BannerData();
    std::shared_ptr<const CategoryArray> CategoryData();

    void SetBannerData(std::shared_ptr<const BannerArray> banners);
    void SetCategoryData(std::shared_ptr<const CategoryArray> categories);

    LevelDataPool& LevelPool() { return _levelPool; }

private:
    std::mutex _bannerLock;
    std::shared_ptr<const BannerArray> _bannerData;
    std::mutex _categoryLock;
    std::shared_ptr<const CategoryArray> _categoryData;
    LevelDataPool _levelPool;
};

}  // namespace hp::catalogue

/*
 * Hands out and replaces whole arrays under a lock held just long enough to copy or move a
 * pointer. Banners and categories have separate locks, so a reader on another thread may pair new
 * banners with old categories.
 */
#include "catalogue/LibraryModel.h"

namespace hp::catalogue {

namespace {

// Stores the empty array it creates, so callers never get null and share one array until a setter
// replaces it.
template <typename Array>
std::shared_ptr<const Array> TakeOrCreate(std::mutex& lock, std::shared_ptr<const Array>& array) {
    std::lock_guard guard(lock);
    if (!array) array = std::make_shared<const Array>();
    return array;
}

}  // namespace

std::shared_ptr<const LibraryModel::BannerArray> LibraryModel::BannerData() {
    return TakeOrCreate(_bannerLock, _bannerData);
}

std::shared_ptr<const LibraryModel::CategoryArray> LibraryModel::CategoryData() {
    return TakeOrCreate(_categoryLock, _categoryData);
}

void LibraryModel::SetBannerData(std::shared_ptr<const BannerArray> banners) {
    std::lock_guard guard(_bannerLock);
    _bannerData = std::move(banners);
}

void LibraryModel::SetCategoryData(std::shared_ptr<const CategoryArray> categories) {
    std::lock_guard guard(_categoryLock);
    _categoryData = std::move(categories);
}

}  // namespace hp::catalogue

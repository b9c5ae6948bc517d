#include "content-publish/OfflineContent.h"

#include <set>

#include "app/AppUtil.h"
#include "content-publish/GamePaging.h"
#include "content-publish/Publisher.h"
#include "content-server/CatalogAnswers.h"

namespace hp::contentpublish {

std::string WriteOfflineContent(const contentserver::ContentCatalog& catalog, const OfflineOptions& options) {
    const auto folder = options.out / "init_data";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    if (error) return "cannot replace " + folder.string() + ": " + error.message();

    // An empty base address leaves every file address relative to the server.
    contentserver::CatalogAnswers answers(catalog, "");
    std::string failed = WriteText(folder / "init_data", answers.Launch());
    std::set<std::size_t> shown;
    auto first = [&](std::span<const std::size_t> levels, std::int32_t pageSize) {
        for (std::size_t i = 0; i < levels.size() && i < static_cast<std::size_t>(pageSize); ++i)
            shown.insert(levels[i]);
    };
    for (const auto& category : catalog.Categories()) {
        if (failed.empty())
            failed = WriteText(folder / category.Uuid, answers.CategoryPage(category.Id, kCategoryPageSize, 0));
        first(category.Levels, kCategoryPageSize);
    }
    if (failed.empty())
        failed = WriteText(folder / "daily_data", answers.DailyPage(options.timeRecord, kDailyPageSize, 0));
    first(catalog.DailyLevels(options.timeRecord), kDailyPageSize);
    if (!failed.empty()) return failed;

    std::set<std::string> images;
    for (std::size_t index : shown) images.insert(catalog.Levels()[index].Thumbnail);
    for (const auto& banner : catalog.Banners()) images.insert(banner.Image);
    std::filesystem::create_directories(folder / "images", error);
    for (const auto& image : images) {
        const auto target = folder / "images" / (app::AppUtil::GetMD5(answers.FileAddress(image)) + ".webp");
        if (!error) std::filesystem::copy_file(catalog.Directory() / image, target, error);
        if (error) return "cannot copy " + image + " into " + target.string() + ": " + error.message();
    }
    return "";
}

}  // namespace hp::contentpublish

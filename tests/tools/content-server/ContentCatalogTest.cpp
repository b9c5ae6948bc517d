#include "content-server/ContentCatalog.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

using Json = nlohmann::ordered_json;

std::vector<std::string> Uuids(const ContentCatalog& catalog, std::span<const std::size_t> levels) {
    std::vector<std::string> uuids;
    for (auto index : levels) uuids.push_back(catalog.Levels()[index].Uuid);
    return uuids;
}

TEST(ContentCatalogTest, CategoriesComeInTheirOrderAndListTheirLevelsNewestFirst) {
    test::TempDir dir;
    test::WriteContent(dir.Path(), 5);
    auto loaded = ContentCatalog::Load(dir.Path());
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    const auto& catalog = *loaded;

    std::vector<std::string> names;
    for (const auto& category : catalog.Categories()) names.push_back(category.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"For You", "Even", "Odd", "Empty"}));
    EXPECT_EQ(Uuids(catalog, catalog.FindCategory(1)->Levels),
              (std::vector<std::string>{"lvl-004", "lvl-003", "lvl-002", "lvl-001", "lvl-000"}));
    EXPECT_EQ(Uuids(catalog, catalog.FindCategory(2)->Levels),
              (std::vector<std::string>{"lvl-004", "lvl-002", "lvl-000"}));
    EXPECT_TRUE(catalog.FindCategory(4)->Levels.empty());
    EXPECT_EQ(catalog.FindCategory(3)->DisplayName, "Odd ones");
    EXPECT_EQ(catalog.FindCategory(2)->DisplayName, "Even") << "the display name defaults to the name";
    EXPECT_EQ(catalog.Levels()[1].CategoryNames, "Odd") << "\"For You\" lists every level without naming it";
    EXPECT_EQ(catalog.FindCategory(99), nullptr);
}

TEST(ContentCatalogTest, TheDailyListHoldsTheLevelsOnlineByTheEndOfTheRequestsDay) {
    test::TempDir dir;
    test::WriteContent(dir.Path(), 5);
    auto catalog = ContentCatalog::Load(dir.Path()).Value();
    const std::int64_t day2 = test::kFirstOnline + 2 * test::kDay;
    struct Case {
        const char* name;
        std::int64_t timeRecord;
        std::vector<std::string> levels;
    };
    const std::vector<Case> cases = {
        {"the last second before the first level's day", test::kFirstOnline - 1, {}},
        {"the first level's first second", test::kFirstOnline, {"lvl-000"}},
        {"the second level's day, just before its time", day2 - 1, {"lvl-001", "lvl-000"}},
        {"the third level's day at noon", day2 + test::kDay / 2, {"lvl-002", "lvl-001", "lvl-000"}},
        {"the third level's last second", day2 + test::kDay - 1, {"lvl-002", "lvl-001", "lvl-000"}},
        {"long after", day2 + 100 * test::kDay, {"lvl-004", "lvl-003", "lvl-002", "lvl-001", "lvl-000"}},
        {"before 1970", -5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Uuids(catalog, catalog.DailyLevels(c.timeRecord)), c.levels);
    }
}

TEST(ContentCatalogTest, LevelsOfTheSameDayKeepTheirCatalogOrder) {
    test::TempDir dir;
    auto document = test::WriteContent(dir.Path(), 4);
    for (auto& level : document["levels"]) level["online"] = "2026-03-01";
    auto loaded = ContentCatalog::FromJson(document, dir.Path());
    ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
    EXPECT_EQ(Uuids(*loaded, loaded->NewestFirst()),
              (std::vector<std::string>{"lvl-000", "lvl-001", "lvl-002", "lvl-003"}));
    EXPECT_EQ(loaded->Levels()[0].Online, 1772323200) << "a date is its day's first second";
    EXPECT_EQ(loaded->OnlineDays(), std::vector<std::int64_t>{1772323200 / test::kDay});
}

TEST(ContentCatalogTest, AManifestMistakeIsReportedWithWhereItIs) {
    test::TempDir dir;
    const Json good = test::WriteContent(dir.Path(), 2);
    struct Case {
        const char* error;
        std::function<void(Json&)> change;
    };
    const std::vector<Case> cases = {
        {"levels[0]: unknown member \"thumbail\"", [](Json& d) { d["levels"][0]["thumbail"] = "x"; }},
        {"levels[1].package: file packages/missing.zip not found",
         [](Json& d) { d["levels"][1]["package"] = "packages/missing.zip"; }},
        {"levels[0].package: \"../catalog.json\" must be a relative path",
         [](Json& d) { d["levels"][0]["package"] = "../catalog.json"; }},
        {"levels[0].thumbnail: \"/etc/hostname\" must be a relative path",
         [](Json& d) { d["levels"][0]["thumbnail"] = "/etc/hostname"; }},
        {"levels[0].uuid: \"a/b\" must be 1 to 128 letters", [](Json& d) { d["levels"][0]["uuid"] = "a/b"; }},
        {"levels[1].uuid: \"lvl-000\" repeats", [](Json& d) { d["levels"][1]["uuid"] = "lvl-000"; }},
        {"levels[0].online: \"2026-02-30\" is not a date", [](Json& d) { d["levels"][0]["online"] = "2026-02-30"; }},
        {"levels[0]: missing \"online\"", [](Json& d) { d["levels"][0].erase("online"); }},
        {"levels[0].size: \"huge\" is not one of the allowed values", [](Json& d) { d["levels"][0]["size"] = "huge"; }},
        {"levels[0].categories[0]: no category has id 9", [](Json& d) { d["levels"][0]["categories"] = {9}; }},
        {"levels[0].categories[0]: category 1 lists every level already",
         [](Json& d) { d["levels"][0]["categories"] = {1}; }},
        {"levels[0].tag: expected an integer, found string", [](Json& d) { d["levels"][0]["tag"] = "hot"; }},
        {"categories[1].id: id 2 repeats", [](Json& d) { d["categories"][1]["id"] = 2; }},
        {"categories[0].uuid: \"images\" is reserved", [](Json& d) { d["categories"][0]["uuid"] = "images"; }},
        {"categories[0]: missing \"name\"", [](Json& d) { d["categories"][0].erase("name"); }},
        {"banners[0].image: file banners/none.webp not found",
         [](Json& d) { d["banners"][0]["image"] = "banners/none.webp"; }},
        {"catalog.param_config: expected an object", [](Json& d) { d["param_config"] = Json::array(); }},
        {"catalog: \"levels\" must be an array", [](Json& d) { d.erase("levels"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        Json document = good;
        c.change(document);
        auto loaded = ContentCatalog::FromJson(document, dir.Path());
        EXPECT_FALSE(loaded.Ok());
        EXPECT_EQ(loaded.ErrorText().substr(0, std::string(c.error).size()), c.error) << loaded.ErrorText();
    }
    EXPECT_TRUE(ContentCatalog::FromJson(good, dir.Path()).Ok());
}

TEST(ContentCatalogTest, AFileThatIsNotAManifestSaysSo) {
    test::TempDir dir;
    EXPECT_EQ(ContentCatalog::Load(dir.Path()).ErrorText(), "cannot open " + (dir.Path() / "catalog.json").string());
    test::WriteFile(dir.Path() / "catalog.json", "{\"levels\": [");
    auto loaded = ContentCatalog::Load(dir.Path());
    EXPECT_FALSE(loaded.Ok());
    EXPECT_NE(loaded.ErrorText().find("catalog.json is not JSON"), std::string::npos) << loaded.ErrorText();
}

}  // namespace
}  // namespace hp::contentserver

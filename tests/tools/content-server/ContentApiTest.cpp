#include "content-server/ContentApi.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content-server/QueryNumbers.h"
#include "content/ApiPayloads.h"
#include "support/TempDir.h"
#include "tools/content-server/support/ContentFixture.h"

namespace hp::contentserver {
namespace {

constexpr const char* kHost = "127.0.0.1:47800";

class ContentApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteContent(dir.Path(), 100);
        auto loaded = ContentCatalog::Load(dir.Path());
        ASSERT_TRUE(loaded.Ok()) << loaded.ErrorText();
        catalog = std::make_unique<ContentCatalog>(std::move(*loaded));
        api = std::make_unique<ContentApi>(*catalog, settings, "https", "127.0.0.1:9");
    }

    ApiAnswer Get(const std::string& path, const std::string& query, const std::string& host = kHost) {
        auto answer = api->Answer({path, query, host});
        if (!answer) throw std::runtime_error(path + " is no API address");
        return *answer;
    }
    ApiAnswer Page(int category, int maxCount, int startFrom, std::int64_t time = test::kFirstOnline) {
        return Get(api->Paths().Library,
                   test::SignedQuery(test::PageParams(category, maxCount, startFrom, time), settings));
    }
    ApiAnswer Daily(int maxCount, int startFrom, std::int64_t time) {
        return Get(api->Paths().Daily, test::SignedQuery(test::DailyParams(maxCount, startFrom, time), settings));
    }

    // The uuids of a page, and whether every record is whole.
    static std::vector<std::string> Uuids(const ApiAnswer& answer) {
        auto list = transfer::ParseLevelList(answer.Body);
        if (!list.Ok() || !list.Value())
            throw std::runtime_error("not a level list: " + list.ErrorText() + " " + answer.Body);
        std::vector<std::string> uuids;
        for (const auto& record : *list.Value()) uuids.push_back(record->paint_stamp.value_or("?"));
        return uuids;
    }

    test::TempDir dir;
    app::BuildSettings settings = test::GameSettings();
    std::unique_ptr<ContentCatalog> catalog;
    std::unique_ptr<ContentApi> api;
};

TEST_F(ContentApiTest, CategoryPagesFollowMaxCountAndStartFrom) {
    struct Case {
        int category, maxCount, startFrom;
        std::size_t count;
        const char* first;  // uuid of the page's first level
    };
    const std::vector<Case> cases = {
        {1, 48, 0, 48, "lvl-099"}, {1, 48, 48, 48, "lvl-051"}, {1, 48, 96, 4, "lvl-003"}, {1, 48, 144, 0, ""},
        {2, 48, 0, 48, "lvl-098"}, {2, 48, 48, 2, "lvl-002"},  {3, 10, 5, 10, "lvl-089"}, {1, 0, 0, 0, ""},
        {4, 48, 0, 0, ""},         {99, 48, 0, 0, ""},         {-7, 48, 0, 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("category " + std::to_string(c.category) + " maxCount " + std::to_string(c.maxCount) +
                     " startFrom " + std::to_string(c.startFrom));
        auto answer = Page(c.category, c.maxCount, c.startFrom);
        ASSERT_EQ(answer.Status, 200) << answer.Body;
        EXPECT_EQ(answer.ContentType, "application/json");
        auto uuids = Uuids(answer);
        EXPECT_EQ(uuids.size(), c.count);
        EXPECT_EQ(uuids.empty() ? "" : uuids.front(), c.first);
    }
    EXPECT_EQ(Page(99, 48, 0).Body, "[]") << "an unknown category has an empty page";
}

TEST_F(ContentApiTest, ALevelRecordCarriesTheCatalogsAttributesAndAddressesFromTheHost) {
    auto page = transfer::ParseLevelList(Page(3, 1, 0).Body);
    ASSERT_TRUE(page.Ok()) << page.ErrorText();
    transfer::LibraryLevelStruct expected;
    expected.paint_stamp = "lvl-099";
    expected.canvas_size = "normal";
    expected.paint_color = "colored";
    expected.internet_calendar = test::kFirstOnline + 99 * test::kDay;
    expected.edge_stamp = 5;
    expected.key_type = 3;
    expected.image512_link = "https://127.0.0.1:47800/files/thumbnails/lvl-099.webp";
    expected.cell_titles = "Odd";
    expected.compressed_art_v2 = "https://127.0.0.1:47800/files/packages/lvl-099.zip";
    EXPECT_EQ(page.Value()->at(0), expected);

    auto other = transfer::ParseLevelList(
        Get(api->Paths().Library, test::SignedQuery(test::PageParams(3, 1, 0, 1), settings), "localhost:5000").Body);
    EXPECT_EQ(other.Value()->at(0)->compressed_art_v2, "https://localhost:5000/files/packages/lvl-099.zip");
    auto noHost = transfer::ParseLevelList(
        Get(api->Paths().Library, test::SignedQuery(test::PageParams(3, 1, 0, 1), settings), "").Body);
    EXPECT_EQ(noHost.Value()->at(0)->compressed_art_v2, "https://127.0.0.1:9/files/packages/lvl-099.zip")
        << "without a Host the server's own address stands in";
    EXPECT_EQ(Get(api->Paths().Library, test::SignedQuery(test::PageParams(3, 1, 0, 1), settings), "a\"b").Status, 400);
}

TEST_F(ContentApiTest, TheLaunchDataListsTheCategoriesInOrderWithBannersAndConfiguration) {
    transfer::QueryParams params{{"appInfoIdentifier", "32"},
                                 {"softwareVersion", "0.1.0"},
                                 {"timeRecord", "1"},
                                 {"zoneOfTime", "Etc/GMT"},
                                 {"lang", "enus"},
                                 {"element_type", "one"},
                                 {"response_payload", "one"}};
    auto answer = Get(api->Paths().Launch, test::SignedQuery(params, settings));
    ASSERT_EQ(answer.Status, 200) << answer.Body;
    auto launch = transfer::ParseApiLaunch(answer.Body);
    ASSERT_TRUE(launch.Ok()) << launch.ErrorText();
    std::vector<std::string> titles;
    for (const auto& category : *launch.Value()->pigeon_hole) titles.push_back(*category->pigeonhole_title);
    EXPECT_EQ(titles, (std::vector<std::string>{"For You", "Even", "Odd", "Empty"}));
    EXPECT_EQ(launch.Value()->pigeon_hole->at(0)->footprint_marker, 1);
    EXPECT_EQ(launch.Value()->pigeon_hole->at(0)->pigeonhole_stamp, "cat-for-you");
    EXPECT_EQ(launch.Value()->pigeon_hole->at(2)->tongue_pigeonhole_title, "Odd ones");
    ASSERT_EQ(launch.Value()->kite_flying->size(), 1u);
    EXPECT_EQ(launch.Value()->kite_flying->at(0)->mold_form, 5);
    EXPECT_EQ(launch.Value()->kite_flying->at(0)->desert_mirage, "https://127.0.0.1:47800/files/banners/daily.webp");
    EXPECT_EQ(launch.Value()->param_config->dump(), R"({"ForYouShowDays":3,"ApiCacheValidityTime":6})");
}

TEST_F(ContentApiTest, EveryEndpointAnswers403ToAWrongOrMissingSignature) {
    const std::string page = test::SignedQuery(test::PageParams(1, 48, 0, 5), settings);
    const std::string tampered =
        page.substr(0, page.find("maxCount=48")) + "maxCount=49" + page.substr(page.find("maxCount=48") + 11);
    const std::string unsigned_ = page.substr(0, page.find("&sign="));
    app::BuildSettings other = settings;
    other.PublicSign = "0000000000000000";
    for (const std::string& path :
         {api->Paths().Launch, api->Paths().Library, api->Paths().Daily, api->Paths().Level}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(Get(path, tampered).Status, 403);
        EXPECT_EQ(Get(path, unsigned_).Status, 403);
        EXPECT_EQ(Get(path, "").Status, 403);
        EXPECT_EQ(Get(path, test::SignedQuery(test::PageParams(1, 48, 0, 5), other)).Status, 403);
        EXPECT_EQ(Get(path, tampered).Body, "wrong or missing signature\n");
    }
    EXPECT_EQ(Get(api->Paths().Library, page).Status, 200);
    EXPECT_FALSE(api->Answer({"/api/client/other/", page, kHost}).has_value());
}

TEST_F(ContentApiTest, TheDailyListIsNewestFirstAndEndsAtTheRequestsDay) {
    const std::int64_t tenthDay = test::kFirstOnline + 9 * test::kDay;
    EXPECT_EQ(Uuids(Daily(50, 0, tenthDay + 3600)),
              (std::vector<std::string>{"lvl-009", "lvl-008", "lvl-007", "lvl-006", "lvl-005", "lvl-004", "lvl-003",
                                        "lvl-002", "lvl-001", "lvl-000"}));
    EXPECT_EQ(Uuids(Daily(3, 0, tenthDay)), (std::vector<std::string>{"lvl-009", "lvl-008", "lvl-007"}));
    EXPECT_EQ(Uuids(Daily(3, 0, tenthDay - 1)), (std::vector<std::string>{"lvl-008", "lvl-007", "lvl-006"}));
    EXPECT_EQ(Uuids(Daily(50, 8, tenthDay)), (std::vector<std::string>{"lvl-001", "lvl-000"}));
    EXPECT_EQ(Daily(50, 0, test::kFirstOnline - 1).Body, "[]");

    const std::int64_t later = test::kFirstOnline + 200 * test::kDay;
    EXPECT_EQ(Uuids(Daily(50, 0, later)).size(), 50u);
    EXPECT_EQ(Uuids(Daily(50, 50, later)).front(), "lvl-049");
    EXPECT_EQ(Daily(50, 100, later).Body, "[]");
}

TEST_F(ContentApiTest, TheLevelDetailIsOneRecordOr404) {
    auto detail = [&](const std::string& uuid) {
        return Get(api->Paths().Level,
                   test::SignedQuery({{"appInfoIdentifier", "32"}, {"paint_stamp", uuid}}, settings));
    };
    auto found = detail("lvl-042");
    ASSERT_EQ(found.Status, 200) << found.Body;
    auto record = transfer::ParseLibraryLevel(found.Body);
    ASSERT_TRUE(record.Ok()) << record.ErrorText();
    EXPECT_EQ(record.Value()->paint_stamp, "lvl-042");
    EXPECT_EQ(record.Value()->cell_titles, "Even");
    EXPECT_EQ(detail("lvl-999").Status, 404);
    EXPECT_EQ(detail("").Status, 400);
    EXPECT_EQ(Get(api->Paths().Level, test::SignedQuery({{"appInfoIdentifier", "32"}}, settings)).Status, 400);
}

TEST_F(ContentApiTest, NumbersMustBeSpelledAsTheGameSpellsThem) {
    struct Case {
        const char* name;
        const char* value;
        int status;
    };
    const std::vector<Case> cases = {
        {"maxCount", "48", 200},         {"maxCount", "048", 400},  {"maxCount", "-1", 400},
        {"maxCount", "4e1", 400},        {"maxCount", "", 400},     {"startFrom", "1000000000", 400},
        {"startFrom", "999999999", 200}, {"categoryId", "-3", 200}, {"categoryId", "1.0", 400},
        {"categoryId", "-0", 400},       {"timeRecord", "x", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + "=" + c.value);
        auto params = test::PageParams(1, 48, 0, 1);
        params[c.name] = c.value;
        EXPECT_EQ(Get(api->Paths().Library, test::SignedQuery(params, settings)).Status, c.status);
    }
    auto daily = test::DailyParams(50, 0, 1);
    daily["timeRecord"] = "17e8";
    EXPECT_EQ(Get(api->Paths().Daily, test::SignedQuery(daily, settings)).Status, 400);
    daily.erase("timeRecord");
    EXPECT_EQ(Get(api->Paths().Daily, test::SignedQuery(daily, settings)).Body, "missing timeRecord\n");
}

TEST(QueryNumbersTest, OnlyPlainDecimalsRead) {
    EXPECT_EQ(ParseInteger("0"), 0);
    EXPECT_EQ(ParseInteger("-12"), -12);
    EXPECT_EQ(ParseInteger("999999999999999999"), 999999999999999999LL);
    for (const char* text : {"", "-", "-0", "01", "+1", "1 ", "9999999999999999999", "0x10"})
        EXPECT_EQ(ParseInteger(text), std::nullopt) << text;
    EXPECT_EQ(ParseCount("999999999"), 999999999);
    EXPECT_EQ(ParseCount("-1"), std::nullopt);
    EXPECT_EQ(ParseCount("1000000000"), std::nullopt);
}

}  // namespace
}  // namespace hp::contentserver

#include "app/AppUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <stdexcept>
#include <string>

#include "app/AppModel.h"
#include "platform/async/FakeClock.h"
#include "support/FakeNative.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

using async::MakeLocalTime;

TEST(AppUtil, MD5IsLowerCaseHexOfTheUtf8Bytes) {
    struct Case {
        const char* text;
        const char* digest;
    };
    for (const auto& c : {Case{"", "d41d8cd98f00b204e9800998ecf8427e"}, Case{"abc", "900150983cd24fb0d6963f7d28e17f72"},
                          Case{"The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
                          Case{"\xC3\xA9", "66ddcd97cfdeabb2f6fb8a999b4bc76f"}})
        EXPECT_EQ(AppUtil::GetMD5(c.text), c.digest) << "text \"" << c.text << "\"";
}

TEST(AppUtil, TimeSpanCountsLocalWallClockSecondsRounded) {
    async::FakeClock clock(MakeLocalTime(2026, 3, 1, 8, 15, 0));
    EXPECT_EQ(AppUtil::GetTimeSpanForETC(clock), "1772352900");
    clock.Advance(std::chrono::milliseconds(499));
    EXPECT_EQ(AppUtil::GetTimeSpanForETC(clock), "1772352900");
    clock.Advance(std::chrono::milliseconds(1));
    EXPECT_EQ(AppUtil::GetTimeSpanForETC(clock), "1772352901") << "half a second rounds up";
    EXPECT_EQ(AppUtil::GetETCTimeZoneCode(), "Etc/GMT");
}

// Sets the process's time zone for one test.
class TimeZone {
public:
    explicit TimeZone(const char* zone) {
        if (const char* old = std::getenv("TZ")) _old = old;
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~TimeZone() {
        if (_old)
            ::setenv("TZ", _old->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }

private:
    std::optional<std::string> _old;
};

TEST(AppUtil, DateFromTimeSpanIsTheLocalDateOfTheUtcMoment) {
    constexpr std::int64_t kAfternoonUtc = 1772292600;  // 2026-02-28 15:30 UTC
    {
        TimeZone utc("UTC0");
        EXPECT_EQ(AppUtil::GetDateFromTimeSpan(0), "1970-01-01");
        EXPECT_EQ(AppUtil::GetDateFromTimeSpan(kAfternoonUtc), "2026-02-28");
    }
    {
        TimeZone tokyo("JST-9");
        EXPECT_EQ(AppUtil::GetDateFromTimeSpan(kAfternoonUtc), "2026-03-01");
    }
    EXPECT_THROW(AppUtil::GetDateFromTimeSpan(INT64_MAX), std::out_of_range);
}

struct LanguageCase {
    native::Locale locale;
    const char* languageCode;
};

TEST(AppUtil, DeviceLanguageCodeFollowsTheLocalisation) {
    i18n::Localization localization;
    for (const auto& c :
         {LanguageCase{{"en", "US"}, "enus"}, LanguageCase{{"pt", "PT"}, "pt"}, LanguageCase{{"pt", "BR"}, "ptbr"},
          LanguageCase{{"es", "US"}, "esla"}, LanguageCase{{"es", "ES"}, "eses"},
          LanguageCase{{"zh-Hans", ""}, "zhhans"}, LanguageCase{{"fr", ""}, "fr"}}) {
        localization.SetLanguageOverride(c.locale);
        EXPECT_EQ(AppUtil::GetDeviceLanguageCode(localization), c.languageCode)
            << c.locale.language << "-" << c.locale.region;
        EXPECT_EQ(AppUtil::GetDeviceCountryCode(localization), c.locale.region);
    }
}

TEST(AppUtil, MonthTextUsesJanuaryOutsideTwoToTwelve) {
    i18n::Localization localization;
    localization.LoadTables(std::string(HP_SOURCE_DIR) + "/assets/i18n");
    struct Case {
        int month;
        const char* text;
    };
    for (const auto& c : {Case{0, "January"}, Case{1, "January"}, Case{2, "February"}, Case{12, "December"},
                          Case{13, "January"}, Case{-5, "January"}})
        EXPECT_EQ(AppUtil::GetMonthText(c.month, localization), c.text) << "month " << c.month;
}

TEST(AppUtil, FillColorFromHex) {
    struct Case {
        const char* hex;
        std::optional<FillColor> expected;
    };
    const FillColor white{255, 255, 255};
    for (const auto& c :
         {Case{"#FF8000", FillColor{255, 128, 0}}, Case{"ff8000", FillColor{255, 128, 0}},
          Case{"#0a0B0c", FillColor{10, 11, 12}}, Case{"#FFF", white}, Case{"", white}, Case{"#", white},
          Case{"#FF80001", white}, Case{"#GG8000", std::nullopt}, Case{"#FF800Z", std::nullopt},
          Case{"#+F8000", std::nullopt}, Case{"##FF800", std::nullopt}}) {
        auto color = AppUtil::GetFillColorFromHex(c.hex);
        ASSERT_EQ(color.has_value(), c.expected.has_value()) << "hex \"" << c.hex << "\"";
        if (color) {
            EXPECT_EQ(+color->R, +c.expected->R) << c.hex;
            EXPECT_EQ(+color->G, +c.expected->G) << c.hex;
            EXPECT_EQ(+color->B, +c.expected->B) << c.hex;
            EXPECT_EQ(+color->A, 255) << c.hex;
        }
    }
}

TEST(AppUtil, WithAlphaReplacesOnlyTheAlpha) {
    auto faded = AppUtil::WithAlpha(FillColor{1, 2, 3}, 128);
    EXPECT_TRUE((faded == FillColor{1, 2, 3, 128}));
    auto floats = AppUtil::WithAlpha(FillColor{255, 0, 51}.GetColor(), 0.5f);
    EXPECT_TRUE((floats == FloatColor{1.0f, 0.0f, 0.2f, 0.5f}));
}

TEST(AppUtil, LevelCodes) {
    EXPECT_EQ(AppUtil::GetLevelSizeType("wallpaper"), LevelSizeType::Wallpaper);
    EXPECT_EQ(AppUtil::GetLevelSizeType("normal"), LevelSizeType::Normal);
    EXPECT_EQ(AppUtil::GetLevelSizeType("Wallpaper"), LevelSizeType::Normal);
    EXPECT_EQ(AppUtil::GetLevelColorType("colored"), LevelColorType::Color);
    EXPECT_EQ(AppUtil::GetLevelColorType("normal"), LevelColorType::Single);
    EXPECT_EQ(AppUtil::GetLevelColorType(""), LevelColorType::Single);
    EXPECT_EQ(AppUtil::GetLevelTagType(0), LevelTagType::New);
    EXPECT_EQ(AppUtil::GetLevelTagType(5), LevelTagType::Hot);
    EXPECT_EQ(AppUtil::GetLevelTagType(1), LevelTagType::None);
    EXPECT_EQ(AppUtil::GetLevelTagType(2), LevelTagType::None);
    EXPECT_EQ(static_cast<int>(AppUtil::GetLevelLockType(7)), 7) << "unknown lock codes are carried";
}

TEST(AppUtil, FilterKeepsMatchingElementsInOrder) {
    EXPECT_EQ(AppUtil::Filter(std::vector<int>{5, 2, 8, 1, 6}, [](int n) { return n > 4; }),
              (std::vector<int>{5, 8, 6}));
}

class GoToStoreTest : public ::testing::Test {
protected:
    void SetUp() override { AppModel::SetDebugMode(true); }
    void TearDown() override { AppModel::ResetDebugModeForTests(); }

    test::FakeStorePage store;
    BuildSettings build = test::RepositoryBuildSettings();
    test::LogCapture log;
};

TEST_F(GoToStoreTest, OpensTheStoreAddressOfTheBundleWithTheWebPageOfTheBuildSettings) {
    build.StoreWebUrl = "https://store.example.org/hueprint";
    EXPECT_TRUE(AppUtil::GoToStore(store, build));
    ASSERT_EQ(store.opened.size(), 1u);
    EXPECT_EQ(store.opened[0].first, "market://details?id=com.hueprint.game");
    EXPECT_EQ(store.opened[0].second, "https://store.example.org/hueprint");
    EXPECT_EQ(AppUtil::GetAppBundleID(build), "com.hueprint.game");
}

TEST_F(GoToStoreTest, RefusedRequestIsLoggedAndFalse) {
    store.openSucceeds = false;
    EXPECT_FALSE(AppUtil::GoToStore(store, build));
    EXPECT_TRUE(log.Contains("market://details?id=com.hueprint.game")) << log.Joined();
}

}  // namespace
}  // namespace hp::app

#include "platform/i18n/Localization.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace hp::i18n {
namespace {

void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

class LocalizationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Write(dir / "en.json", R"({"toast/saveFailed": "Could not save", "daily/mon1": "January"})");
        Write(dir / "pt.json", R"({"toast/saveFailed": "Falha ao salvar"})");
        Write(dir / "pt-PT.json", R"({"toast/saveFailed": "Falha ao guardar"})");
        Write(dir / "notes.txt", "not a table");
        localization.SetDeviceLocale({"en", "US"});
    }

    test::TempDir dir;
    Localization localization;
};

TEST_F(LocalizationTest, PicksTheTableOfTheWholeCodeThenOfTheLanguageThenEnglish) {
    EXPECT_EQ(localization.LoadTables(dir.Path()), 3);
    struct Case {
        native::Locale locale;
        const char* text;
    };
    for (const auto& c : {Case{{"pt", "PT"}, "Falha ao guardar"}, Case{{"pt", "BR"}, "Falha ao salvar"},
                          Case{{"pt", ""}, "Falha ao salvar"}, Case{{"de", "DE"}, "Could not save"},
                          Case{{"en", "US"}, "Could not save"}}) {
        localization.SetDeviceLocale(c.locale);
        EXPECT_EQ(localization.GetTranslation("toast/saveFailed"), c.text)
            << c.locale.language << "-" << c.locale.region;
    }
}

TEST_F(LocalizationTest, MissingTermAnswersItsKey) {
    localization.LoadTables(dir.Path());
    localization.SetDeviceLocale({"pt", "PT"});
    EXPECT_EQ(localization.GetTranslation("daily/mon1"), "daily/mon1") << "the Portuguese table lacks it";
    EXPECT_EQ(Localization().GetTranslation("toast/saveFailed"), "toast/saveFailed") << "no tables at all";
}

TEST_F(LocalizationTest, OverrideWinsOverTheDeviceLocale) {
    localization.LoadTables(dir.Path());
    EXPECT_EQ(localization.CurrentLanguageCode(), "en-US");
    EXPECT_EQ(localization.CurrentRegionCode(), "US");
    localization.SetLanguageOverride(native::Locale{"pt", "PT"});
    EXPECT_EQ(localization.CurrentLanguageCode(), "pt-PT");
    EXPECT_EQ(localization.CurrentRegionCode(), "PT");
    EXPECT_EQ(localization.GetTranslation("toast/saveFailed"), "Falha ao guardar");
    localization.SetLanguageOverride(std::nullopt);
    EXPECT_EQ(localization.CurrentLanguageCode(), "en-US");
    localization.SetDeviceLocale({"zh-Hans", ""});
    EXPECT_EQ(localization.CurrentLanguageCode(), "zh-Hans");
}

TEST_F(LocalizationTest, BrokenTablesAreSkippedAndLogged) {
    Write(dir / "fr.json", R"({"toast/saveFailed": "Échec)");
    Write(dir / "de.json", R"(["not", "an", "object"])");
    Write(dir / "es.json", R"({"toast/saveFailed": 3})");
    test::LogCapture log;
    EXPECT_EQ(localization.LoadTables(dir.Path()), 3);
    for (const char* file : {"fr.json", "de.json", "es.json"})
        EXPECT_TRUE(log.Contains(file)) << file << " in: " << log.Joined();
    localization.SetDeviceLocale({"fr", ""});
    EXPECT_EQ(localization.GetTranslation("toast/saveFailed"), "Could not save");
}

TEST(Localization, MissingDirectoryLoadsNothing) {
    test::LogCapture log;
    Localization localization;
    EXPECT_EQ(localization.LoadTables("/nonexistent/i18n"), 0);
    EXPECT_TRUE(log.Contains("/nonexistent/i18n")) << log.Joined();
}

TEST(Localization, RepositoryEnglishTableHasTheGameTerms) {
    Localization localization;
    ASSERT_GE(localization.LoadTables(std::string(HP_SOURCE_DIR) + "/assets/i18n"), 1);
    for (int month = 1; month <= 12; ++month) {
        auto term = "daily/mon" + std::to_string(month);
        EXPECT_NE(localization.GetTranslation(term), term);
    }
    for (const char* term :
         {"toast/saveSuccessful", "toast/saveFailed", "toast/shareSuccessful", "result/piecesNumber"})
        EXPECT_NE(localization.GetTranslation(term), term);
    EXPECT_EQ(localization.GetTranslation("daily/mon12"), "December");
}

}  // namespace
}  // namespace hp::i18n

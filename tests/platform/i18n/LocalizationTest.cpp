#include "platform/i18n/Localization.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

TEST(Localization, LanguageCodesOfSettingsBecomeLocales) {
    struct Case {
        const char* code;
        std::optional<native::Locale> locale;
    };
    for (const auto& c :
         {Case{"de", native::Locale{"de", ""}}, Case{"pt-PT", native::Locale{"pt", "PT"}},
          Case{"pt_br", native::Locale{"pt", "BR"}}, Case{"zh-Hans", native::Locale{"zh-Hans", ""}},
          Case{"zh_hant_TW", native::Locale{"zh-Hant", "TW"}}, Case{"es-419", native::Locale{"es", "419"}},
          Case{"", std::nullopt}, Case{"e", std::nullopt}, Case{"en-", std::nullopt}, Case{"en-USA", std::nullopt},
          Case{"12", std::nullopt}, Case{"en-US-x", std::nullopt}}) {
        auto parsed = Localization::ParseLanguageCode(c.code);
        ASSERT_EQ(c.locale.has_value(), parsed.has_value()) << c.code;
        if (!parsed) continue;
        EXPECT_EQ(c.locale->language, parsed->language) << c.code;
        EXPECT_EQ(c.locale->region, parsed->region) << c.code;
    }
}

TEST_F(LocalizationTest, LanguageSettingOverridesUntilCleared) {
    localization.LoadTables(dir.Path());
    localization.SetLanguageOverride(std::string_view("pt_PT"));
    EXPECT_EQ(localization.CurrentLanguageCode(), "pt-PT");
    EXPECT_EQ(localization.GetTranslation("toast/saveFailed"), "Falha ao guardar");
    test::LogCapture log;
    localization.SetLanguageOverride(std::string_view("Portuguese"));
    EXPECT_EQ(localization.CurrentLanguageCode(), "en-US") << "a broken setting falls back to the device";
    EXPECT_TRUE(log.Contains("Portuguese")) << log.Joined();
    localization.SetLanguageOverride(std::string_view("pt"));
    localization.SetLanguageOverride(std::string_view(""));
    EXPECT_EQ(localization.CurrentLanguageCode(), "en-US");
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

// Every language translates exactly the English terms, so no screen shows a bare key in one of them.
TEST(Localization, RepositoryTablesTranslateTheSameTerms) {
    const std::filesystem::path dir = std::filesystem::path(HP_SOURCE_DIR) / "assets" / "i18n";
    auto terms = [&](const std::string& code) {
        const auto table = nlohmann::json::parse(std::ifstream(dir / (code + ".json")));
        std::set<std::string> keys;
        for (const auto& [key, text] : table.items()) keys.insert(key);
        return keys;
    };
    Localization localization;
    localization.LoadTables(dir);
    const auto codes = localization.LanguageCodes();
    ASSERT_GE(codes.size(), 2u) << "English and at least one more language";
    const auto english = terms("en");
    for (const auto& code : codes) {
        if (code == "en") continue;
        const auto translated = terms(code);
        std::vector<std::string> missing, extra;
        std::set_difference(english.begin(), english.end(), translated.begin(), translated.end(),
                            std::back_inserter(missing));
        std::set_difference(translated.begin(), translated.end(), english.begin(), english.end(),
                            std::back_inserter(extra));
        EXPECT_TRUE(missing.empty()) << code << " lacks " << nlohmann::json(missing).dump();
        EXPECT_TRUE(extra.empty()) << code << " has terms English lacks: " << nlohmann::json(extra).dump();
        localization.SetLanguageOverride(std::string_view(code));
        EXPECT_TRUE(localization.GetTranslation("result/piecesNumber").ends_with(':'))
            << code << ": the result screen drops the label's last character, a colon";
    }
}

}  // namespace
}  // namespace hp::i18n

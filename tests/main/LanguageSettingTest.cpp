/*
 * Checks which language applies when the stored setting, the device's locale and the available
 * tables disagree. A stored code that can be used wins; an empty or malformed one falls back to
 * the device.
 */
#include "main/LanguageSetting.h"

#include <gtest/gtest.h>

#include "support/TempDir.h"

namespace hp::main {
namespace {

TEST(LanguageSetting, TheStoredLanguageWinsOverTheDevicesUntilItIsEmpty) {
    test::TempDir dir;
    store::SettingsStore settings(dir.Path() / "settings.db");
    i18n::Localization localization;
    localization.AddTable("en", {{"setting/title", "Settings"}});
    localization.AddTable("de", {{"setting/title", "Einstellungen"}});
    localization.SetDeviceLocale({"en", "US"});
    struct Case {
        const char* stored;
        const char* language;
        const char* title;
    };
    // The device's en-US has no table of its own, so its title comes from the "en" table. The
    // empty setting follows "de" on the same objects, which proves that German is really undone.
    const Case cases[] = {
        {"de", "de", "Einstellungen"}, {"", "en-US", "Settings"}, {"not a code!", "en-US", "Settings"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        settings.SetString(kLanguageSettingKey, c.stored);
        ApplyLanguageSetting(localization, settings);
        EXPECT_EQ(localization.CurrentLanguageCode(), c.language);
        EXPECT_EQ(localization.GetTranslation("setting/title"), c.title);
    }
}

}  // namespace
}  // namespace hp::main

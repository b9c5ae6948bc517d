// Localization: the game's texts by term key ("toast/saveFailed", "daily/mon1") for each language, read
// from assets/i18n/<language code>.json, and the current language: the device's preferred locale unless an
// override is set. A term that the current language's table lacks answers the term key itself. The
// composition root sets it up at start-up; after that it is only read, from the main thread.
//
//   i18n::Localization localization;
//   localization.LoadTables(assetsDir / "i18n");
//   localization.SetDeviceLocale(device.PreferredLocale());
//   localization.SetLanguageOverride(settings.GetText("Language"));
//   localization.GetTranslation("toast/saveSuccessful");
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/native/NativeServices.h"

namespace hp::i18n {

class Localization {
public:
    using Table = std::unordered_map<std::string, std::string>;

    // The language whose table serves a current language that has none of its own.
    static constexpr const char* kFallbackLanguage = "en";

    // Adds every <language code>.json in `directory`, each one JSON object of term → text. A file that is
    // not such an object is logged and skipped. Answers how many tables were added.
    int LoadTables(const std::filesystem::path& directory);
    // Adds (or replaces) the table of one language code.
    void AddTable(const std::string& languageCode, Table terms);

    // The device's preferred locale (DeviceInfo::PreferredLocale, from SDL's preferred locales).
    void SetDeviceLocale(native::Locale locale) { _deviceLocale = std::move(locale); }
    // A language chosen by the player or a setting wins over the device's; nullopt goes back to it.
    void SetLanguageOverride(std::optional<native::Locale> locale) { _override = std::move(locale); }
    // The same from a setting's text ("de", "pt-PT", "pt_BR", "zh-Hans"); the empty text goes back to
    // the device's language, and a text that is no language code is logged and does the same.
    void SetLanguageOverride(std::string_view code);

    // A language code as a locale: the language (with its script, "zh-Hans"), then a region of two
    // letters or three digits, separated by "-" or "_"; nullopt for anything else.
    static std::optional<native::Locale> ParseLanguageCode(std::string_view code);
    // The codes of the tables loaded, lower case, sorted.
    std::vector<std::string> LanguageCodes() const;

    // The current language as a code: the language, then "-" and the region when there is one ("en-US",
    // "pt-PT", "zh-Hans").
    std::string CurrentLanguageCode() const;
    // The current region ("US"), or the empty text.
    std::string CurrentRegionCode() const;

    // The current language's text of `term`. The table used is the one of the whole language code, else
    // of its first part ("pt" for "pt-PT"), else English; a term it lacks answers `term`.
    std::string GetTranslation(std::string_view term) const;

private:
    const native::Locale& Current() const { return _override ? *_override : _deviceLocale; }
    const Table* CurrentTable() const;

    // Keyed by the lower-case language code, so "pt-PT.json" serves "pt-pt" too.
    std::map<std::string, Table> _tables;
    native::Locale _deviceLocale{"en", ""};
    std::optional<native::Locale> _override;
};

}  // namespace hp::i18n

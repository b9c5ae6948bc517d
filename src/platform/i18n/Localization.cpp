#include "platform/i18n/Localization.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "platform/AsciiLower.h"
#include "platform/log/Log.h"

namespace hp::i18n {

namespace {

// The table in one file, or nullopt with the reason in `error`.
std::optional<Localization::Table> ReadTable(const std::filesystem::path& file, std::string& error) {
    std::ifstream stream(file);
    if (!stream) {
        error = "cannot open it";
        return std::nullopt;
    }
    auto json = nlohmann::json::parse(stream, nullptr, /*allow_exceptions=*/false);
    if (!json.is_object()) {
        error = json.is_discarded() ? "it is not valid JSON" : "it is not one JSON object";
        return std::nullopt;
    }
    Localization::Table table;
    for (const auto& [term, text] : json.items()) {
        if (!text.is_string()) {
            error = "the term \"" + term + "\" has no text";
            return std::nullopt;
        }
        table.emplace(term, text.get<std::string>());
    }
    return table;
}

}  // namespace

int Localization::LoadTables(const std::filesystem::path& directory) {
    std::error_code ec;
    std::filesystem::directory_iterator entries(directory, ec);
    if (ec) {
        log::Warn("no localisation tables in {}: {}", directory.string(), ec.message());
        return 0;
    }
    int added = 0;
    for (const auto& entry : entries) {
        if (entry.path().extension() != ".json" || !entry.is_regular_file(ec)) continue;
        std::string error;
        auto table = ReadTable(entry.path(), error);
        if (!table) {
            log::Warn("localisation table {} skipped: {}", entry.path().string(), error);
            continue;
        }
        AddTable(entry.path().stem().string(), std::move(*table));
        ++added;
    }
    return added;
}

void Localization::AddTable(const std::string& languageCode, Table terms) {
    _tables[AsciiLower(languageCode)] = std::move(terms);
}

std::optional<native::Locale> Localization::ParseLanguageCode(std::string_view code) {
    auto letters = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isalpha(c); });
    };
    auto digits = [](std::string_view part) {
        return !part.empty() && std::all_of(part.begin(), part.end(), [](unsigned char c) { return std::isdigit(c); });
    };
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        const auto end = code.find_first_of("-_", start);
        parts.push_back(code.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    if (parts.size() > 3 || !letters(parts[0]) || parts[0].size() < 2 || parts[0].size() > 3) return std::nullopt;
    native::Locale locale{AsciiLower(std::string(parts[0])), ""};
    std::size_t next = 1;
    if (next < parts.size() && parts[next].size() == 4 && letters(parts[next])) {
        // A script is written with a capital first letter: "zh-Hans".
        std::string script = AsciiLower(std::string(parts[next++]));
        script[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(script[0])));
        locale.language += "-" + script;
    }
    if (next < parts.size()) {
        const auto region = parts[next++];
        if (!((region.size() == 2 && letters(region)) || (region.size() == 3 && digits(region)))) return std::nullopt;
        std::transform(region.begin(), region.end(), std::back_inserter(locale.region),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    }
    if (next != parts.size()) return std::nullopt;
    return locale;
}

void Localization::SetLanguageOverride(std::string_view code) {
    if (code.empty()) {
        _override.reset();
        return;
    }
    auto locale = ParseLanguageCode(code);
    if (!locale) log::Warn("language setting \"{}\" is no language code; the device's language is used", code);
    _override = std::move(locale);
}

std::vector<std::string> Localization::LanguageCodes() const {
    std::vector<std::string> codes;
    for (const auto& [code, table] : _tables) codes.push_back(code);
    return codes;
}

std::string Localization::CurrentLanguageCode() const {
    const auto& locale = Current();
    return locale.region.empty() ? locale.language : locale.language + "-" + locale.region;
}

std::string Localization::CurrentRegionCode() const { return Current().region; }

const Localization::Table* Localization::CurrentTable() const {
    auto code = AsciiLower(CurrentLanguageCode());
    auto primary = code.substr(0, code.find('-'));
    for (const auto& candidate : {code, primary, std::string(kFallbackLanguage)})
        if (auto found = _tables.find(candidate); found != _tables.end()) return &found->second;
    return nullptr;
}

std::string Localization::GetTranslation(std::string_view term) const {
    if (const auto* table = CurrentTable()) {
        if (auto found = table->find(std::string(term)); found != table->end()) return found->second;
    }
    return std::string(term);
}

}  // namespace hp::i18n

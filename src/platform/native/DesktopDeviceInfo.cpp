#include "platform/native/DesktopDeviceInfo.h"

#include <SDL.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <sstream>

#include "platform/log/Log.h"

namespace hp::native {

std::optional<int> MemTotalMegabytes(std::string_view meminfo) {
    constexpr std::string_view kLabel = "MemTotal:";
    for (std::size_t start = 0; start < meminfo.size();) {
        auto end = meminfo.find('\n', start);
        if (end == std::string_view::npos) end = meminfo.size();
        auto line = meminfo.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(kLabel)) continue;
        line.remove_prefix(kLabel.size());
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        long long kilobytes = 0;
        auto [rest, error] = std::from_chars(line.data(), line.data() + line.size(), kilobytes);
        if (error != std::errc() || kilobytes <= 0) return std::nullopt;
        std::string_view unit(rest, static_cast<std::size_t>(line.data() + line.size() - rest));
        if (unit.find("kB") == std::string_view::npos) return std::nullopt;
        return static_cast<int>(kilobytes / 1024);
    }
    return std::nullopt;
}

Locale FirstLocaleOrEnglish(const SDL_Locale* locales) {
    for (auto* entry = locales; entry && entry->language; ++entry) {
        std::string_view language = entry->language;
        if (language.empty() || language == "C" || language == "POSIX") continue;
        return Locale{std::string(language), entry->country ? entry->country : ""};
    }
    return Locale{"en", ""};
}

int DesktopDeviceInfo::SystemMemoryMegabytes() {
    std::ifstream file("/proc/meminfo");
    std::ostringstream text;
    text << file.rdbuf();
    if (auto megabytes = MemTotalMegabytes(text.str())) return *megabytes;
    return SDL_GetSystemRAM();
}

Locale DesktopDeviceInfo::PreferredLocale() {
    SDL_Locale* locales = SDL_GetPreferredLocales();
    auto locale = FirstLocaleOrEnglish(locales);
    SDL_free(locales);
    return locale;
}

std::string DesktopDeviceInfo::PlatformName() { return SDL_GetPlatform(); }

bool DesktopDeviceInfo::OpenUrl(const std::string& url) {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    log::Warn("cannot open {}: {}", url, SDL_GetError());
    return false;
}

void DesktopDeviceInfo::RequestPermission(const std::string& permission) {
    log::Info("permission {}: a desktop has nothing to ask", permission);
}

}  // namespace hp::native

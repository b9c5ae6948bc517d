// DesktopDeviceInfo: what a desktop computer tells about itself, read from /proc and SDL: memory, the
// preferred locale, the platform name; addresses open in the system's browser. Owned by the program's
// entry. Main thread only.
#pragma once

#include <optional>
#include <string_view>

#include "platform/native/NativeServices.h"

struct SDL_Locale;

namespace hp::native {

class DesktopDeviceInfo final : public DeviceInfo {
public:
    int SystemMemoryMegabytes() override;
    Locale PreferredLocale() override;
    std::string PlatformName() override;
    bool OpenUrl(const std::string& url) override;
    void RequestPermission(const std::string& permission) override;
};

// The MemTotal line of a /proc/meminfo text, in whole megabytes; nullopt when the text has none.
std::optional<int> MemTotalMegabytes(std::string_view meminfo);

// The first usable entry of an SDL locale list (which ends with a null language); "en" when the list is
// missing, empty, or names only the C or POSIX locale, which mean no preference.
Locale FirstLocaleOrEnglish(const SDL_Locale* locales);

}  // namespace hp::native

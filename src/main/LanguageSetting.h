// LanguageSetting: the stored language override ("Language", a language code such as "de"; empty for the
// device's language), applied to the localisation at start-up, before any text is shown. Main thread.
#pragma once

#include <string_view>

#include "platform/i18n/Localization.h"
#include "platform/store/SettingsStore.h"

namespace hp::main {

inline constexpr std::string_view kLanguageSettingKey = "Language";

void ApplyLanguageSetting(i18n::Localization& localization, const store::SettingsStore& settings);

}  // namespace hp::main

#include "main/LanguageSetting.h"

namespace hp::main {

void ApplyLanguageSetting(i18n::Localization& localization, const store::SettingsStore& settings) {
    localization.SetLanguageOverride(std::string_view(settings.GetString(kLanguageSettingKey)));
}

}  // namespace hp::main

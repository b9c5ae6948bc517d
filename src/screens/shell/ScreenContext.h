// ScreenContext: what every screen of the main scene shares — the bus through which it reaches models,
// systems and events, the tween manager that runs its animations, the debug overlay, and the texts of the
// current language.
// Owned by the ShellHost, which outlives every page it builds; main thread only.
#pragma once

#include <string>
#include <string_view>

#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "platform/tween/TweenManager.h"

namespace hp::screens {

class DebugPanelController;
class PictureFlow;

struct ScreenContext {
    app::MainBus& Bus;
    tween::TweenManager& Tweens;
    // The debug overlay, once the shell has built it.
    DebugPanelController* DebugPanel = nullptr;
    // The way from a picture of the player's to a level, once the shell has made it.
    PictureFlow* Pictures = nullptr;

    // The current language's text of a term ("nav/library"); the term itself when it has none.
    std::string Text(std::string_view term) const { return Bus.Services().localization->GetTranslation(term); }
    // The reduce-motion setting, read as each animation starts, so that a change shows at once.
    bool ReduceMotion() const { return Bus.GetModel<app::ConfigModel>().SettingReduceMotion(); }
};

}  // namespace hp::screens

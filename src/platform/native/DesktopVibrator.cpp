#include "platform/native/DesktopVibrator.h"

#include <SDL.h>

#include "platform/log/Log.h"

namespace hp::native {

namespace {

// A phone's short feedback buzz is a light one; full strength on a game pad feels like an alarm.
constexpr float kRumbleStrength = 0.5f;

}  // namespace

DesktopVibrator::~DesktopVibrator() {
    if (_haptic) SDL_HapticClose(_haptic);
    if (_subsystem) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
}

void DesktopVibrator::OpenRumble() {
    _looked = true;
    if (SDL_InitSubSystem(SDL_INIT_HAPTIC) != 0) {
        log::Info("vibration: no haptic support ({})", SDL_GetError());
        return;
    }
    _subsystem = true;
    if (SDL_NumHaptics() < 1) return;
    _haptic = SDL_HapticOpen(0);
    if (!_haptic) {
        log::Info("vibration: cannot open the haptic device ({})", SDL_GetError());
        return;
    }
    if (SDL_HapticRumbleSupported(_haptic) != SDL_TRUE || SDL_HapticRumbleInit(_haptic) != 0) {
        log::Info("vibration: the haptic device cannot rumble");
        SDL_HapticClose(_haptic);
        _haptic = nullptr;
    }
}

void DesktopVibrator::Vibrate(int milliseconds) {
    if (!_looked) OpenRumble();
    if (_haptic && milliseconds > 0) {
        if (SDL_HapticRumblePlay(_haptic, kRumbleStrength, static_cast<Uint32>(milliseconds)) == 0) return;
        log::Warn("vibration: rumble failed ({})", SDL_GetError());
    }
    log::Info("vibration of {} ms", milliseconds);
}

}  // namespace hp::native

// DesktopVibrator: vibration on a desktop computer. When SDL finds a haptic device that can rumble (a game
// pad, for instance) each request plays a rumble on the first one; otherwise the request is logged so that
// a developer can see the feedback the game asked for. The device is looked for once, at the first request.
// Owned by the program's entry. Main thread only.
#pragma once

#include "platform/native/NativeServices.h"

struct _SDL_Haptic;

namespace hp::native {

class DesktopVibrator final : public Vibrator {
public:
    DesktopVibrator() = default;
    ~DesktopVibrator() override;
    DesktopVibrator(const DesktopVibrator&) = delete;
    DesktopVibrator& operator=(const DesktopVibrator&) = delete;

    void Vibrate(int milliseconds) override;

private:
    void OpenRumble();

    bool _looked = false;
    bool _subsystem = false;  // whether this object initialised SDL's haptic subsystem
    _SDL_Haptic* _haptic = nullptr;
};

}  // namespace hp::native

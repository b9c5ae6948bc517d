// DesktopVibrator: the vibrator of a desktop computer, which has no motor; each request is logged so that
// a developer can see the feedback the game asked for. Owned by the program's entry. Main thread only.
#pragma once

#include "platform/native/NativeServices.h"

namespace hp::native {

class DesktopVibrator final : public Vibrator {
public:
    void Vibrate(int milliseconds) override;
};

}  // namespace hp::native

#include "platform/native/DesktopVibrator.h"

#include "platform/log/Log.h"

namespace hp::native {

void DesktopVibrator::Vibrate(int milliseconds) { log::Info("vibration of {} ms", milliseconds); }

}  // namespace hp::native

// NativeUtil: the frame rate, vibration and network type through the operating system's native services.
// Stateless; each operation takes the bus's native services and uses the one it needs, which must be set.
// Main thread only.
#pragma once

#include <string>

#include "platform/native/NativeServices.h"

namespace hp::app::NativeUtil {

// The display's refresh rate rounded to the nearest whole number (ties to even) becomes the target frame
// rate, with vertical synchronisation off. A display that reports a zero denominator is left as it is.
void UpdateRefreshRate(const native::NativeServices& native);

// One 50 ms vibration.
void MakeVibration(const native::NativeServices& native);

// "no_signal" without a network, "wifi" on a local-area network, otherwise the mobile class the device
// reports, or "other" when it reports none.
std::string GetNetworkType(const native::NativeServices& native);

}  // namespace hp::app::NativeUtil

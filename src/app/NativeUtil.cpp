#include "app/NativeUtil.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "app/DebugLogger.h"
#include "platform/Assert.h"

namespace hp::app::NativeUtil {

void UpdateRefreshRate(const native::NativeServices& native) {
    HP_ASSERT(native.display != nullptr, "no Display in the native services; set one in the composition root");
    auto& display = *native.display;
    auto rate = display.CurrentRefreshRate();
    if (rate.denominator == 0) {
        DebugLogger::LogWarning("the display reports a refresh rate with a zero denominator", "NativeUtil");
        return;
    }
    // Rounded in whole numbers, so that a tie such as 121/2 is recognised exactly.
    std::uint64_t whole = rate.numerator / rate.denominator;
    std::uint64_t twiceRest = 2ull * (rate.numerator % rate.denominator);
    if (twiceRest > rate.denominator || (twiceRest == rate.denominator && whole % 2 == 1)) ++whole;
    display.SetVSync(false);
    display.SetTargetFrameRate(static_cast<int>(std::min<std::uint64_t>(whole, std::numeric_limits<int>::max())));
}

void MakeVibration(const native::NativeServices& native) {
    HP_ASSERT(native.vibrator != nullptr, "no Vibrator in the native services; set one in the composition root");
    native.vibrator->Vibrate(50);
}

std::string GetNetworkType(const native::NativeServices& native) {
    HP_ASSERT(native.network != nullptr, "no NetworkMonitor in the native services; set one in the composition root");
    auto& network = *native.network;
    switch (network.CurrentReachability()) {
        case native::Reachability::None: return "no_signal";
        case native::Reachability::LocalAreaNetwork: return "wifi";
        case native::Reachability::Mobile: break;
    }
    auto mobileClass = network.MobileNetworkClass();
    return mobileClass && !mobileClass->empty() ? *mobileClass : "other";
}

}  // namespace hp::app::NativeUtil

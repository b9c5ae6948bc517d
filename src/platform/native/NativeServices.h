// The device services the game asks the operating system for, each behind a small interface so that
// desktop, Android and iOS can each supply their own and tests can supply fakes:
//   Vibrator        short vibrations
//   NetworkMonitor  whether and how the device is online
//   Display         screen size, safe area, refresh rate, frame pacing
//   DeviceInfo      memory, preferred locale, platform name, package identifier, opening addresses
// NativeServices bundles one of each; the owner keeps them alive. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace hp::native {

class Vibrator {
public:
    virtual ~Vibrator() = default;
    virtual void Vibrate(int milliseconds) = 0;
};

enum class Reachability { None, LocalAreaNetwork, Mobile };

class NetworkMonitor {
public:
    virtual ~NetworkMonitor() = default;
    virtual Reachability CurrentReachability() = 0;
    // The mobile network class the device reports ("4g", ...), when it reports one.
    virtual std::optional<std::string> MobileNetworkClass() = 0;
};

struct RefreshRate {
    std::uint32_t numerator = 60;
    std::uint32_t denominator = 1;
};

struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;  // origin at the bottom left, like the game's canvas
};

class Display {
public:
    virtual ~Display() = default;
    virtual int ScreenWidth() = 0;   // pixels
    virtual int ScreenHeight() = 0;  // pixels
    virtual PixelRect SafeArea() = 0;
    virtual RefreshRate CurrentRefreshRate() = 0;
    virtual void SetVSync(bool on) = 0;
    virtual void SetTargetFrameRate(int framesPerSecond) = 0;
};

struct Locale {
    std::string language;  // "en", "pt", "zh-Hans"
    std::string region;    // "US", "PT", may be empty
};

class DeviceInfo {
public:
    virtual ~DeviceInfo() = default;
    virtual int SystemMemoryMegabytes() = 0;
    virtual Locale PreferredLocale() = 0;
    virtual std::string PlatformName() = 0;
    // Hands `url` to the system (browser, store); answers whether the request was handed over.
    virtual bool OpenUrl(const std::string& url) = 0;
    // Asks the system for a runtime permission; the answer is not reported.
    virtual void RequestPermission(const std::string& permission) = 0;
};

struct NativeServices {
    Vibrator* vibrator = nullptr;
    NetworkMonitor* network = nullptr;
    Display* display = nullptr;
    DeviceInfo* device = nullptr;
};

}  // namespace hp::native

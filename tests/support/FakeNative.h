// Fakes of the native services: plain values the test sets, and records of what the game asked for.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/native/NativeServices.h"

namespace hp::test {

class FakeVibrator final : public native::Vibrator {
public:
    void Vibrate(int milliseconds) override { vibrations.push_back(milliseconds); }
    std::vector<int> vibrations;
};

class FakeNetworkMonitor final : public native::NetworkMonitor {
public:
    native::Reachability CurrentReachability() override { return reachability; }
    std::optional<std::string> MobileNetworkClass() override { return mobileClass; }
    native::Reachability reachability = native::Reachability::LocalAreaNetwork;
    std::optional<std::string> mobileClass;
};

class FakeDisplay final : public native::Display {
public:
    int ScreenWidth() override { return width; }
    int ScreenHeight() override { return height; }
    native::PixelRect SafeArea() override {
        return safeArea.value_or(native::PixelRect{0, 0, float(width), float(height)});
    }
    native::RefreshRate CurrentRefreshRate() override { return refreshRate; }
    void SetVSync(bool on) override { vsync = on; }
    void SetTargetFrameRate(int framesPerSecond) override { targetFrameRate = framesPerSecond; }

    int width = 1080;
    int height = 2340;
    std::optional<native::PixelRect> safeArea;
    native::RefreshRate refreshRate{60, 1};
    std::optional<bool> vsync;
    std::optional<int> targetFrameRate;
};

class FakeDeviceInfo final : public native::DeviceInfo {
public:
    int SystemMemoryMegabytes() override { return memoryMegabytes; }
    native::Locale PreferredLocale() override { return locale; }
    std::string PlatformName() override { return platform; }
    bool OpenUrl(const std::string& url) override {
        openedUrls.push_back(url);
        return openUrlSucceeds;
    }
    void RequestPermission(const std::string& permission) override { permissions.push_back(permission); }

    int memoryMegabytes = 8000;
    native::Locale locale{"en", "US"};
    std::string platform = "Linux";
    bool openUrlSucceeds = true;
    std::vector<std::string> openedUrls;
    std::vector<std::string> permissions;
};

struct FakeNative {
    FakeVibrator vibrator;
    FakeNetworkMonitor network;
    FakeDisplay display;
    FakeDeviceInfo device;
    native::NativeServices Services() { return {&vibrator, &network, &display, &device}; }
};

}  // namespace hp::test

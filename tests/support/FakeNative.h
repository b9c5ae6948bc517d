// Fakes of the native services: plain values the test sets, and records of what the game asked for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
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

// Records each save; the completion waits until the test calls Answer, as the real saver answers later.
class FakePhotoSaver final : public native::PhotoSaver {
public:
    struct Request {
        std::string album;
        std::string fileName;
        std::vector<std::uint8_t> jpegBytes;
        Completion completion;
    };
    void Save(const std::string& album, const std::string& fileName, std::vector<std::uint8_t> jpegBytes,
              Completion completion) override {
        requests.push_back({album, fileName, std::move(jpegBytes), std::move(completion)});
    }
    // Answers the oldest unanswered request.
    void Answer(bool success, const std::string& path = "/pictures/album/picture.jpg") {
        auto completion = std::move(requests.at(answered++).completion);
        if (completion) completion(success, success ? path : std::string());
    }
    std::vector<Request> requests;
    std::size_t answered = 0;
};

// Records each share; the completion waits until the test calls Answer.
class FakeShareSheet final : public native::ShareSheet {
public:
    struct Request {
        std::string title;
        std::string fileName;
        std::vector<std::uint8_t> bytes;
        Completion completion;
    };
    void Share(const std::string& title, const std::string& fileName, std::vector<std::uint8_t> bytes,
               Completion completion) override {
        requests.push_back({title, fileName, std::move(bytes), std::move(completion)});
    }
    // Answers the oldest unanswered request.
    void Answer(std::string_view code = native::kShareResultShared) {
        auto completion = std::move(requests.at(answered++).completion);
        if (completion) completion(std::string(code));
    }
    std::vector<Request> requests;
    std::size_t answered = 0;
};

class FakeStorePage final : public native::StorePage {
public:
    bool Open(const std::string& storeUrl, const std::string& webFallback) override {
        opened.emplace_back(storeUrl, webFallback);
        return openSucceeds;
    }
    bool openSucceeds = true;
    std::vector<std::pair<std::string, std::string>> opened;  // store address, web fallback
};

struct FakeNative {
    FakeVibrator vibrator;
    FakeNetworkMonitor network;
    FakeDisplay display;
    FakeDeviceInfo device;
    FakePhotoSaver photoSaver;
    FakeShareSheet shareSheet;
    FakeStorePage storePage;
    native::NativeServices Services() {
        return {&vibrator, &network, &display, &device, &photoSaver, &shareSheet, &storePage};
    }
};

}  // namespace hp::test

// The device services the game asks the operating system for, each behind a small interface so that
// desktop, Android and iOS can each supply their own and tests can supply fakes:
//   Vibrator        short vibrations
//   NetworkMonitor  whether and how the device is online
//   Display         screen size, safe area, refresh rate, frame pacing
//   DeviceInfo      memory, preferred locale, platform name, package identifier, opening addresses
//   PhotoSaver      pictures into the device's photo gallery
//   ShareSheet      a file handed to the system's sharing
//   StorePage       this application's page in the application store
// NativeServices bundles one of each; the owner keeps them alive. Main thread only: completions, too, run
// on the main thread, and never before the call that started them has returned.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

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

// Hands an address to the system; answers whether the system took it. DeviceInfo::OpenUrl is one.
using UrlOpener = std::function<bool(const std::string& url)>;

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

class PhotoSaver {
public:
    // `success` tells whether the picture is in the gallery; `path` is where it went (empty on failure).
    using Completion = std::function<void(bool success, const std::string& path)>;
    virtual ~PhotoSaver() = default;
    // Adds `jpegBytes` to the gallery's album `album` as `fileName`. A name already taken gets a suffix
    // rather than replacing the picture there.
    virtual void Save(const std::string& album, const std::string& fileName, std::vector<std::uint8_t> jpegBytes,
                      Completion completion) = 0;
};

// The share sheet's answer when the file was handed over; any other answer names what went wrong or that
// the user cancelled.
inline constexpr std::string_view kShareResultShared = "shared";

class ShareSheet {
public:
    using Completion = std::function<void(const std::string& code)>;
    virtual ~ShareSheet() = default;
    // Offers the file `fileName` with content `bytes` to the system's sharing, under the sheet title `title`.
    virtual void Share(const std::string& title, const std::string& fileName, std::vector<std::uint8_t> bytes,
                       Completion completion) = 0;
};

class StorePage {
public:
    virtual ~StorePage() = default;
    // Opens the store application at `storeUrl`, or the store's web page `webFallback` where that fails.
    // Answers whether either request was handed over.
    virtual bool Open(const std::string& storeUrl, const std::string& webFallback) = 0;
};

struct NativeServices {
    Vibrator* vibrator = nullptr;
    NetworkMonitor* network = nullptr;
    Display* display = nullptr;
    DeviceInfo* device = nullptr;
    PhotoSaver* photoSaver = nullptr;
    ShareSheet* shareSheet = nullptr;
    StorePage* storePage = nullptr;
};

}  // namespace hp::native

#include <SDL.h>
#include <gtest/gtest.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

#include "platform/native/DesktopDeviceInfo.h"
#include "platform/native/DesktopDisplay.h"
#include "platform/native/DesktopNetworkMonitor.h"
#include "platform/native/DesktopVibrator.h"
#include "support/LogCapture.h"

namespace hp::native {
namespace {

TEST(MemTotalMegabytesTest, ReadsTheMemTotalLine) {
    struct Case {
        const char* text;
        std::optional<int> megabytes;
    };
    const Case cases[] = {
        {"MemTotal:       16318412 kB\nMemFree:         1183136 kB\n", 15935},
        {"MemFree:         1183136 kB\nMemTotal:        2097152 kB", 2048},
        {"MemTotal:\t1023 kB\n", 0},
        {"MemFree:         1183136 kB\n", std::nullopt},
        {"MemTotal:       lots kB\n", std::nullopt},
        {"MemTotal:       16318412\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(c.megabytes, MemTotalMegabytes(c.text)) << c.text;
}

TEST(DesktopDeviceInfoTest, SystemMemoryIsPlausible) {
    DesktopDeviceInfo device;
    EXPECT_GT(device.SystemMemoryMegabytes(), 0);
}

TEST(FirstLocaleOrEnglishTest, FallsBackToEnglish) {
    const SDL_Locale none[] = {{nullptr, nullptr}};
    const SDL_Locale portuguese[] = {{"pt", "BR"}, {"en", "US"}, {nullptr, nullptr}};
    const SDL_Locale noCountry[] = {{"de", nullptr}, {nullptr, nullptr}};
    const SDL_Locale posixFirst[] = {
        {"C", nullptr}, {"POSIX", nullptr}, {"", nullptr}, {"fr", "CA"}, {nullptr, nullptr}};
    const SDL_Locale onlyC[] = {{"C", nullptr}, {nullptr, nullptr}};
    struct Case {
        const char* name;
        const SDL_Locale* locales;
        Locale expected;
    };
    const Case cases[] = {
        {"no list", nullptr, {"en", ""}},
        {"empty list", none, {"en", ""}},
        {"first entry", portuguese, {"pt", "BR"}},
        {"no country", noCountry, {"de", ""}},
        {"skips C and POSIX", posixFirst, {"fr", "CA"}},
        {"only C", onlyC, {"en", ""}},
    };
    for (const auto& c : cases) {
        auto locale = FirstLocaleOrEnglish(c.locales);
        EXPECT_EQ(c.expected.language, locale.language) << c.name;
        EXPECT_EQ(c.expected.region, locale.region) << c.name;
    }
}

// A hand-made getifaddrs list; family -1 leaves the entry without an address.
class Interfaces {
public:
    Interfaces& Add(const char* name, unsigned flags, int family) {
        auto& entry = _entries[_count];
        _addresses[_count].ss_family = static_cast<sa_family_t>(family);
        entry.ifa_name = const_cast<char*>(name);
        entry.ifa_flags = flags;
        entry.ifa_addr = family < 0 ? nullptr : reinterpret_cast<sockaddr*>(&_addresses[_count]);
        if (_count > 0) _entries[_count - 1].ifa_next = &entry;
        ++_count;
        return *this;
    }
    const ifaddrs* List() const { return _entries; }

private:
    ifaddrs _entries[4]{};
    sockaddr_storage _addresses[4]{};
    int _count = 0;
};

TEST(ReachabilityOfTest, NeedsAWorkingInterfaceWithAnIpAddress) {
    constexpr unsigned kUpRunning = IFF_UP | IFF_RUNNING;
    EXPECT_EQ(Reachability::None, ReachabilityOf(nullptr));
    EXPECT_EQ(Reachability::None, ReachabilityOf(Interfaces().Add("lo", kUpRunning | IFF_LOOPBACK, AF_INET).List()));
    EXPECT_EQ(Reachability::None, ReachabilityOf(Interfaces().Add("eth0", IFF_UP, AF_INET).List()));
    EXPECT_EQ(Reachability::None, ReachabilityOf(Interfaces().Add("eth0", IFF_RUNNING, AF_INET).List()));
    EXPECT_EQ(Reachability::None, ReachabilityOf(Interfaces().Add("eth0", kUpRunning, AF_PACKET).List()));
    EXPECT_EQ(Reachability::None, ReachabilityOf(Interfaces().Add("tun0", kUpRunning, -1).List()));
    EXPECT_EQ(Reachability::LocalAreaNetwork, ReachabilityOf(Interfaces()
                                                                 .Add("lo", kUpRunning | IFF_LOOPBACK, AF_INET)
                                                                 .Add("wlan0", kUpRunning, AF_PACKET)
                                                                 .Add("wlan0", kUpRunning, AF_INET)
                                                                 .List()));
    EXPECT_EQ(Reachability::LocalAreaNetwork, ReachabilityOf(Interfaces().Add("eth0", kUpRunning, AF_INET6).List()));
}

TEST(DesktopDisplayTest, WithoutSdlVideoTheRefreshRateIs60) {
    ASSERT_FALSE(SDL_WasInit(SDL_INIT_VIDEO));
    DesktopDisplay display;
    auto rate = display.CurrentRefreshRate();
    EXPECT_EQ(60u, rate.numerator);
    EXPECT_EQ(1u, rate.denominator);
}

TEST(DesktopVibratorTest, WithoutAHapticDeviceTheRequestIsLoggedAndSdlLeftAsFound) {
    test::LogCapture log;
    {
        DesktopVibrator vibrator;
        vibrator.Vibrate(50);
        if (SDL_WasInit(SDL_INIT_HAPTIC) && SDL_NumHaptics() > 0) GTEST_SKIP() << "this machine has a haptic device";
        EXPECT_TRUE(log.Contains("info|vibration of 50 ms")) << log.Joined();
    }
    EXPECT_EQ(0u, SDL_WasInit(SDL_INIT_HAPTIC));
}

}  // namespace
}  // namespace hp::native

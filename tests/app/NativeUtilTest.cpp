#include "app/NativeUtil.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/FakeNative.h"

namespace hp::app {
namespace {

struct RateCase {
    native::RefreshRate rate;
    int frameRate;
};

class RefreshRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(RefreshRate, BecomesTheTargetFrameRateWithVSyncOff) {
    const auto& c = GetParam();
    test::FakeNative fake;
    fake.display.refreshRate = c.rate;
    NativeUtil::UpdateRefreshRate(fake.Services());
    EXPECT_EQ(fake.display.targetFrameRate, c.frameRate) << c.rate.numerator << "/" << c.rate.denominator;
    EXPECT_EQ(fake.display.vsync, false);
}

INSTANTIATE_TEST_SUITE_P(Rates, RefreshRate,
                         ::testing::Values(RateCase{{60000, 1001}, 60}, RateCase{{90, 1}, 90},
                                           RateCase{{119880, 1000}, 120},
                                           // Ties go to the even neighbour.
                                           RateCase{{121, 2}, 60}, RateCase{{123, 2}, 62}));

TEST(NativeUtil, ZeroDenominatorLeavesTheDisplayAlone) {
    test::FakeNative fake;
    fake.display.refreshRate = {60, 0};
    NativeUtil::UpdateRefreshRate(fake.Services());
    EXPECT_EQ(fake.display.targetFrameRate, std::nullopt);
    EXPECT_EQ(fake.display.vsync, std::nullopt);
}

TEST(NativeUtil, VibrationLasts50Milliseconds) {
    test::FakeNative fake;
    NativeUtil::MakeVibration(fake.Services());
    EXPECT_EQ(fake.vibrator.vibrations, std::vector<int>{50});
}

struct NetworkCase {
    native::Reachability reachability;
    std::optional<std::string> mobileClass;
    const char* expected;
};

class NetworkType : public ::testing::TestWithParam<NetworkCase> {};

TEST_P(NetworkType, NamesTheConnection) {
    const auto& c = GetParam();
    test::FakeNative fake;
    fake.network.reachability = c.reachability;
    fake.network.mobileClass = c.mobileClass;
    EXPECT_EQ(NativeUtil::GetNetworkType(fake.Services()), c.expected)
        << "reachability " << static_cast<int>(c.reachability) << ", class " << c.mobileClass.value_or("(none)");
}

using native::Reachability;
INSTANTIATE_TEST_SUITE_P(Networks, NetworkType,
                         ::testing::Values(NetworkCase{Reachability::None, "4g", "no_signal"},
                                           NetworkCase{Reachability::None, std::nullopt, "no_signal"},
                                           NetworkCase{Reachability::LocalAreaNetwork, "4g", "wifi"},
                                           NetworkCase{Reachability::Mobile, "4g", "4g"},
                                           NetworkCase{Reachability::Mobile, std::nullopt, "other"},
                                           NetworkCase{Reachability::Mobile, "", "other"}));

}  // namespace
}  // namespace hp::app

#include "app/ConfigModel.h"

#include <gtest/gtest.h>

#include <memory>

#include "app/AppModel.h"
#include "app/MainBus.h"
#include "platform/async/Spawn.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::app {
namespace {

class ConfigModelTest : public ::testing::Test {
protected:
    // A run of the game: AppModel and ConfigModel on a new bus over the same settings.
    ConfigModel& StartRun() {
        app.ReopenSettings();
        bus = std::make_unique<MainBus>(app.Services());
        appModel = &bus->InitModel(std::make_unique<AppModel>(app.build));
        return bus->InitModel(std::make_unique<ConfigModel>(app.build));
    }
    void ApplyRemote(ConfigModel& config, const char* json) {
        config.RemoteConfigJson = nlohmann::ordered_json::parse(json);
        config.TryApplyRemoteConfig();
    }

    test::TestApp app;
    std::unique_ptr<MainBus> bus;
    AppModel* appModel = nullptr;
};

TEST_F(ConfigModelTest, DefaultsWithNothingStored) {
    auto& config = StartRun();
    EXPECT_TRUE(config.SettingAutoSwitchColor());
    EXPECT_TRUE(config.SettingVibrate());
    EXPECT_TRUE(config.SettingPaintAnimation());
    EXPECT_EQ(config.SettingHighlightStyle(), 1);
    EXPECT_EQ(config.HighlightScale(), 100);
    EXPECT_EQ(config.ForYouShowDays, 1);
    EXPECT_EQ(config.ScoreGuidanceTriggerProgress, 4);
    EXPECT_EQ(config.ApiCacheValidityTime, 6);
}

TEST_F(ConfigModelTest, OnlyTheValueOneSwitchesASettingOn) {
    auto& config = StartRun();
    app.settings->SetInt("SettingVibrate", 2);
    EXPECT_FALSE(config.SettingVibrate());
    config.SetSettingVibrate(true);
    EXPECT_EQ(app.settings->GetInt("SettingVibrate"), 1);
    EXPECT_EQ(app.native.vibrator.vibrations, std::vector<int>{50}) << "switching vibration on vibrates once";
    config.SetSettingVibrate(false);
    EXPECT_EQ(app.native.vibrator.vibrations.size(), 1u);
}

TEST_F(ConfigModelTest, FirstRunKeysApplyOnTheFirstRunOnly) {
    auto& first = StartRun();
    ASSERT_TRUE(appModel->IsFirstRun());
    ApplyRemote(first, R"({"SettingVibrate": false, "SettingHighlightStyle": 2, "SettingPaintAnimation": 0})");
    EXPECT_FALSE(first.SettingVibrate());
    EXPECT_EQ(first.SettingHighlightStyle(), 2);
    EXPECT_TRUE(first.SettingPaintAnimation()) << "a boolean written as 0 is ignored";

    auto& later = StartRun();
    later.SetSettingVibrate(true);
    ApplyRemote(later, R"({"SettingVibrate": false, "SettingHighlightStyle": 3})");
    EXPECT_TRUE(later.SettingVibrate()) << "a player's own choice is never overwritten after the first run";
    EXPECT_EQ(later.SettingHighlightStyle(), 2);
}

TEST_F(ConfigModelTest, EveryLaunchKeysApplyAndHighlightScaleIsStored) {
    auto& first = StartRun();
    ApplyRemote(first, R"({"HighlightScale": 80, "ApiCacheValidityTime": 12, "ScoreGuidanceTriggerProgress": 5})");
    EXPECT_EQ(first.HighlightScale(), 80);
    EXPECT_EQ(first.ApiCacheValidityTime, 12);
    EXPECT_EQ(first.ScoreGuidanceTriggerProgress, 5);

    auto& later = StartRun();
    ApplyRemote(later, R"({"Unrelated": 1})");
    EXPECT_EQ(later.HighlightScale(), 80) << "stored, so it survives a launch without the entry";
    EXPECT_EQ(later.ApiCacheValidityTime, 6) << "not stored, so it starts from its default again";
}

struct NumberCase {
    const char* json;
    int expected;
};

class RemoteNumbers : public ConfigModelTest, public ::testing::WithParamInterface<NumberCase> {};

TEST_P(RemoteNumbers, RoundToNearestWithTiesToEven) {
    auto& config = StartRun();
    ApplyRemote(config, (std::string(R"({"ForYouShowDays": )") + GetParam().json + "}").c_str());
    EXPECT_EQ(config.ForYouShowDays, GetParam().expected) << "ForYouShowDays: " << GetParam().json;
}

INSTANTIATE_TEST_SUITE_P(Cases, RemoteNumbers,
                         ::testing::Values(NumberCase{"2.5", 2}, NumberCase{"3.5", 4}, NumberCase{"-2.5", -2},
                                           NumberCase{"2.4999", 2}, NumberCase{"7", 7}, NumberCase{"\"3\"", 1},
                                           NumberCase{"true", 1}, NumberCase{"null", 1},
                                           // 2.5000001 becomes exactly 2.5 in single precision
                                           NumberCase{"2.50000001", 2}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST_F(ConfigModelTest, AnEntryThatCannotBeConvertedStopsTheRestAndIsLogged) {
    auto& config = StartRun();
    config.RemoteConfigJson =
        nlohmann::ordered_json::parse(R"({"ForYouShowDays": 3, "HighlightScale": 1e12, "ApiCacheValidityTime": 9})");
    AppModel::SetDebugMode(true);
    test::LogCapture log;
    bool failed = false;
    auto run = [&]() -> async::Task<void> {
        co_await config.DelayInit();
        failed = true;
    };
    async::Spawn(run());
    bus->FrameworkReadyCompletion().Complete(true);
    AppModel::ResetDebugModeForTests();

    EXPECT_TRUE(failed) << "the error is caught inside DelayInit";
    EXPECT_EQ(config.ForYouShowDays, 3) << "entries before the fault stay applied";
    EXPECT_EQ(config.ApiCacheValidityTime, 6) << "entries after the fault are not applied";
    EXPECT_TRUE(log.Contains("[Remote Config]")) << log.Joined();
}

TEST_F(ConfigModelTest, LevelPasswordIsTheMd5OfUuidAndKey) {
    auto& config = StartRun();
    auto password = config.GetLevelPassword("level-uuid-1");
    EXPECT_EQ(password, config.GetLevelPassword("level-uuid-1"));
    EXPECT_EQ(password, "a40f0754880c7d0e6a92fbd9570a36ca");
    EXPECT_EQ(password.find_first_not_of("0123456789abcdef"), std::string::npos) << password;
    EXPECT_NE(password, config.GetLevelPassword("level-uuid-2"));
}

TEST_F(ConfigModelTest, PathsHangOffTheDataDirectory) {
    auto& config = StartRun();
    EXPECT_EQ(config.UserDataPath(), app.dir.Path().string() + "/UserData/");
    EXPECT_EQ(config.CachePath(), app.dir.Path().string() + "/Cache/");
    EXPECT_EQ(config.SaveImageFolderName(), "Hueprint");
}

}  // namespace
}  // namespace hp::app

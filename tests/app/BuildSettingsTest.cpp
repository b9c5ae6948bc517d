#include "app/BuildSettings.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace hp::app {
namespace {

const std::filesystem::path kRepositorySettings = std::filesystem::path(HP_SOURCE_DIR) / "config" / "hueprint.json";

// Sets an environment variable for the life of the object.
class Environment {
public:
    Environment(std::string name, const std::string& value) : _name(std::move(name)) {
        ::setenv(_name.c_str(), value.c_str(), 1);
    }
    ~Environment() { ::unsetenv(_name.c_str()); }
    Environment(const Environment&) = delete;
    Environment& operator=(const Environment&) = delete;

private:
    std::string _name;
};

TEST(BuildSettings, ReadsTheDownloadLimitsInBytes) {
    auto settings = BuildSettings::Load(kRepositorySettings);
    ASSERT_TRUE(settings) << settings.ErrorText();
    EXPECT_EQ(settings->MaxPackageBytes, 64 << 20);
    EXPECT_EQ(settings->MaxAnswerBytes, 16 << 20);
    EXPECT_EQ(settings->MaxThumbnailBytes, 8 << 20);
}

TEST(BuildSettings, TheEnvironmentOverridesALimitAndANonsenseOneIsRefused) {
    struct Case {
        std::string value;
        std::optional<std::int64_t> read;  // nullopt: the settings do not load
        std::string error;
    };
    const std::vector<Case> cases = {
        {"4096", 4096, ""},
        {"8589934592", std::int64_t{8} << 30, ""},
        {"0", std::nullopt, "\"MaxPackageBytes\" must be at least 1"},
        {"-1", std::nullopt, "\"MaxPackageBytes\" must be at least 1"},
        {"64MiB", std::nullopt, "HUEPRINT_MAXPACKAGEBYTES is not a whole number"},
        {"99999999999999999999", std::nullopt, "HUEPRINT_MAXPACKAGEBYTES is not a whole number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("HUEPRINT_MAXPACKAGEBYTES=" + c.value);
        Environment overridden("HUEPRINT_MAXPACKAGEBYTES", c.value);
        auto settings = BuildSettings::Load(kRepositorySettings);
        if (c.read) {
            ASSERT_TRUE(settings) << settings.ErrorText();
            EXPECT_EQ(settings->MaxPackageBytes, *c.read);
        } else {
            EXPECT_FALSE(settings);
            EXPECT_NE(settings.ErrorText().find(c.error), std::string::npos) << settings.ErrorText();
        }
    }
}

}  // namespace
}  // namespace hp::app

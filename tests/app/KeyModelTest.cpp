#include "app/KeyModel.h"

#include <gtest/gtest.h>

#include "support/TestApp.h"

namespace hp::app {
namespace {

TEST(KeyModel, DecodesTheBuildSettingsAsStandardBase64) {
    auto build = test::RepositoryBuildSettings();
    build.ProductAnalyticsHost = "aHR0cHM6Ly9hbmFseXRpY3MuZXhhbXBsZS5vcmc=";
    KeyModel keys(build);
    EXPECT_EQ(keys.AttributionDevKey(), "hueprintDevKey2026abcd");
    EXPECT_EQ(keys.ProductAnalyticsHost(), "https://analytics.example.org");
    EXPECT_EQ(keys.ProductAnalyticsAppId(), "5f3c9a1e7b2d4c6f8a0e1b3d5c7f9a2e");
    EXPECT_EQ(keys.AttributionDevKey(), "hueprintDevKey2026abcd") << "every read decodes again";
}

TEST(KeyModel, IgnoresCharactersBeyondWholeGroupsOfFour) {
    auto build = test::RepositoryBuildSettings();
    build.ProductAnalyticsHost = "YWJjZA";
    KeyModel keys(build);
    EXPECT_EQ(keys.ProductAnalyticsHost(), "abc");
}

TEST(KeyModel, CharacterOutsideTheAlphabetRaises) {
    auto build = test::RepositoryBuildSettings();
    build.ProductAnalyticsAppId = "YW-j";  // "-" is in the build's default table, not in standard Base64
    KeyModel keys(build);
    EXPECT_THROW(keys.ProductAnalyticsAppId(), Base64Error);
}

}  // namespace
}  // namespace hp::app

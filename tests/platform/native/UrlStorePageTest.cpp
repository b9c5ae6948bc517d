#include "platform/native/UrlStorePage.h"

#include <gtest/gtest.h>

#include <set>

namespace hp::native {
namespace {

constexpr const char* kStore = "market://details?id=com.hueprint.game";
constexpr const char* kWeb = "https://play.google.com/store/apps/details?id=com.hueprint.game";

TEST(UrlStorePageTest, TriesTheStoreAddressThenTheWebPage) {
    struct Case {
        const char* name;
        std::set<std::string> taken;  // the addresses the system accepts
        bool opened;
        std::vector<std::string> tried;
    };
    const Case cases[] = {
        {"store takes it", {kStore, kWeb}, true, {kStore}},
        {"store fails, web works", {kWeb}, true, {kStore, kWeb}},
        {"both fail", {}, false, {kStore, kWeb}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> tried;
        UrlStorePage page([&](const std::string& url) {
            tried.push_back(url);
            return c.taken.contains(url);
        });
        EXPECT_EQ(c.opened, page.Open(kStore, kWeb)) << c.name;
        EXPECT_EQ(c.tried, tried) << c.name;
    }
}

TEST(UrlStorePageTest, NoFallbackMeansOneTry) {
    int tries = 0;
    UrlStorePage page([&](const std::string&) {
        ++tries;
        return false;
    });
    EXPECT_FALSE(page.Open(kStore, ""));
    EXPECT_EQ(1, tries);
}

}  // namespace
}  // namespace hp::native

// Every page type the shell can be asked for has a page resource, and the page it builds answers to that type:
// a page the game forgot to register fails here, not as a log line in front of a player.
#include <gtest/gtest.h>

#include <string>

#include "ShellFixture.h"
#include "app/PageType.h"

namespace hp::screens::test {
namespace {

using app::PageType;

class PageRegistryTest : public ShellTest {};

TEST_F(PageRegistryTest, EveryPageTypeHasARegisteredPageThatTheShellBuilds) {
    Launch();
    UILayerController& shell = host->Shell();
    for (PageType type : app::kPageTypes) {
        const std::string name(app::PageTypeName(type));
        EXPECT_TRUE(host->Pages().Has("UI/" + name)) << name << " has no page resource";
        ui::Node* layer = type == PageType::Game ? shell.gameLayer.Get() : shell.popupLayer.Get();
        if (type == PageType::Library || type == PageType::Daily || type == PageType::Gallery)
            layer = shell.mainLayer.Get();
        ASSERT_NE(layer, nullptr);
        Run(shell.ShowUI(type, *layer, {}, false, 0));
        UIBaseController* page = shell.GetUIController(type);
        ASSERT_NE(page, nullptr) << name << " was not built";
        EXPECT_EQ(type, page->MyPageType) << name;
        EXPECT_EQ(name, page->GetNode().Name()) << name;
    }
}

}  // namespace
}  // namespace hp::screens::test

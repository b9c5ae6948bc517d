#include "screens/dialogs/ConfirmController.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ShellFixture.h"

namespace hp::screens::test {
namespace {

using app::PageType;

class ConfirmControllerTest : public ShellTest {
protected:
    void Open(PageType type) {
        bus->SendEvent(app::ComEventShowUI{type, {[this] { ++confirmed; }}});
        Step(400ms);
        ASSERT_EQ(std::vector<std::string>{std::string(app::PageTypeName(type))}, Popups());
    }

    int confirmed = 0;
};

TEST_F(ConfirmControllerTest, OnlyConfirmingRunsTheOpenersAction) {
    struct Case {
        PageType type;
        std::function<void(ConfirmControllerTest&)> close;
        int confirmed;
    };
    const Case cases[] = {
        {PageType::RestartConfirm, [](ConfirmControllerTest& t) { t.Tap("ButtonConfirm"); }, 1},
        {PageType::DeleteConfirm, [](ConfirmControllerTest& t) { t.Tap("ButtonConfirm"); }, 1},
        {PageType::RestartConfirm, [](ConfirmControllerTest& t) { t.Tap("ButtonCancel"); }, 0},
        {PageType::DeleteConfirm, [](ConfirmControllerTest& t) { t.PressBack(); }, 0},
    };
    for (const Case& c : cases) {
        confirmed = 0;
        Open(c.type);
        c.close(*this);
        EXPECT_EQ(c.confirmed, confirmed) << app::PageTypeName(c.type);
        Step(300ms);
        EXPECT_TRUE(Popups().empty()) << app::PageTypeName(c.type) << " stayed open";
    }
}

TEST_F(ConfirmControllerTest, TheActionRunsOnceAsTheDialogStartsClosing) {
    Open(PageType::DeleteConfirm);
    Tap("ButtonConfirm");
    EXPECT_EQ(1, confirmed);
    EXPECT_EQ(std::vector<std::string>{"DeleteConfirm"}, Popups()) << "the action comes before the animation";
    Tap("ButtonConfirm");
    Step(300ms);
    EXPECT_EQ(1, confirmed);
    EXPECT_TRUE(Popups().empty());
}

TEST_F(ConfirmControllerTest, ACloseBeforeTheDialogHasFullyAppearedIsIgnored) {
    bus->SendEvent(app::ComEventShowUI{PageType::RestartConfirm, {[this] { ++confirmed; }}});
    Step(100ms);
    PressBack();
    Step(400ms);
    EXPECT_EQ(std::vector<std::string>{"RestartConfirm"}, Popups());
    PressBack();
    Step(300ms);
    EXPECT_TRUE(Popups().empty());
    EXPECT_EQ(0, confirmed);
}

TEST_F(ConfirmControllerTest, EachShowingBuildsANewDialog) {
    Open(PageType::RestartConfirm);
    Tap("ButtonCancel");
    Step(300ms);
    Open(PageType::RestartConfirm);
    Tap("ButtonConfirm");
    EXPECT_EQ(1, confirmed);
}

TEST_F(ConfirmControllerTest, ADialogOpenedWithoutAnActionConfirmsNothing) {
    // A push message may name any page, a confirmation too.
    bus->SendEvent(app::ComEventShowUI{PageType::DeleteConfirm, {}});
    Step(400ms);
    ASSERT_EQ(std::vector<std::string>{"DeleteConfirm"}, Popups());
    Tap("ButtonConfirm");
    Step(300ms);
    EXPECT_TRUE(Popups().empty());
}

}  // namespace
}  // namespace hp::screens::test

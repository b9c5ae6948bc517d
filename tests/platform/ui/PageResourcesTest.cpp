#include "platform/ui/PageResources.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "support/LoopDriver.h"

namespace hp::ui {
namespace {

struct Outcome {
    bool done = false;
    Node* page = nullptr;
    std::string error;
};

async::Task<void> LoadInto(const PageResources& pages, std::string name, Node& parent, Outcome& outcome) {
    try {
        outcome.page = co_await pages.Load(std::move(name), parent);
    } catch (const PageResourceError& error) {
        outcome.error = error.what();
    }
    outcome.done = true;
}

// A page that takes `frames` frames of its own to build, as one that loads a picture would.
PageResources::Builder SlowPage(int frames) {
    return [frames](Node& parent) -> async::Task<Node*> {
        if (frames > 0) co_await async::Frames(frames);
        co_return &parent.AddChild("Page");
    };
}

class PageResourcesTest : public ::testing::Test {
protected:
    test::LoopDriver driver;
    PageResources pages;
    std::unique_ptr<Node> layer = std::make_unique<Node>("PopupLayer");
};

TEST_F(PageResourcesTest, BuildsThePageOnALaterFrameAsTheLastChildOfItsParent) {
    layer->AddChild("Older");
    pages.Register("UI/Setting", SlowPage(2));
    Outcome outcome;
    async::Spawn(LoadInto(pages, "UI/Setting", *layer, outcome));
    EXPECT_FALSE(outcome.done) << "a load never completes in the frame that asked for it";
    EXPECT_EQ(1, layer->ChildCount());
    driver.StepFrames(3);
    ASSERT_TRUE(outcome.done);
    ASSERT_NE(nullptr, outcome.page) << outcome.error;
    EXPECT_EQ(layer->Child(1).Name(), outcome.page->Name());
    EXPECT_EQ(outcome.page, &layer->Child(1));
}

TEST_F(PageResourcesTest, FailedLoadsFailTheirTaskAndBuildNothing) {
    pages.Register("UI/Empty", [](Node&) -> async::Task<Node*> { co_return nullptr; });
    pages.Register("UI/Result", SlowPage(0));
    struct Case {
        const char* name;
        bool dropParent;
        std::string error;
    };
    for (const Case& c : {Case{"UI/Library", false, "no page resource \"UI/Library\""},
                          Case{"UI/Empty", false, "page resource \"UI/Empty\" built no page"},
                          Case{"UI/Result", true, "page resource \"UI/Result\" lost its parent before it was built"}}) {
        auto parent = std::make_unique<Node>("Layer");
        Outcome outcome;
        async::Spawn(LoadInto(pages, c.name, *parent, outcome));
        if (c.dropParent) parent.reset();
        driver.StepFrames(2);
        EXPECT_TRUE(outcome.done) << c.name;
        EXPECT_EQ(nullptr, outcome.page) << c.name;
        EXPECT_EQ(c.error, outcome.error) << c.name;
        if (parent) {
            EXPECT_EQ(0, parent->ChildCount()) << c.name;
        }
    }
}

}  // namespace
}  // namespace hp::ui

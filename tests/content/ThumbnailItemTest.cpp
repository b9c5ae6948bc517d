#include "content/ThumbnailItem.h"

#include <GLES3/gl3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "content/CacheTestBus.h"
#include "content/KeyHash.h"
#include "platform/async/Spawn.h"
#include "platform/net/support/ScriptedServer.h"
#include "platform/ui/Node.h"
#include "support/GlTestContext.h"

namespace hp::transfer {
namespace {

using test::ScriptedServer;
using test::ServerReply;
using test::ServerRequest;

// The scripted peer speaks plain HTTP, and a "http://" address would be turned into "https://"; the rule
// looks for the lower-case prefix only.
std::string PlainUrl(const ScriptedServer& server, const std::string& path) {
    return "HTTP://127.0.0.1:" + std::to_string(server.Port()) + path;
}

const std::string kGreen = test::SolidPng(0, 255, 0);
const std::string kUuid = "level-1";

class ThumbnailItemTest : public test::CacheTestBus {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_NE(test::SharedGlContext(&error), nullptr) << "no offscreen GL context: " << error;
        CacheTestBus::SetUp();
        loading = std::make_unique<ui::Node>("loading");
        failed = std::make_unique<ui::Node>("failed");
        failed->SetActive(false);
    }

    void TearDown() override {
        views.clear();
        loading.reset();
        failed.reset();
        CacheTestBus::TearDown();
    }

    std::shared_ptr<ThumbnailItem> Item(const std::string& url) {
        return ThumbnailItem::Create(url, cache, network, false, kUuid);
    }

    // A load started the way a tile starts it: not awaited.
    struct Pending {
        std::optional<std::shared_ptr<gfx::RenderTarget>> picture;
    };
    std::shared_ptr<Pending> Start(ThumbnailItem& item) {
        auto pending = std::make_shared<Pending>();
        auto run = [](async::Task<std::shared_ptr<gfx::RenderTarget>> load,
                      std::shared_ptr<Pending> into) -> async::Task<void> { into->picture = co_await std::move(load); };
        views.push_back(ThumbnailItem::Lease(item.shared_from_this()));
        async::Spawn(run(item.GetTexture2D(loading->Handle(), failed->Handle()), pending));
        return pending;
    }

    std::shared_ptr<gfx::RenderTarget> Show(ThumbnailItem& item) {
        views.push_back(ThumbnailItem::Lease(item.shared_from_this()));
        return Await(item.GetTexture2D(loading->Handle(), failed->Handle()));
    }

    std::string CachedFile(const std::string& url) const { return CacheFile(CacheFileName("T", kUuid + url)); }

    static test::Rgba Centre(const gfx::RenderTarget& picture) {
        return test::PixelAt(picture.ReadPixels(), picture.Width(), picture.Width() / 2, picture.Height() / 2);
    }

    // The oldest view that shows the item stops showing it.
    void Hide(const ThumbnailItem& item) {
        auto view = std::find_if(views.begin(), views.end(), [&](const auto& lease) { return lease.Item().get() == &item; });
        ASSERT_NE(view, views.end()) << "no view shows the item";
        views.erase(view);
    }

    std::unique_ptr<ui::Node> loading;
    std::unique_ptr<ui::Node> failed;
    std::vector<ThumbnailLease> views;  // one per view that asked for a picture
};

TEST_F(ThumbnailItemTest, TwoViewsOfOneLevelShareOneDownloadWhichIsKeptInTheCache) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = kGreen}; });
    const std::string url = PlainUrl(server, "/t/1.png");
    auto item = Item(url);

    auto first = Start(*item);
    auto second = Start(*item);
    ASSERT_TRUE(app.driver.RunUntil([&] { return first->picture && second->picture; }));
    ASSERT_NE(*first->picture, nullptr);
    EXPECT_EQ(*first->picture, *second->picture);
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_TRUE(test::PixelNear({0, 255, 0, 255}, Centre(**first->picture), 8));
    EXPECT_TRUE(item->TextureReady());
    EXPECT_EQ(item->Referenced(), 2);
    EXPECT_FALSE(loading->ActiveSelf());
    EXPECT_FALSE(failed->ActiveSelf());
    EXPECT_EQ(test::ReadFile(CachedFile(url)), kGreen) << "the download is stored as it came";
    EXPECT_EQ(cache->DebugGetThumbCount(), 1);
}

TEST_F(ThumbnailItemTest, ALaterRunLoadsTheCachedPictureWithoutTheNetwork) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = kGreen}; });
    const std::string url = PlainUrl(server, "/t/1.png");
    ASSERT_NE(Show(*Item(url)), nullptr);
    Await(cache->SaveThumbCacheSet());
    ASSERT_EQ(server.RequestCount(), 1u);

    StartRun();
    auto picture = Show(*Item(url));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(test::PixelNear({0, 255, 0, 255}, Centre(*picture), 8));
    EXPECT_EQ(server.RequestCount(), 1u);
}

TEST_F(ThumbnailItemTest, AViewThatGoesAwayCancelsTheDownloadWithoutShowingFailure) {
    ScriptedServer server([](const ServerRequest&, int index) {
        ServerReply reply{.Body = kGreen};
        if (index == 0) reply.PauseAfter = 10;
        return reply;
    });
    auto item = Item(PlainUrl(server, "/t/1.png"));
    auto pending = Start(*item);
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 1; }));

    Hide(*item);
    ASSERT_TRUE(app.driver.RunUntil([&] { return pending->picture.has_value(); }));
    EXPECT_EQ(*pending->picture, nullptr);
    EXPECT_TRUE(item->IsCancel());
    EXPECT_FALSE(item->TextureReady());
    EXPECT_TRUE(loading->ActiveSelf()) << "a cancelled load leaves the markers alone";
    EXPECT_FALSE(failed->ActiveSelf());
    EXPECT_EQ(item->Referenced(), 0);

    EXPECT_NE(Show(*item), nullptr) << "coming back starts a new load";
    EXPECT_EQ(server.RequestCount(), 2u);
}

TEST_F(ThumbnailItemTest, APictureThatCannotBeShownIsAFailureAndIsNotCached) {
    struct Case {
        const char* name;
        ServerReply reply;
    };
    const std::vector<Case> cases = {
        {"a truncated PNG", ServerReply{.Body = kGreen.substr(0, kGreen.size() / 2)}},
        {"not a picture", ServerReply{.Body = "<html>moved</html>"}},
        {"an HTTP error", test::ErrorReply(404, "Not Found", "gone")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        loading->SetActive(true);
        failed->SetActive(false);
        ScriptedServer server([&](const ServerRequest&, int) { return c.reply; });
        const std::string url = PlainUrl(server, "/t/broken.png");
        auto item = Item(url);
        EXPECT_EQ(Show(*item), nullptr);
        EXPECT_FALSE(item->TextureReady());
        EXPECT_FALSE(loading->ActiveSelf());
        EXPECT_TRUE(failed->ActiveSelf());
        EXPECT_FALSE(std::filesystem::exists(CachedFile(url)));
    }
}

TEST_F(ThumbnailItemTest, AnUnreadableCachedPictureIsFetchedAgain) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = kGreen}; });
    const std::string url = PlainUrl(server, "/t/1.png");
    Await(cache->SetThumbCache(kUuid + url, test::Bytes("\x89PNG cut")));

    auto picture = Show(*Item(url));
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(test::PixelNear({0, 255, 0, 255}, Centre(*picture), 8));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_FALSE(failed->ActiveSelf());
    EXPECT_EQ(test::ReadFile(CachedFile(url)), kGreen);
}

TEST_F(ThumbnailItemTest, APaintedPictureReplacesTheThumbnailUntilTheLevelIsRestarted) {
    ScriptedServer server([](const ServerRequest&, int) { return ServerReply{.Body = kGreen}; });
    const std::string url = PlainUrl(server, "/t/1.png");
    auto item = Item(url);  // painted before any tile loaded it

    gfx::RenderTarget painted(16, 16);
    painted.Bind();
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    Await(item->ForceUpdateTexture(painted));
    ASSERT_NE(item->GetTextureForce(), nullptr);
    EXPECT_TRUE(test::PixelNear({255, 0, 0, 255}, Centre(*item->GetTextureForce()), 12));
    EXPECT_EQ(test::ReadFile(CachedFile(url)).substr(0, 2), "\xFF\xD8") << "stored as a JPEG";

    ASSERT_NE(Show(*item), nullptr);
    // Released by the memory bound once no view shows it, then shown again.
    Hide(*item);
    EXPECT_TRUE(item->TryReleaseTexture());
    EXPECT_FALSE(item->TextureReady());
    auto again = Show(*item);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(test::PixelNear({255, 0, 0, 255}, Centre(*again), 12));
    EXPECT_EQ(server.RequestCount(), 0u) << "the painted picture comes from the cache";
    EXPECT_FALSE(item->TryReleaseTexture()) << "a view shows it";

    item->ForceUseDefaultTexture();
    auto fromServer = Show(*item);
    ASSERT_NE(fromServer, nullptr);
    EXPECT_TRUE(test::PixelNear({0, 255, 0, 255}, Centre(*fromServer), 8));
    EXPECT_EQ(server.RequestCount(), 1u);
    EXPECT_EQ(test::ReadFile(CachedFile(url)), kGreen) << "the server's picture replaces the painted one";
}

}  // namespace
}  // namespace hp::transfer

// A level package larger than the build allows: the load ends as any failed download does, nothing of the
// package is kept, and a later attempt starts from its first byte.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "GamingSystemFixture.h"
#include "platform/net/support/ScriptedServer.h"

namespace hp::level::test {
namespace {

namespace stdfs = std::filesystem;
using hp::test::ScriptedServer;
using hp::test::ServerRequest;
using Status = LevelLoadStatus;
using Statuses = std::vector<LevelLoadStatus>;

TEST_F(GamingSystemTest, APackageOverTheLimitFailsTheDownloadAndTheRetryStartsClean) {
    const Bytes bytes = ReadBytes(Package("T910", false));
    const std::string package(bytes.begin(), bytes.end());
    ScriptedServer server([&](const ServerRequest& request, int) { return hp::test::ServeContent(package, request); });
    const std::string url = "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/level.zip";
    app.build.MaxPackageBytes = static_cast<std::int64_t>(package.size()) - 1;

    EXPECT_EQ(RunLoad(MakeLevelData("T910", url, false)).statuses, (Statuses{Status::Loading, Status::DownloadFailed}));
    EXPECT_TRUE(Logged("level download failed"));
    const stdfs::path part = network->DownloadTemp() + "T910download";
    EXPECT_FALSE(stdfs::exists(part));
    EXPECT_FALSE(stdfs::exists(LevelDirectory("T910") / "detail.json")) << "nothing was extracted";

    app.build.MaxPackageBytes = static_cast<std::int64_t>(package.size());
    gaming->OnRetryLoading();
    EXPECT_EQ(Follow([&] { return model->LoadStatus != Status::Loading; }).statuses,
              (Statuses{Status::Loading, Status::Completed}));
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].RangeText(), "bytes=0-");
    EXPECT_EQ(model->LevelAreas.Size(), 5u);
}

}  // namespace
}  // namespace hp::level::test

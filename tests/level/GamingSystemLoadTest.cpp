// The load pipeline end to end: packages made by real peers fetched through the HTTP client (file addresses,
// and a scripted server where the test needs to cut or hold the transfer), extracted with the level's
// password, parsed, decoded into textures on the offscreen GL context, and the status, logs and analytics
// they leave.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "GamingSystemFixture.h"
#include "app/AppUtilTextures.h"
#include "level/CanvasSpace.h"
#include "level/LevelPackagePaths.h"
#include "platform/codec/Image.h"
#include "platform/net/support/ScriptedServer.h"

namespace hp::level::test {
namespace {

namespace stdfs = std::filesystem;
using hp::test::ScriptedServer;
using hp::test::ServerReply;
using hp::test::ServerRequest;
using Status = LevelLoadStatus;
using Statuses = std::vector<LevelLoadStatus>;

std::string Text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The scripted peer speaks plain HTTP; the upper-case scheme keeps the address from being made https.
std::string PlainUrl(const ScriptedServer& server) {
    return "HTTP://127.0.0.1:" + std::to_string(server.Port()) + "/level.zip";
}

// Where `line` first appears in the log; past the end when it does not.
std::size_t Position(const std::vector<std::string>& lines, const std::string& start) {
    return static_cast<std::size_t>(
        std::find_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.starts_with(start); }) -
        lines.begin());
}

class PeerLoadTest : public GamingSystemTest, public ::testing::WithParamInterface<Peer> {};

TEST_P(PeerLoadTest, APackageFromARealPeerLoadsAndThenLoadsFromTheDevice) {
    const std::string uuid = "T100";
    auto level = MakeLevelData(uuid, FileUrl(Package(uuid, true, GetParam())), true);

    LoadTrace trace = RunLoad(level);
    EXPECT_EQ(trace.statuses, (Statuses{Status::Loading, Status::Completed})) << ::testing::PrintToString(LoaderLog());
    const std::vector<std::string> lines = LoaderLog();
    const std::vector<std::string> expected = {
        "level is loading", "level local exist:false", "level download successful",
        "level unZip",      "Loading time:",           "level load completed"};
    for (std::size_t i = 1; i < expected.size(); ++i)
        EXPECT_LT(Position(lines, expected[i - 1]), Position(lines, expected[i]))
            << expected[i - 1] << " before " << expected[i] << " in " << ::testing::PrintToString(lines);
    EXPECT_EQ(EventCount("first_start_load_img"), 1u);

    EXPECT_EQ(model->CurrentLevelData, level);
    EXPECT_TRUE(model->LocalFile);
    EXPECT_FALSE(model->Cancelable);
    EXPECT_EQ(model->LevelAreas.Size(), 5u);
    EXPECT_EQ(model->LevelGroups.size(), 2u);
    ASSERT_NE(model->TextureOutline, nullptr);
    EXPECT_EQ(model->TextureOutline->Width(), kFixtureWidth);
    EXPECT_EQ(model->TextureOutline->Height(), kFixtureHeight);
    ASSERT_NE(model->TextureStencil, nullptr);
    EXPECT_EQ(model->TextureStencil->Filter(), gfx::FilterMode::Point);
    ASSERT_NE(model->TextureColored, nullptr);
    EXPECT_EQ(model->TextureColored->Width(), kFixtureWidth);
    EXPECT_EQ(model->GamingRenderConfig, GamingRenderConfig::ForLoadedLevel());
    EXPECT_EQ(model->RendererSize, kLoadedRendererSize);
    for (const char* name : {"detail.json", "T100_origin", "T100_region", "T100_colored"})
        EXPECT_TRUE(stdfs::exists(LevelDirectory(uuid) / name)) << name;

    // From the device: no request at all (the address now names nothing), no first-load event.
    gaming->ClearLevelMemory(true);
    EXPECT_EQ(model->LoadStatus, Status::Idle);
    EXPECT_EQ(model->TextureOutline, nullptr);
    EXPECT_TRUE(model->LevelStencils.empty());
    level->LevelDataUrl = FileUrl(Root() / "nothing-here.zip");
    trace = RunLoad(level);
    EXPECT_EQ(trace.statuses, (Statuses{Status::Loading, Status::Completed}));
    EXPECT_TRUE(Logged("level local exist:Yes"));
    EXPECT_EQ(EventCount("first_start_load_img"), 1u);
    EXPECT_NE(model->TextureColored, nullptr);
}

INSTANTIATE_TEST_SUITE_P(Peers, PeerLoadTest, ::testing::Values(Peer::InfoZipZipCrypto, Peer::P7zipAes256),
                         [](const auto& info) {
                             return std::string(info.param == Peer::InfoZipZipCrypto ? "InfoZipZipCrypto"
                                                                                     : "P7zipAes256");
                         });

TEST_F(GamingSystemTest, TheStencilKeepsItsRowsBottomFirstAsTheIndexRuleReadsThem) {
    PlaceExtracted("T101", false);
    ASSERT_EQ(RunLoad(MakeLevelData("T101", "", false)).statuses.back(), Status::Completed);
    const auto& pixels = model->LevelStencils;
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(kFixtureWidth * kFixtureHeight));
    auto at = [&](int x, int y) { return CanvasSpace::SampleStencil(pixels, x, y, kFixtureWidth, kFixtureHeight); };

    // Stencil-space y counts from the top and lands one row below the pixel it names.
    EXPECT_EQ(at(kDotX, kDotY + 1), (Color32{0, 0, kDotIndex, 255}));
    EXPECT_EQ(at(kDotX + 1, kDotY + 1), (Color32{0, 0, 1, 255}));
    EXPECT_EQ(at(20, 20), (Color32{0, 255, 255, 255})) << "region 65535, bottom right";
    EXPECT_EQ(at(3, 14), (Color32{0, 1, 44, 255})) << "region 300, bottom left";
    EXPECT_EQ(at(3, kFixtureHeight), (Color32{0, 0, 0, 0})) << "the transparent bottom row";
    EXPECT_EQ(at(3, 0), (Color32{0, 0, 0, 0})) << "y = 0 reads past the array's end";
    for (int y = 0; y < kFixtureHeight; ++y)
        for (int x = 0; x < kFixtureWidth; ++x) {
            const int region = FixtureRegionAt(x, y);
            const Color32 pixel = at(x, y + 1);
            ASSERT_EQ(region < 0 ? -1 : pixel.G * 256 + pixel.B, region) << "at " << x << ", " << y;
        }

    // The stencil texture holds the same rows: GL's first row is the bottom one too.
    const std::vector<std::uint8_t> uploaded = model->TextureStencil->ReadPixels();
    ASSERT_EQ(uploaded.size(), pixels.size() * 4);
    EXPECT_TRUE(std::equal(uploaded.begin(), uploaded.end(), reinterpret_cast<const std::uint8_t*>(pixels.data())));
}

TEST_F(GamingSystemTest, RegionsComeFirstAndEachTextureInAFrameOfItsOwn) {
    PlaceExtracted("T102", true);
    LoadTrace trace = RunLoad(MakeLevelData("T102", "", true));
    ASSERT_EQ(trace.statuses, (Statuses{Status::Loading, Status::Completed}));
    EXPECT_GT(trace.regionsFrame, 0) << "the pipeline waits a frame before it parses";
    EXPECT_LT(trace.regionsFrame, trace.outlineFrame);
    EXPECT_LT(trace.outlineFrame, trace.stencilFrame);
    EXPECT_LT(trace.stencilFrame, trace.coloredFrame);
}

// The pictures that need no scaling reach their targets without a copy through the GPU; what the targets
// hold must still be what that copy gave, to the rounding of each RGB565 channel.
TEST_F(GamingSystemTest, PicturesUploadedStraightHoldWhatTheCopyThroughTheGpuGave) {
    for (const app::RenderTargetFormat format : {app::RenderTargetFormat::RGB565, app::RenderTargetFormat::RGBA32}) {
        SCOPED_TRACE(format == app::RenderTargetFormat::RGB565 ? "RGB565" : "RGBA32");
        config->ColorRTConfig = app::RTConfig{1.0f, format, false, 8.0f};
        PlaceExtracted("T104", true);
        ASSERT_EQ(RunLoad(MakeLevelData("T104", "", true)).statuses.back(), Status::Completed);

        auto copied = [&](const std::string& suffix, const app::RTConfig& through) {
            Result<codec::Image> decoded =
                codec::DecodeWebP(ReadBytes(LevelDirectory("T104") / ("T104" + suffix)), codec::RowOrder::BottomFirst);
            EXPECT_TRUE(decoded.Ok());
            auto texture = std::make_unique<gfx::Texture>(gfx::Texture::FromImage(decoded.Value()));
            return app::AppUtil::GetRT(std::move(texture), through)->ReadPixels();
        };
        EXPECT_EQ(model->TextureOutline->ReadPixels(),
                  copied("_origin", app::RTConfig{1.0f, app::RenderTargetFormat::RGBA32, false, 0.0f}));
        EXPECT_EQ(model->TextureColored->Format(), app::AppUtil::TextureFormatOf(format));
        EXPECT_EQ(model->TextureColored->ReadPixels(), copied("_colored", config->ColorRTConfig));
        gaming->ClearLevelMemory(true);
    }
}

TEST_F(GamingSystemTest, TheSavedHistoryReplaysIntoFlagsAndGroupCounts) {
    PlaceExtracted("T103", false);
    auto level = MakeLevelData("T103", "", false);
    level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1, 300, 4242, 65535, 1};
    ASSERT_EQ(RunLoad(level).statuses.back(), Status::Completed);
    EXPECT_TRUE((*model->LevelAreas.Find(1))->BeingFilled());
    EXPECT_TRUE((*model->LevelAreas.Find(300))->BeingFilled());
    EXPECT_FALSE((*model->LevelAreas.Find(kDotIndex))->BeingFilled());
    EXPECT_FALSE((*model->LevelAreas.Find(2))->BeingFilled());
    EXPECT_EQ(model->LevelGroups[0]->FillCount(), 3) << "1, 300 and 1 again; 4242 names no region";
    EXPECT_EQ(model->LevelGroups[1]->FillCount(), 1);
}

TEST_F(GamingSystemTest, BrokenPackagesEndFileFailedAndWriteNothingOutsideTheLevel) {
    struct Case {
        const char* what;
        std::function<stdfs::path(const std::string& uuid)> make;
        bool colored;
        std::string logged;
    };
    const auto withEntries = [&](const std::string& uuid, auto&& change) {
        LevelFiles files = MakeLevelFiles(uuid, true);
        change(files);
        return PackWithPeer(files, Scratch(uuid), config->GetLevelPassword(uuid), Peer::P7zipAes256);
    };
    const std::vector<Case> cases = {
        {"a wrong password",
         [&](const std::string& uuid) {
             return PackWithPeer(MakeLevelFiles(uuid, true), Scratch(uuid), "not-the-password", Peer::InfoZipZipCrypto);
         },
         true, "level file not complete"},
        {"an entry that climbs out",
         [&](const std::string& uuid) {
             LevelFiles files = MakeLevelFiles(uuid, false);
             std::vector<std::pair<std::string, Bytes>> entries(files.entries.begin(), files.entries.end());
             entries.emplace_back("../../outside.txt", Bytes{'x'});
             return PackRaw(entries, Scratch(uuid) / "slip.zip", config->GetLevelPassword(uuid));
         },
         false, "level unZip failed: entry \"../../outside.txt\" steps out of the directory"},
        {"a truncated outline",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 auto& outline = files.entries[uuid + "_origin"];
                 outline.resize(outline.size() / 2);
             });
         },
         true, "level image failed"},
        {"a stencil of garbage",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) { files.entries[uuid + "_region"] = Bytes(500, 0x5a); });
         },
         true, "level image failed"},
        {"a coloured picture over 4096 wide",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 files.entries[uuid + "_colored"] = EncodeWebP(4097, 1, [](int, int) { return 0xffffffffu; });
             });
         },
         true, "level image failed"},
        {"no coloured picture in a Color level",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) { files.entries.erase(uuid + "_colored"); });
         },
         true, "level file not complete"},
        {"a group naming no region",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 const std::string detail = R"({"indices":"1:ff0000:1,2","regions":"a:1:0,0,0,0:1:0,0"})";
                 files.entries["detail.json"] = Bytes(detail.begin(), detail.end());
             });
         },
         true, "level detail failed"},
        {"empty indices and regions",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 const std::string detail = R"({"indices":"","regions":""})";
                 files.entries["detail.json"] = Bytes(detail.begin(), detail.end());
             });
         },
         true, "level detail failed"},
        {"regions that no group names",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 const std::string detail = R"({"indices":"","regions":"a:1:0,0,1,1:1:0,0"})";
                 files.entries["detail.json"] = Bytes(detail.begin(), detail.end());
             });
         },
         true, "level detail failed"},
        {"a region box at the 32-bit limits",
         [&](const std::string& uuid) {
             return withEntries(uuid, [&](LevelFiles& files) {
                 const std::string detail =
                     R"({"indices":"1:ff0000:1","regions":"a:1:-2147483648,2147483647,2147483647,-2147483648:1:0,0"})";
                 files.entries["detail.json"] = Bytes(detail.begin(), detail.end());
             });
         },
         true,
         "level detail failed: region 1 has the box -2147483648,2147483647,2147483647,-2147483648, which is "
         "not on the 32 x 24 stencil"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string uuid = "T2" + std::to_string(n++);
        auto level = MakeLevelData(uuid, FileUrl(c.make(uuid)), c.colored);
        EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::FileFailed}));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(LoaderLog());
        EXPECT_EQ(model->TextureColored, nullptr);
        EXPECT_EQ(EventCount("first_start_load_img"), 0u);
        gaming->ClearLevelMemory(true);
    }
    std::set<std::string> outside;
    for (const auto& item : stdfs::recursive_directory_iterator(Root()))
        if (item.path().filename() == "outside.txt") outside.insert(item.path().string());
    EXPECT_EQ(outside, std::set<std::string>{});
    EXPECT_TRUE(stdfs::is_empty(LevelDirectory("T21"))) << "the refused archive left nothing in its directory";
}

// A picture is decoded from its entry as the entry comes out of the package. Of two entries that land on one
// file ("./U_origin" and "U_origin"), the level gets the one whose file stays: the later.
TEST_F(GamingSystemTest, OfTwoEntriesForOneFileTheLevelGetsTheOneThatStays) {
    const struct {
        const char* what;
        bool damagedFirst;
        Status ends;
    } cases[] = {
        {"the damaged entry first", true, Status::Completed},
        {"the damaged entry last", false, Status::FileFailed},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string uuid = "T6" + std::to_string(n++);
        const LevelFiles files = MakeLevelFiles(uuid, false);
        std::vector<std::pair<std::string, Bytes>> entries(files.entries.begin(), files.entries.end());
        const auto outline =
            std::ranges::find(entries, uuid + "_origin", [](const auto& entry) { return entry.first; });
        ASSERT_NE(outline, entries.end());
        entries.insert(c.damagedFirst ? outline : outline + 1, {"./" + uuid + "_origin", Bytes(500, 0x5a)});
        const stdfs::path package = PackRaw(entries, Scratch(uuid) / "twice.zip", config->GetLevelPassword(uuid));
        EXPECT_EQ(RunLoad(MakeLevelData(uuid, FileUrl(package), false)).statuses, (Statuses{Status::Loading, c.ends}));
        gaming->ClearLevelMemory(true);
    }
}

TEST_F(GamingSystemTest, APackageThatFailsToOpenIsRemovedAndDownloadedAgainAtTheNextAttempt) {
    struct Case {
        const char* what;
        std::function<void(LevelFiles&, const std::string& uuid)> damage;
        std::string logged;
    };
    const auto detail = [](LevelFiles& files, const std::string& text) {
        files.entries["detail.json"] = Bytes(text.begin(), text.end());
    };
    const std::vector<Case> cases = {
        {"metadata that is not JSON", [&](LevelFiles& files, const std::string&) { detail(files, "{\"indices\":"); },
         "level detail failed"},
        {"a truncated stencil",
         [](LevelFiles& files, const std::string& uuid) {
             auto& stencil = files.entries[uuid + "_region"];
             stencil.resize(stencil.size() / 2);
         },
         "level image failed"},
        {"a region box one pixel past the stencil",
         [&](LevelFiles& files, const std::string&) {
             detail(files, R"({"indices":"1:ff0000:1","regions":"a:1:0,23,32,12:1:0,0"})");
         },
         "level detail failed: region 1 has the box 0,23,32,12, which is not on the 32 x 24 stencil"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string uuid = "T70" + std::to_string(n++);
        LevelFiles files = MakeLevelFiles(uuid, false);
        c.damage(files, uuid);
        const std::string damaged = Text(ReadBytes(
            PackWithPeer(files, Scratch(uuid + "-damaged"), config->GetLevelPassword(uuid), Peer::P7zipAes256)));
        const std::string whole = Text(ReadBytes(Package(uuid, false)));
        ScriptedServer server([&](const ServerRequest& request, int index) {
            return hp::test::ServeContent(index == 0 ? damaged : whole, request);
        });
        auto level = MakeLevelData(uuid, PlainUrl(server), false);

        EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::FileFailed}));
        EXPECT_TRUE(Logged(c.logged)) << ::testing::PrintToString(LoaderLog());
        for (const std::string& file : LevelPackagePaths::Removable(config->CachePath(), uuid))
            EXPECT_FALSE(stdfs::exists(file)) << file << " of the refused package stayed";

        gaming->OnRetryLoading();
        EXPECT_EQ(Follow([&] { return model->LoadStatus != Status::Loading; }).statuses,
                  (Statuses{Status::Loading, Status::Completed}));
        EXPECT_EQ(server.RequestCount(), 2u) << "the retry downloads the package again";
        Settle();
        EXPECT_TRUE(stdfs::exists(LevelDirectory(uuid) / "complete")) << "marked once it opened";
        gaming->ClearLevelMemory(true);
    }
}

TEST_F(GamingSystemTest, ALevelDirectoryThatLacksAFileDownloadsThePackageAgain) {
    PlaceExtracted("T710", true);
    stdfs::remove(LevelDirectory("T710") / "T710_colored");
    auto level = MakeLevelData("T710", FileUrl(Package("T710", true)), true);
    EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::Completed}))
        << ::testing::PrintToString(LoaderLog());
    EXPECT_TRUE(Logged("level local exist:false"));
    EXPECT_EQ(EventCount("first_start_load_img"), 1u);
    EXPECT_NE(model->TextureColored, nullptr);
}

// A delete right after the load removes the package's files; a marker written after that would stay behind.
TEST_F(GamingSystemTest, AnOpenedLevelIsMarkedCompleteBeforeItSaysSo) {
    auto level = MakeLevelData("T715", FileUrl(Package("T715", false)), false);
    const LevelPackagePaths paths = LevelPackagePaths::For(config->CachePath(), "T715", LevelColorType::Single);
    EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::Completed}));
    EXPECT_TRUE(stdfs::exists(paths.CompleteMarker)) << "the marker is on the device when the load says done";
}

TEST_F(GamingSystemTest, AnUnmarkedLevelDirectoryIsMarkedOnceItOpensAndOneDamagedLaterIsDownloadedAgain) {
    // Extracted as an older version of the game left it, without the marker.
    PlaceExtracted("T720", false);
    const LevelPackagePaths paths = LevelPackagePaths::For(config->CachePath(), "T720", LevelColorType::Single);
    ASSERT_FALSE(stdfs::exists(paths.CompleteMarker));
    auto level = MakeLevelData("T720", FileUrl(Package("T720", false)), false);
    EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::Completed}));
    EXPECT_TRUE(Logged("level local exist:Yes"));
    Settle();
    EXPECT_TRUE(stdfs::exists(paths.CompleteMarker));
    EXPECT_EQ(EventCount("first_start_load_img"), 0u) << "opened from the device";

    gaming->ClearLevelMemory(true);
    WriteBytes(paths.Outline, Bytes(100, 0x5a));
    EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::FileFailed}));
    EXPECT_FALSE(stdfs::exists(paths.CompleteMarker));
    EXPECT_FALSE(stdfs::exists(paths.Details));

    gaming->OnRetryLoading();
    EXPECT_EQ(Follow([&] { return model->LoadStatus != Status::Loading; }).statuses,
              (Statuses{Status::Loading, Status::Completed}));
    EXPECT_EQ(EventCount("first_start_load_img"), 1u) << "the retry downloads the package";
}

TEST_F(GamingSystemTest, AServerThatRefusesEndsDownloadFailed) {
    ScriptedServer refusing([](const ServerRequest&, int) { return ServerReply{403, "Forbidden", {}, "no"}; });
    EXPECT_EQ(RunLoad(MakeLevelData("T300", PlainUrl(refusing), false)).statuses,
              (Statuses{Status::Loading, Status::DownloadFailed}));
    EXPECT_TRUE(Logged("level download failed"));

    std::string closedUrl;
    {
        ScriptedServer gone([](const ServerRequest&, int) { return ServerReply{}; });
        closedUrl = PlainUrl(gone);
    }
    EXPECT_EQ(RunLoad(MakeLevelData("T301", closedUrl, false)).statuses,
              (Statuses{Status::Loading, Status::DownloadFailed}));
    EXPECT_EQ(model->TextureOutline, nullptr);
}

TEST_F(GamingSystemTest, ADownloadCutAtFortyPercentResumesFromItsPartFile) {
    const std::string package = Text(ReadBytes(Package("T400", false)));
    const std::size_t cut = package.size() * 2 / 5;
    ScriptedServer server([&](const ServerRequest& request, int index) {
        ServerReply reply = hp::test::ServeContent(package, request);
        if (index == 0) reply.CutAfter = cut;
        return reply;
    });
    auto level = MakeLevelData("T400", PlainUrl(server), false);
    EXPECT_EQ(RunLoad(level).statuses, (Statuses{Status::Loading, Status::DownloadFailed}));
    const stdfs::path part = network->DownloadTemp() + "T400download";
    EXPECT_EQ(stdfs::file_size(part), cut);

    gaming->OnRetryLoading();
    EXPECT_EQ(Follow([&] { return model->LoadStatus != Status::Loading; }).statuses,
              (Statuses{Status::Loading, Status::Completed}));
    ASSERT_EQ(server.RequestCount(), 2u);
    EXPECT_EQ(server.Requests()[1].RangeText(), "bytes=" + std::to_string(cut) + "-");
    EXPECT_FALSE(stdfs::exists(part));
    EXPECT_EQ(stdfs::file_size(part.string() + ".zip"), package.size());
    EXPECT_EQ(model->LevelAreas.Size(), 5u);
}

TEST_F(GamingSystemTest, AbortingTheDownloadKeepsTheStatusAndThePartFile) {
    const std::string package = Text(ReadBytes(Package("T500", false)));
    const std::size_t half = package.size() / 2;
    ScriptedServer server([&](const ServerRequest& request, int) {
        ServerReply reply = hp::test::ServeContent(package, request);
        reply.PauseAfter = half;
        return reply;
    });
    auto level = MakeLevelData("T500", PlainUrl(server), false);
    model->LoadStatus = Status::Loading;
    auto done = Spawned(gaming->LoadLevel(level));
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 1; }));
    EXPECT_TRUE(model->Cancelable);

    gaming->AbortLoad();
    EXPECT_TRUE(gaming->IsCancel());
    EXPECT_EQ(Follow([done] { return *done; }).statuses, Statuses{Status::Loading});
    EXPECT_FALSE(Logged("level download failed"));
    // The server has sent half, but some of it may still be on its way when the abort lands: the part file
    // keeps what had arrived.
    const auto kept = Text(ReadBytes(network->DownloadTemp() + "T500download"));
    EXPECT_LE(kept.size(), half);
    EXPECT_EQ(kept, package.substr(0, kept.size()));
    server.Release();
}

TEST_F(GamingSystemTest, AnAbortAfterTheDownloadStopsTheLoadAtItsAbortCheck) {
    auto level = MakeLevelData("T510", FileUrl(Package("T510", false)), false);
    model->LoadStatus = Status::Loading;
    auto done = Spawned(gaming->LoadLevel(level));
    // The extraction takes several trips through the loop, so the abort lands while it runs.
    ASSERT_TRUE(app.driver.RunUntil([&] { return Logged("level download successful"); }));
    gaming->AbortLoad();
    EXPECT_EQ(Follow([done] { return *done; }).statuses, Statuses{Status::Loading});
    EXPECT_TRUE(Logged("level unZip"));
    EXPECT_TRUE(Logged("Loading Abort!"));
    EXPECT_TRUE(model->Cancelable) << "the load stopped before it could no longer be cancelled";
    EXPECT_EQ(model->TextureOutline, nullptr);

    // The package stays extracted, so the next attempt loads from the device.
    gaming->OnRetryLoading();
    EXPECT_EQ(Follow([&] { return model->LoadStatus != Status::Loading; }).statuses,
              (Statuses{Status::Loading, Status::Completed}));
    EXPECT_TRUE(Logged("level local exist:Yes"));
}

TEST_F(GamingSystemTest, ALoadThatAnotherReplacedStopsWithoutTouchingTheLevel) {
    // One level still downloading while the player opens another that is on the device.
    const std::string package = Text(ReadBytes(Package("T600", false)));
    ScriptedServer server([&](const ServerRequest& request, int) {
        ServerReply reply = hp::test::ServeContent(package, request);
        reply.PauseAfter = package.size() / 2;
        return reply;
    });
    auto first = MakeLevelData("T600", PlainUrl(server), false);
    model->LoadStatus = Status::Loading;
    auto firstDone = Spawned(gaming->LoadLevel(first));
    ASSERT_TRUE(app.driver.RunUntil([&] { return server.Paused() == 1; }));

    PlaceExtracted("T601", false);
    auto second = MakeLevelData("T601", "", false);
    EXPECT_EQ(RunLoad(second).statuses.back(), Status::Completed);
    const gfx::RenderTarget* outline = model->TextureOutline.get();
    server.Release();
    Follow([firstDone] { return *firstDone; });
    EXPECT_TRUE(Logged("level load abort"));
    EXPECT_EQ(model->CurrentLevelData, second);
    EXPECT_EQ(model->LoadStatus, Status::Completed);
    EXPECT_EQ(model->TextureOutline.get(), outline);
    EXPECT_FALSE(stdfs::exists(LevelDirectory("T600") / "detail.json")) << "the replaced load extracted nothing";

    // The same level asked for twice at once: the newer load alone writes, so the history counts once.
    second->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1, 2};
    gaming->LoadLevelAlways(second);
    gaming->LoadLevelAlways(second);
    Follow([&] { return model->LoadStatus == Status::Completed; });
    EXPECT_EQ(model->LevelGroups[0]->FillCount(), 1);
    EXPECT_EQ(model->LevelGroups[1]->FillCount(), 1);
}

}  // namespace
}  // namespace hp::level::test

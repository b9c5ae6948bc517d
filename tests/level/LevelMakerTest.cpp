// LevelMaker on the loader's bus: a level made from a small picture lands whole where the loader reads a
// downloaded level, lives in My works across a restart with no server, and leaves nothing behind when it is
// cancelled, cut off or deleted.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "GamingSystemFixture.h"
#include "app/LevelUuid.h"
#include "content/CacheSystem.h"
#include "content/ThumbnailItem.h"
#include "level/GalleryCodec.h"
#include "level/LevelMaker.h"
#include "level/LevelPackagePaths.h"
#include "level/MadeLevel.h"
#include "platform/codec/Image.h"
#include "platform/fs/AtomicFile.h"

namespace hp::level::test {
namespace {

namespace stdfs = std::filesystem;
using levelgen::Detail;
using levelgen::PictureProblem;
using Uuids = std::vector<std::string>;

// Four flat colours in quarters with a dark cross between them: a handful of regions, made in well under a
// second at any detail.
codec::Image QuarteredPicture() {
    constexpr int kSide = 96;
    codec::Image image{kSide, kSide, codec::RowOrder::TopFirst, std::vector<std::uint8_t>(kSide * kSide * 4)};
    const std::uint8_t colours[4][3] = {{230, 80, 60}, {70, 160, 220}, {250, 210, 70}, {90, 190, 110}};
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            std::uint8_t* pixel = &image.rgba[(y * kSide + x) * 4];
            const bool line = std::abs(x - kSide / 2) < 2 || std::abs(y - kSide / 2) < 2;
            const auto& colour = colours[(y >= kSide / 2) * 2 + (x >= kSide / 2)];
            for (int c = 0; c < 3; ++c) pixel[c] = line ? 20 : colour[c];
            pixel[3] = 255;
        }
    }
    return image;
}

template <typename T>
std::optional<T> Await(hp::test::TestApp& app, async::Task<T> task) {
    auto answer = std::make_shared<std::optional<T>>();
    auto run = [](async::Task<T> inner, std::shared_ptr<std::optional<T>> into) -> async::Task<void> {
        into->emplace(co_await std::move(inner));
    };
    async::Spawn(run(std::move(task), answer));
    EXPECT_TRUE(app.driver.RunUntil([&] { return answer->has_value(); }, std::chrono::seconds(60)))
        << "the maker answers";
    return std::move(*answer);
}

// Every entry below `directory`, as paths relative to it.
std::set<std::string> Entries(const stdfs::path& directory) {
    std::set<std::string> entries;
    std::error_code ignored;
    if (!stdfs::exists(directory, ignored)) return entries;
    for (const auto& entry : stdfs::recursive_directory_iterator(directory))
        entries.insert(stdfs::relative(entry.path(), directory).string());
    return entries;
}

class LevelMakerTest : public GamingSystemTest {
protected:
    void SetUp() override {
        GamingSystemTest::SetUp();
        if (HasFatalFailure()) return;
        auto png = codec::EncodePng(QuarteredPicture());
        ASSERT_TRUE(png.Ok()) << png.ErrorText();
        picturePath = Scratch("quarters.png");
        stdfs::create_directories(picturePath.parent_path());
        ASSERT_EQ(fs::WriteFileAtomically(picturePath, png.Value()), "");
    }

    LevelMaker& Maker() { return gaming->Maker(); }
    stdfs::path MakeTemp() const { return MakeTempPath(Root().string()); }
    GalleryModel& Works() { return bus->GetModel<GalleryModel>(); }

    levelgen::Picture Picture() {
        auto picture = Await(app, Maker().LoadPicture(picturePath));
        EXPECT_TRUE(picture && picture->Ok()) << (picture ? picture->ErrorText() : "no answer");
        return picture->Value();
    }

    // The made level's directories under the cache.
    std::set<std::string> MadeDirectories() const {
        std::set<std::string> made;
        for (const std::string& entry : Entries(Root() / "Cache"))
            if (IsMadeLevelUuid(entry)) made.insert(entry);
        return made;
    }

    std::shared_ptr<LevelData> Made(std::vector<float>* progress = nullptr) {
        auto onProgress = [progress](float fraction) {
            if (progress) progress->push_back(fraction);
        };
        auto made = Await(app, Maker().MakeLevel(Picture(), Detail::Simple, onProgress));
        EXPECT_TRUE(made && made->Ok()) << (made ? made->ErrorText() : "no answer");
        return made && made->Ok() ? made->Value() : nullptr;
    }

    std::optional<UserPlayedData> GalleryOnDisk() const {
        auto bytes = ReadBytes(gallery->GalleryDataPath());
        if (bytes.empty()) return std::nullopt;
        auto decoded = GalleryCodec::Deserialize(bytes);
        EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
        return decoded.Ok() ? decoded.Value() : std::nullopt;
    }

    void RunDelete(const std::shared_ptr<LevelData>& level) {
        model->CurrentLevelData = level;
        bool called = false;
        gaming->DeleteLevel([&] { called = true; });
        ASSERT_TRUE(app.driver.RunUntil([&] { return called; })) << "the delete calls back";
        Settle();
    }

    stdfs::path picturePath;
};

TEST_F(LevelMakerTest, AMadeLevelLandsWholeWhereTheLoaderReadsItAndIsInMyWorksAtOnce) {
    std::vector<float> progress;
    auto level = Made(&progress);
    ASSERT_NE(level, nullptr);
    const std::string uuid = level->Uuid();

    EXPECT_TRUE(IsMadeLevelUuid(uuid) && app::IsUsableUuid(uuid)) << uuid;
    EXPECT_FALSE(level->LevelDataUrl) << "a made level has no server record";
    EXPECT_FALSE(level->LevelThumbUrl);
    EXPECT_FALSE(level->LevelAllCategories);
    EXPECT_EQ(level->LevelColor, LevelColorType::Single);
    EXPECT_TRUE(level->LevelSave && level->LevelSave->IsNoProgress());

    const LevelPackagePaths paths = LevelPackagePaths::For(config->CachePath(), uuid, level->LevelColor);
    for (const std::string& file : paths.Needed()) EXPECT_TRUE(stdfs::exists(file)) << file;
    EXPECT_TRUE(stdfs::exists(MadeThumbnailPath(config->CachePath(), uuid)));
    EXPECT_EQ(Entries(MakeTemp()), std::set<std::string>{}) << "the work directory is gone";

    EXPECT_EQ(Works().LevelInProgress(), Uuids{uuid});
    auto onDisk = GalleryOnDisk();
    ASSERT_TRUE(onDisk && onDisk->LevelInProgress);
    EXPECT_EQ(*onDisk->LevelInProgress, Uuids{uuid}) << "the gallery file holds it when the make answers";

    ASSERT_FALSE(progress.empty());
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "progress never goes back";
    EXPECT_EQ(progress.back(), 1.0f);
}

TEST_F(LevelMakerTest, AMadeLevelOpensFromDiskWithNoDownloadAndShowsItsOwnThumbnail) {
    auto level = Made();
    ASSERT_NE(level, nullptr);
    Maker().OpenLevel(level);
    Follow([&] { return model->LoadStatus != LevelLoadStatus::Loading; });
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed);
    EXPECT_TRUE(model->LocalFile);
    EXPECT_EQ(EventCount("first_start_load_img"), 0u) << "nothing was downloaded";
    EXPECT_EQ(pageEvents.front(), "ShowUI Loading 0") << "the loading page, as for a tapped level";

    auto lease = transfer::ThumbnailItem::Lease(level->Thumbnail());
    auto picture = Await(app, lease->GetTexture2D());
    ASSERT_TRUE(picture.has_value());
    EXPECT_NE(*picture, nullptr) << "the thumbnail the generator made";
}

TEST_F(LevelMakerTest, AMadeLevelSurvivesARestartWithoutAServerAndStaysThroughARestartOfItsProgress) {
    auto made = Made();
    ASSERT_NE(made, nullptr);
    const std::string uuid = made->Uuid();
    made.reset();

    Relaunch();
    auto level = gallery->TryGetLevelData(uuid);
    ASSERT_NE(level, nullptr) << "read back from the gallery file";
    EXPECT_EQ(Works().LevelInProgress(), Uuids{uuid});
    RunLoad(level);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::Completed) << "opened from disk";

    // Leaving a restarted level saves it with no progress: a catalogue level then leaves My works, a made one
    // must not, or nothing would show it again.
    model->CurrentLevelData = level;
    gaming->ClearLevelRecord();
    auto saved = Spawned(gallery->CheckAndSaveLevel(level));
    ASSERT_TRUE(app.driver.RunUntil([saved] { return *saved; }));
    Relaunch();
    EXPECT_EQ(Works().LevelInProgress(), Uuids{uuid});
}

TEST_F(LevelMakerTest, MyWorksFilesAMadeLevelWithoutProgressAsInProgressAndOnlyRemoveTakesItOut) {
    GalleryModel works;
    auto made = std::make_shared<LevelData>();
    made->LevelUuid = NewMadeLevelUuid();
    auto catalogue = std::make_shared<LevelData>();
    catalogue->LevelUuid = "lvl-0001";

    works.UpdateLevel(made);
    works.UpdateLevel(catalogue);
    EXPECT_EQ(works.LevelInProgress(), Uuids{*made->LevelUuid}) << "a catalogue level needs progress to be listed";

    made->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1};
    made->LevelSave->LevelRate = 100;
    works.UpdateLevel(made);
    EXPECT_EQ(works.ListCompleted(), Uuids{*made->LevelUuid});
    made->LevelSave->LevelPlaybackIndex.reset();
    made->LevelSave->LevelRate = 0;
    works.UpdateLevel(made);
    EXPECT_EQ(works.LevelInProgress(), Uuids{*made->LevelUuid}) << "a restarted made level goes back in progress";
    EXPECT_EQ(works.ListCompleted(), Uuids{});

    works.RemoveLevel(*made->LevelUuid);
    EXPECT_EQ(works.LevelInProgress(), Uuids{});
    EXPECT_EQ(works.TryGetLevelData(*made->LevelUuid), nullptr);
}

TEST_F(LevelMakerTest, ACancelAnswersCancelledAndLeavesNothingWhereverItComes) {
    struct Case {
        const char* when;
        float at;             // the first progress report at or past this fraction cancels
        bool whenRecorded;    // or the gallery's change, once the level is moved in and being recorded
    };
    const Case cases[] = {
        {"at the first report", 0.0f, false},
        {"once the generator is done, while the level is moved in", 0.95f, false},
        {"once the level is in the cache and filed in the gallery", 2.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.when);
        auto onProgress = [&](float fraction) {
            if (fraction >= c.at) Maker().CancelMaking();
        };
        gallery->SetGalleryDataChangedListener([&] {
            if (c.whenRecorded && Maker().IsMaking()) Maker().CancelMaking();
        });
        auto made = Await(app, Maker().MakeLevel(Picture(), Detail::Simple, onProgress));
        ASSERT_TRUE(made.has_value());
        ASSERT_FALSE(made->Ok());
        EXPECT_EQ(made->Error().code, PictureProblem::Cancelled) << made->ErrorText();
        Settle();
        EXPECT_EQ(MadeDirectories(), std::set<std::string>{});
        EXPECT_EQ(Entries(MakeTemp()), std::set<std::string>{});
        EXPECT_EQ(Works().LevelInProgress(), Uuids{});
        EXPECT_FALSE(Maker().IsMaking());
    }
}

TEST_F(LevelMakerTest, WhatAKilledMakeLeftIsSweptAtTheNextStartAndNeverShows) {
    // A kill mid-way leaves the work directory: a package half written, or a level extracted but not moved in.
    const std::string uuid = NewMadeLevelUuid();
    const stdfs::path work = MakeTemp() / uuid;
    stdfs::create_directories(work / "made");
    stdfs::create_directories(work / "level");
    WriteBytes(work / "made" / (uuid + ".zip"), {0x50, 0x4b, 0x03});
    WriteBytes(work / "level" / "detail.json", {'{'});
    stdfs::create_directories(MakeTemp() / (NewMadeLevelUuid() + ".removed"));

    Relaunch();
    EXPECT_EQ(Entries(MakeTemp()), std::set<std::string>{});
    EXPECT_EQ(MadeDirectories(), std::set<std::string>{});
    EXPECT_EQ(Works().LevelInProgressCount(), 0u);
}

TEST_F(LevelMakerTest, DeletingAMadeLevelRemovesItsPackageAndThumbnailsButACatalogueLevelKeepsItsSharedFiles) {
    auto made = Made();
    ASSERT_NE(made, nullptr);
    const std::string uuid = made->Uuid();
    RunLoad(made);
    ASSERT_EQ(model->LoadStatus, LevelLoadStatus::Completed);
    auto& cache = bus->GetSystem<transfer::CacheSystem>();
    const std::string painted = cache.ConvertLocalCachePath(made->Thumbnail()->CacheKey()).substr(7);
    WriteBytes(painted, {0xff, 0xd8});

    // A catalogue level beside it, extracted, with its thumbnail cached and a part download.
    PlaceExtracted("lvl-0001", false);
    auto catalogue = MakeLevelData("lvl-0001", FileUrl(Root() / "missing.zip"), false);
    catalogue->LevelThumbUrl = "https://thumbs.example/lvl-0001.webp";
    catalogue->NetworkSystem = network;
    catalogue->CacheSystem = &cache;
    catalogue->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1};
    catalogue->LevelSave->LevelRate = 10;
    const std::string catalogueThumb = cache.ConvertLocalCachePath(catalogue->Thumbnail()->CacheKey()).substr(7);
    WriteBytes(catalogueThumb, {0xff, 0xd8});
    const stdfs::path part = Root() / "DTemp" / "lvl-0001download";
    WriteBytes(part, {1, 2, 3});

    RunDelete(made);
    EXPECT_FALSE(stdfs::exists(LevelDirectory(uuid))) << "the made package goes, directory and all";
    EXPECT_FALSE(stdfs::exists(painted)) << "the painted thumbnail goes";
    EXPECT_EQ(gallery->TryGetLevelData(uuid), nullptr);
    auto onDisk = GalleryOnDisk();
    ASSERT_TRUE(onDisk.has_value());
    EXPECT_FALSE(onDisk->LevelDataDict && onDisk->LevelDataDict->Contains(uuid));
    EXPECT_EQ(Entries(MakeTemp()), std::set<std::string>{});

    RunDelete(catalogue);
    EXPECT_TRUE(stdfs::is_directory(LevelDirectory("lvl-0001"))) << "a catalogue level keeps its directory";
    EXPECT_TRUE(stdfs::exists(catalogueThumb)) << "its thumbnail cache entry";
    EXPECT_TRUE(stdfs::exists(part)) << "and its partial download";
    EXPECT_FALSE(stdfs::exists(LevelDirectory("lvl-0001") / "detail.json")) << "only its package files go";
}

TEST_F(LevelMakerTest, AMadeLevelWithLostFilesIsNeverDownloadedAndWhatIsLeftOfItStays) {
    auto made = Made();
    ASSERT_NE(made, nullptr);
    const LevelPackagePaths paths = LevelPackagePaths::For(config->CachePath(), made->Uuid(), made->LevelColor);

    // A damaged stencil: a catalogue package would be removed to be downloaded again.
    WriteBytes(paths.Stencil, {'R', 'I', 'F', 'F'});
    RunLoad(made);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::FileFailed);
    EXPECT_TRUE(stdfs::exists(paths.Details) && stdfs::exists(paths.Outline)) << "the player's level stays";

    stdfs::remove(paths.Stencil);
    RunLoad(made);
    EXPECT_EQ(model->LoadStatus, LevelLoadStatus::FileFailed) << "not DownloadFailed: nothing was asked for";
    EXPECT_TRUE(Logged("made level " + made->Uuid() + " has lost files"));
}

TEST_F(LevelMakerTest, ANewerPreviewSupersedesAnOlderOneWhichAnswersCancelled) {
    const levelgen::Picture picture = Picture();
    auto older = std::make_shared<std::optional<MakerResult<codec::Image>>>();
    auto keep = [](async::Task<MakerResult<codec::Image>> inner,
                   std::shared_ptr<std::optional<MakerResult<codec::Image>>> into) -> async::Task<void> {
        into->emplace(co_await std::move(inner));
    };
    async::Spawn(keep(Maker().PreviewLevel(picture, Detail::Detailed, 64), older));
    auto newer = Await(app, Maker().PreviewLevel(picture, Detail::Simple, 64));
    ASSERT_TRUE(app.driver.RunUntil([&] { return older->has_value(); }));

    ASSERT_FALSE((*older)->Ok());
    EXPECT_EQ((*older)->Error().code, PictureProblem::Cancelled);
    ASSERT_TRUE(newer && newer->Ok()) << (newer ? newer->ErrorText() : "no answer");
    EXPECT_EQ(newer->Value().width, 64);
    EXPECT_EQ(newer->Value().height, 64);
    EXPECT_EQ(newer->Value().rgba.size(), 64u * 64u * 4u);
}

TEST_F(LevelMakerTest, AFileThatIsNoPictureIsRefusedWithItsReasonAndWritesNothing) {
    const stdfs::path text = Scratch("notes.png");
    WriteBytes(text, {'h', 'e', 'l', 'l', 'o'});
    auto picture = Await(app, Maker().LoadPicture(text));
    ASSERT_TRUE(picture.has_value());
    ASSERT_FALSE(picture->Ok());
    EXPECT_EQ(picture->Error().code, PictureProblem::NotAPicture) << picture->ErrorText();
    EXPECT_EQ(MadeDirectories(), std::set<std::string>{});
    EXPECT_EQ(Entries(MakeTemp()), std::set<std::string>{});
}

TEST(MadeLevelUuid, NeverTakesTheShapeOfACatalogueUuidAndIsAlwaysUsable) {
    // The catalogue's uuids: letters, digits, '-' and '_' (the content server's catalogue rule).
    const char* catalogue[] = {"lvl-0001", "paint_stamp", "0123456789abcdef0123456789abcdef",
                               "3f2b8c1e-9a4d-4e6b-8f00-1234567890ab", "made-0123456789abcdef0123456789abcdef",
                               "made_0123456789abcdef0123456789abcdef"};
    for (const char* uuid : catalogue) EXPECT_FALSE(IsMadeLevelUuid(uuid)) << uuid;
    // Near misses of the made shape itself.
    const char* nearMisses[] = {"made.", "made.0123456789abcdef0123456789abcde", "made.0123456789abcdef0123456789abcdef0",
                                "MADE.0123456789abcdef0123456789abcdef", "made.0123456789ABCDEF0123456789abcdef",
                                "made.0123456789abcdef0123456789abcdeg"};
    for (const char* uuid : nearMisses) EXPECT_FALSE(IsMadeLevelUuid(uuid)) << uuid;

    std::set<std::string> seen;
    for (int i = 0; i < 1000; ++i) {
        const std::string uuid = NewMadeLevelUuid();
        ASSERT_TRUE(IsMadeLevelUuid(uuid) && app::IsUsableUuid(uuid)) << uuid;
        ASSERT_TRUE(uuid.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-_") !=
                    std::string::npos)
            << uuid << " holds a character no catalogue uuid holds";
        seen.insert(uuid);
    }
    EXPECT_EQ(seen.size(), 1000u);
}

}  // namespace
}  // namespace hp::level::test

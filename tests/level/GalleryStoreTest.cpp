#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "GalleryBytes.h"
#include "app/ConfigModel.h"
#include "app/MainBus.h"
#include "content/CacheSystem.h"
#include "content/NetworkSystem.h"
#include "level/GalleryCodec.h"
#include "level/GalleryModel.h"
#include "level/GallerySystem.h"
#include "platform/async/Spawn.h"
#include "support/FileBytes.h"
#include "support/LogCapture.h"
#include "support/TestApp.h"

namespace hp::level {
namespace {

namespace stdfs = std::filesystem;
using test::MakeLevel;

using Uuids = std::vector<std::string>;

// Filing rules, on the model alone.
TEST(GalleryModelTest, ProgressFilesALevelFirstAndCompletionMovesItAcross) {
    GalleryModel gallery;
    auto a = MakeLevel("a", 40, {{1}});
    auto b = MakeLevel("b", 20, {{2}});
    gallery.UpdateLevel(a);
    gallery.UpdateLevel(b);
    EXPECT_EQ(gallery.LevelInProgress(), (Uuids{"b", "a"}));

    a->LevelSave->LevelRate = 60;
    gallery.UpdateLevel(a);
    EXPECT_EQ(gallery.LevelInProgress(), (Uuids{"b", "a"})) << "saving again keeps the level's place";

    a->LevelSave->LevelRate = 100;
    gallery.UpdateLevel(a);
    b->LevelSave->LevelRate = 100;
    gallery.UpdateLevel(b);
    EXPECT_EQ(gallery.LevelInProgress(), Uuids{});
    EXPECT_EQ(gallery.ListCompleted(), (Uuids{"b", "a"}));

    gallery.UpdateLevel(a);
    EXPECT_EQ(gallery.ListCompleted(), (Uuids{"b", "a"})) << "a replay does not reorder the completed list";

    a->LevelSave->LevelRate = 99;
    gallery.UpdateLevel(a);
    EXPECT_EQ(gallery.LevelInProgress(), Uuids{"a"});
    EXPECT_EQ(gallery.ListCompleted(), Uuids{"b"});
    EXPECT_EQ(gallery.TryGetLevelData("a"), a);
}

TEST(GalleryModelTest, ALevelWithoutProgressLeavesTheListsAndTheMap) {
    GalleryModel gallery;
    auto a = MakeLevel("a", 100, {{1}});
    gallery.UpdateLevel(a);
    for (auto history : {std::optional<std::vector<std::int32_t>>{}, std::optional(std::vector<std::int32_t>{})}) {
        gallery.UpdateLevel(a);
        a->LevelSave->LevelPlaybackIndex = history;
        a->LevelSave->LevelRate = 0;
        gallery.UpdateLevel(a);
        EXPECT_EQ(gallery.ListCompleted(), Uuids{});
        EXPECT_EQ(gallery.TryGetLevelData("a"), nullptr);
        a->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{1};
        a->LevelSave->LevelRate = 100;
    }
}

TEST(GalleryModelTest, PreAddLevelAddsToTheMapOnlyAndNeverReplaces) {
    GalleryModel gallery;
    auto opened = MakeLevel("a");
    gallery.PreAddLevel(opened);
    EXPECT_EQ(gallery.TryGetLevelData("a"), opened);
    EXPECT_EQ(gallery.LevelInProgressCount() + gallery.ListCompletedCount(), 0u);
    gallery.PreAddLevel(MakeLevel("a"));
    EXPECT_EQ(gallery.TryGetLevelData("a"), opened) << "the gallery keeps the object it has";
}

TEST(GalleryModelTest, AdoptingALoadedGalleryFillsWhatTheRestOfTheGameReliesOn) {
    LevelDataMap levels;
    auto kept = MakeLevel("a", 40, {{1}});
    auto bare = MakeLevel("b");
    bare->LevelSave = nullptr;
    levels.Set("a", kept);
    levels.Set("b", bare);
    levels.Set("gone", nullptr);
    transfer::NetworkSystem network;
    transfer::CacheSystem cache;
    GalleryModel gallery;
    gallery.InitGalleryData(Uuids{"a", "lost"}, std::nullopt, std::move(levels), &network, &cache);
    EXPECT_EQ(gallery.LevelInProgress(), Uuids{"a"}) << "a uuid without a level is dropped";
    EXPECT_EQ(gallery.ListCompleted(), Uuids{});
    EXPECT_EQ(gallery.LevelInProgressAt(0), kept);
    EXPECT_EQ(gallery.LevelInProgressAt(1), nullptr) << "past the end";
    EXPECT_EQ(kept->NetworkSystem, &network);
    EXPECT_EQ(kept->CacheSystem, &cache);
    ASSERT_NE(gallery.TryGetLevelData("b"), nullptr);
    EXPECT_NE(gallery.TryGetLevelData("b")->LevelSave, nullptr) << "a level stored without a save record gets one";
    EXPECT_EQ(gallery.TryGetLevelData("gone"), nullptr);
}

TEST(GalleryModelTest, AdoptedListsThatBreakTheInvariantsAreRepairedAndTheRepairLogged) {
    struct Case {
        const char* what;
        Uuids inProgress;
        Uuids completed;
        Uuids expectInProgress;
        Uuids expectCompleted;
    };
    const Case cases[] = {
        {"a uuid in both lists", {"a", "b"}, {"c", "a"}, {"a", "b"}, {"c"}},
        {"a uuid twice in one list", {"a", "b", "a"}, {"c", "c"}, {"a", "b"}, {"c"}},
        {"a uuid without a level", {"a", "ghost"}, {"ghost2", "c"}, {"a"}, {"c"}},
        {"a sound gallery", {"b", "a"}, {"c"}, {"b", "a"}, {"c"}},
    };
    for (const Case& c : cases) {
        LevelDataMap levels;
        for (const char* uuid : {"a", "b", "c"}) levels.Set(uuid, MakeLevel(uuid, 40, {{1}}));
        transfer::NetworkSystem network;
        transfer::CacheSystem cache;
        GalleryModel gallery;
        hp::test::LogCapture log;
        gallery.InitGalleryData(c.inProgress, c.completed, std::move(levels), &network, &cache);
        EXPECT_EQ(gallery.LevelInProgress(), c.expectInProgress) << c.what;
        EXPECT_EQ(gallery.ListCompleted(), c.expectCompleted) << c.what;
        for (std::size_t i = 0; i < gallery.LevelInProgressCount(); ++i)
            EXPECT_NE(gallery.LevelInProgressAt(i), nullptr) << c.what;
        for (std::size_t i = 0; i < gallery.ListCompletedCount(); ++i)
            EXPECT_NE(gallery.ListCompletedAt(i), nullptr) << c.what;
        EXPECT_EQ(c.expectInProgress != c.inProgress || c.expectCompleted != c.completed,
                  log.Contains("gallery file repaired"))
            << c.what << ": " << log.Joined();
    }
}

// A file writer on the gallery's worker that holds each write until the test lets that many through, then
// writes the file as the game does. The test thread waits on it in real time, without running frames.
class HeldWriter {
public:
    void Write(const std::string& path, const fs::Bytes& bytes) {
        std::unique_lock lock(_mutex);
        const std::size_t index = _writes.size();
        _paths.push_back(path);
        _writes.push_back(bytes);
        _changed.notify_all();
        _changed.wait(lock, [&] { return index < _allowed; });
        lock.unlock();
        GallerySystem::WriteGalleryFile(path, bytes);
        lock.lock();
        ++_finished;
        _changed.notify_all();
    }

    // Lets the first `count` writes go through.
    void Allow(std::size_t count) {
        std::lock_guard lock(_mutex);
        _allowed = count;
        _changed.notify_all();
    }
    bool WaitForStarted(std::size_t count) {
        return WaitFor([&] { return _writes.size() >= count; });
    }
    bool WaitForFinished(std::size_t count) {
        return WaitFor([&] { return _finished >= count; });
    }

    std::vector<std::string> Paths() const {
        std::lock_guard lock(_mutex);
        return _paths;
    }
    std::vector<fs::Bytes> Writes() const {
        std::lock_guard lock(_mutex);
        return _writes;
    }

private:
    template <typename Predicate>
    bool WaitFor(Predicate done) {
        std::unique_lock lock(_mutex);
        return _changed.wait_for(lock, std::chrono::seconds(10), done);
    }

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::vector<std::string> _paths;
    std::vector<fs::Bytes> _writes;
    std::size_t _allowed = 0;
    std::size_t _finished = 0;
};

class GalleryStoreTest : public ::testing::Test {
protected:
    // A run of the game's gallery over the test's data directory; the writer is the game's unless given.
    GallerySystem& StartRun(std::optional<GallerySystem::FileWriter> writer = std::nullopt) {
        bus = std::make_unique<app::MainBus>(app.Services());
        bus->InitModel(std::make_unique<app::ConfigModel>(app.build));
        model = &bus->InitModel(std::make_unique<GalleryModel>());
        bus->InitSystem(std::make_unique<transfer::NetworkSystem>());
        bus->InitSystem(std::make_unique<transfer::CacheSystem>());
        auto system = writer ? std::make_unique<GallerySystem>(std::move(*writer)) : std::make_unique<GallerySystem>();
        auto& gallery = bus->InitSystem(std::move(system));
        Run(gallery.AsyncInit());
        return gallery;
    }

    // A write held at the end would keep the loop's worker, and so the test, from ever finishing.
    void TearDown() override { held->Allow(std::numeric_limits<std::size_t>::max()); }

    GallerySystem::FileWriter Held() {
        return [writer = held](const std::string& path, const fs::Bytes& bytes) { writer->Write(path, bytes); };
    }

    // Runs the task on the test's loop until it ends; rethrows its failure.
    void Run(async::Task<void> task) {
        bool done = false;
        std::exception_ptr failure;
        auto wrapper = [](async::Task<void> inner, bool& finished, std::exception_ptr& error) -> async::Task<void> {
            try {
                co_await std::move(inner);
            } catch (...) {
                error = std::current_exception();
            }
            finished = true;
        };
        async::Spawn(wrapper(std::move(task), done, failure));
        ASSERT_TRUE(app.driver.SettleUntil([&] { return done; })) << "the gallery task did not finish";
        if (failure) std::rethrow_exception(failure);
    }

    // What a caller saw: whether its save has completed, and the in-progress list on disk at that moment.
    struct Outcome {
        bool done = false;
        Uuids onDisk;
    };

    // Starts the level's save; when it completes, the caller reads the file.
    std::shared_ptr<Outcome> SaveAndLook(GallerySystem& gallery, std::shared_ptr<LevelData> level) {
        auto outcome = std::make_shared<Outcome>();
        auto look = [](async::Task<void> save, std::shared_ptr<Outcome> seen,
                       const GalleryStoreTest* test) -> async::Task<void> {
            co_await std::move(save);
            seen->onDisk = test->InProgressOnDisk();
            seen->done = true;
        };
        async::Spawn(look(gallery.CheckAndSaveLevel(std::move(level)), outcome, this));
        return outcome;
    }

    std::string GalleryPath() const { return app.dir / "UserData/Gallery.save"; }
    std::string PreviousPath() const { return GalleryPath() + ".prev"; }

    static UserPlayedData OneLevelInProgress(const std::string& uuid) {
        UserPlayedData data;
        data.LevelInProgress = Uuids{uuid};
        data.LevelCompleted = Uuids{};
        data.LevelDataDict.emplace();
        data.LevelDataDict->Set(uuid, MakeLevel(uuid, 10, {{1}}));
        return data;
    }

    Uuids InProgressOnDisk() const {
        auto bytes = hp::test::FileBytes(GalleryPath());
        return bytes ? InProgressIn(*bytes) : Uuids{};
    }

    static void WriteFile(const std::string& path, const fs::Bytes& bytes) {
        stdfs::create_directories(stdfs::path(path).parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static Uuids InProgressIn(const fs::Bytes& file) {
        auto decoded = GalleryCodec::Deserialize(file);
        EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
        return decoded.Value() && decoded.Value()->LevelInProgress ? *decoded.Value()->LevelInProgress : Uuids{};
    }

    static bool HasLevel(const fs::Bytes& file, const std::string& uuid) {
        auto decoded = GalleryCodec::Deserialize(file);
        EXPECT_TRUE(decoded.Ok()) << decoded.ErrorText();
        return decoded.Value() && decoded.Value()->LevelDataDict &&
               decoded.Value()->LevelDataDict->Find(uuid) != nullptr;
    }

    hp::test::TestApp app;
    std::unique_ptr<app::MainBus> bus;
    GalleryModel* model = nullptr;
    std::shared_ptr<HeldWriter> held = std::make_shared<HeldWriter>();
};

TEST_F(GalleryStoreTest, AMissingFileGivesAnEmptyGalleryAndSavesSurviveARestart) {
    auto& first = StartRun();
    EXPECT_EQ(first.GalleryDataPath(), GalleryPath());
    EXPECT_EQ(first.GetGalleryInProgressCount(), 0);
    EXPECT_TRUE(first.TryGetLevelSave("a")->IsNoProgress());

    auto opened = MakeLevel("opened");
    first.PreAddLevel(opened);
    auto painted = MakeLevel("ü-painted", 40, {{3, 1}});
    int notified = 0;
    first.SetGalleryDataChangedListener([&] { ++notified; });
    Run(first.CheckAndSaveLevel(painted));
    EXPECT_EQ(notified, 1);

    auto& second = StartRun();
    EXPECT_EQ(second.GetGalleryInProgressCount(), 1);
    EXPECT_EQ(second.GetGalleryInProgressByIndex(0)->Uuid(), "ü-painted");
    EXPECT_EQ(second.GetGalleryInProgressByIndex(1), nullptr);
    EXPECT_EQ(second.GetGalleryInProgressByIndex(-1), nullptr);
    EXPECT_EQ(*second.TryGetLevelSave("ü-painted"), *painted->LevelSave);
    ASSERT_NE(second.TryGetLevelData("opened"), nullptr) << "a level only opened is written with the map";
    EXPECT_EQ(second.GetGalleryCompletedCount(), 0);
    EXPECT_EQ(second.TryGetLevelData("opened")->NetworkSystem, &bus->GetSystem<transfer::NetworkSystem>());
}

TEST_F(GalleryStoreTest, SavesDuringAWriteBecomeOneMoreWriteOfTheNewestStateAndCompleteWithItOnDisk) {
    auto& gallery = StartRun(Held());
    auto first = SaveAndLook(gallery, MakeLevel("a", 10, {{1}}));
    ASSERT_TRUE(held->WaitForStarted(1));
    EXPECT_EQ(held->Paths(), std::vector<std::string>{GalleryPath()});

    std::vector<std::shared_ptr<Outcome>> later;
    for (const char* uuid : {"b", "c", "d"}) later.push_back(SaveAndLook(gallery, MakeLevel(uuid, 10, {{1}})));
    gallery.PreAddLevel(MakeLevel("opened"));  // a change that no save has asked for yet

    held->Allow(1);
    ASSERT_TRUE(held->WaitForStarted(2));
    ASSERT_TRUE(app.driver.SettleUntil([&] { return first->done; }));
    EXPECT_EQ(first->onDisk, Uuids{"a"});
    const auto writes = held->Writes();
    ASSERT_EQ(writes.size(), 2u) << "the three saves make one more write";
    EXPECT_EQ(InProgressIn(writes[1]), (Uuids{"d", "c", "b", "a"})) << "of the newest state";
    EXPECT_FALSE(HasLevel(writes[1], "opened")) << "as the last save encoded it, not as it is when written";
    app.driver.StepFrames(3);
    for (const auto& save : later) EXPECT_FALSE(save->done) << "a save waits for the write that holds its state";

    held->Allow(3);
    ASSERT_TRUE(app.driver.SettleUntil([&] { return later[0]->done && later[1]->done && later[2]->done; }));
    for (const auto& save : later) EXPECT_EQ(save->onDisk, (Uuids{"d", "c", "b", "a"}));
    EXPECT_EQ(held->Writes().size(), 2u);

    // The writer has stopped; the next save starts it again.
    Run(gallery.SaveGalleryData());
    ASSERT_EQ(held->Writes().size(), 3u);
    EXPECT_TRUE(HasLevel(held->Writes()[2], "opened"));
}

// The pause handler saves while an earlier write runs, and then the main loop stops: the game is in the
// background and may be killed there without another frame.
TEST_F(GalleryStoreTest, ASaveDuringAWriteReachesTheDiskWithoutAnotherFrame) {
    auto& gallery = StartRun(Held());
    auto earlier = SaveAndLook(gallery, MakeLevel("a", 10, {{1}}));
    ASSERT_TRUE(held->WaitForStarted(1));
    auto atPause = SaveAndLook(gallery, MakeLevel("b", 30, {{1, 2}}));

    const auto frames = app.driver.loop.FrameCount();
    held->Allow(2);
    ASSERT_TRUE(held->WaitForFinished(2)) << "the second write needs no frame";
    EXPECT_EQ(app.driver.loop.FrameCount(), frames);
    EXPECT_EQ(InProgressOnDisk(), (Uuids{"b", "a"}));
    EXPECT_FALSE(atPause->done) << "the callers resume on the main thread";

    // Back in the foreground.
    ASSERT_TRUE(app.driver.SettleUntil([&] { return earlier->done && atPause->done; }));
    EXPECT_EQ(atPause->onDisk, (Uuids{"b", "a"}));
}

// A caller that saves again as soon as its save completes does so just as the writer decides whether to
// stop; that save must be taken by it or start it again, or it would never complete. Two such callers
// also make saves that arrive during writes. Meant to run under TSan too.
TEST_F(GalleryStoreTest, SavesMadeAsTheWriterStopsAreAllWritten) {
    auto& gallery = StartRun();
    const int kSaves = 30;
    auto saveOneAfterAnother = [](GallerySystem& store, std::string prefix, int saves,
                                  int& completed) -> async::Task<void> {
        for (int i = 0; i < saves; ++i) {
            auto level = MakeLevel(prefix + std::to_string(i), 10, std::vector<std::int32_t>(1, i));
            co_await store.CheckAndSaveLevel(std::move(level));
            ++completed;
        }
    };
    int completedA = 0;
    int completedB = 0;
    async::Spawn(saveOneAfterAnother(gallery, "a-", kSaves, completedA));
    async::Spawn(saveOneAfterAnother(gallery, "b-", kSaves, completedB));
    ASSERT_TRUE(app.driver.SettleUntil([&] { return completedA == kSaves && completedB == kSaves; }))
        << "a save was left unwritten: " << completedA << " and " << completedB << " completed";

    auto onDisk = InProgressOnDisk();
    std::sort(onDisk.begin(), onDisk.end());
    Uuids expected;
    for (const char* prefix : {"a-", "b-"})
        for (int i = 0; i < kSaves; ++i) expected.push_back(prefix + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(onDisk, expected);
}

TEST_F(GalleryStoreTest, AFailedWriteDoesNotStopTheNextOne) {
    auto& gallery = StartRun();
    WriteFile(app.dir / "UserData", {});  // a file where the directory goes: the write cannot even start
    Run(gallery.CheckAndSaveLevel(MakeLevel("a", 10, {{1}})));
    stdfs::remove(app.dir / "UserData");
    Run(gallery.CheckAndSaveLevel(MakeLevel("b", 10, {{1}})));
    EXPECT_EQ(InProgressIn(hp::test::FileBytes(GalleryPath()).value_or(fs::Bytes{})), (Uuids{"b", "a"}));
}

TEST_F(GalleryStoreTest, AFileThatCannotBeDecodedIsKeptAsideAndTheGalleryStartsEmpty) {
    const auto garbage = test::Bytes("93 91 a1 61 90 82 a1 61");  // cut off inside the map
    WriteFile(GalleryPath(), garbage);
    const auto aside = GalleryPath() + ".corrupt-20260301-081500";
    WriteFile(aside, test::Bytes("01"));  // an earlier copy from the same second stays as it is
    hp::test::LogCapture log;

    auto& gallery = StartRun();
    EXPECT_EQ(gallery.GetGalleryInProgressCount(), 0);
    EXPECT_FALSE(stdfs::exists(GalleryPath())) << log.Joined();
    EXPECT_EQ(hp::test::FileBytes(aside + "-2"), garbage);
    EXPECT_EQ(hp::test::FileBytes(aside), test::Bytes("01"));
    EXPECT_TRUE(log.Contains("cannot be decoded")) << log.Joined();
    EXPECT_TRUE(log.Contains("claims more than the 2 bytes left")) << log.Joined();

    Run(gallery.CheckAndSaveLevel(MakeLevel("b", 10, {{1}})));
    EXPECT_EQ(InProgressIn(hp::test::FileBytes(GalleryPath()).value_or(fs::Bytes{})), Uuids{"b"});
    EXPECT_EQ(hp::test::FileBytes(aside + "-2"), garbage) << "the kept copy is never overwritten";
}

// Each save keeps the file it replaces as the previous generation, so that one damaged file costs at most
// the last save. Rows name what is on disk at the launch: the newest and the previous generation, as a
// gallery of one level ("a" newest, "b" previous) or damaged bytes, and a write a crash cut off.
TEST_F(GalleryStoreTest, TheGalleryFallsBackToThePreviousGenerationAndNeverLosesADamagedOne) {
    const auto newest = GalleryCodec::Serialize(OneLevelInProgress("a"));
    const auto previous = GalleryCodec::Serialize(OneLevelInProgress("b"));
    const auto cutOff = GalleryCodec::Serialize(OneLevelInProgress("c"));
    auto withFirstByte = [](fs::Bytes bytes, std::uint8_t first) {
        bytes[0] = first;
        return bytes;
    };
    const auto twoFields = withFirstByte(newest, 0x92);
    const auto truncated = fs::Bytes(newest.begin(), newest.end() - 3);
    const auto trailing = test::Concat({newest, test::Bytes("c0")});
    const auto flipped = withFirstByte(newest, 0x83);  // a map where the record goes
    const fs::Bytes empty;

    // What the previous generation holds after the first save of the new run.
    enum class Kept { Newest, Previous, Nothing };
    struct Case {
        const char* name;
        std::optional<fs::Bytes> newestFile;
        std::optional<fs::Bytes> previousFile;
        std::optional<fs::Bytes> temporaryFile;  // a write that a crash ended before its renames
        Uuids loads;
        bool newestAside;
        bool previousAside;
        Kept keptAfterSave;
    };
    const std::vector<Case> cases{
        {"both good", newest, previous, std::nullopt, {"a"}, false, false, Kept::Newest},
        {"newest of two fields", twoFields, previous, std::nullopt, {"b"}, true, false, Kept::Previous},
        {"newest cut short", truncated, previous, std::nullopt, {"b"}, true, false, Kept::Previous},
        {"newest with a trailing byte", trailing, previous, std::nullopt, {"b"}, true, false, Kept::Previous},
        {"newest with a flipped byte", flipped, previous, std::nullopt, {"b"}, true, false, Kept::Previous},
        {"newest empty", empty, previous, std::nullopt, {"b"}, true, false, Kept::Previous},
        {"both damaged", truncated, twoFields, std::nullopt, {}, true, true, Kept::Nothing},
        {"newest good, previous damaged", newest, truncated, std::nullopt, {"a"}, false, false, Kept::Newest},
        {"only a previous generation", std::nullopt, previous, std::nullopt, {"b"}, false, false, Kept::Previous},
        // A crash between the steps of a write: the new bytes are complete in the temporary file first,
        // then the newest becomes the previous, then the temporary becomes the newest.
        {"crash before the renames", newest, previous, cutOff, {"a"}, false, false, Kept::Newest},
        {"crash between the renames", std::nullopt, newest, cutOff, {"a"}, false, false, Kept::Previous},
        {"crash after the renames", cutOff, newest, std::nullopt, {"c"}, false, false, Kept::Newest},
    };
    const std::string newestAside = GalleryPath() + ".corrupt-20260301-081500";
    const std::string previousAside = PreviousPath() + ".corrupt-20260301-081500";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        stdfs::remove_all(app.dir / "UserData");
        if (c.newestFile) WriteFile(GalleryPath(), *c.newestFile);
        if (c.previousFile) WriteFile(PreviousPath(), *c.previousFile);
        if (c.temporaryFile) WriteFile(GalleryPath() + ".tmp-123456", *c.temporaryFile);

        auto& gallery = StartRun();
        Uuids loaded;
        for (int i = 0; i < gallery.GetGalleryInProgressCount(); ++i) {
            const auto level = gallery.GetGalleryInProgressByIndex(i);
            loaded.push_back(level ? level->Uuid() : "(no level)");
        }
        EXPECT_EQ(loaded, c.loads);
        EXPECT_EQ(hp::test::FileBytes(newestAside), c.newestAside ? c.newestFile : std::nullopt);
        EXPECT_EQ(hp::test::FileBytes(previousAside), c.previousAside ? c.previousFile : std::nullopt);

        Run(gallery.CheckAndSaveLevel(MakeLevel("d", 10, {{1}})));
        Uuids saved{"d"};
        saved.insert(saved.end(), c.loads.begin(), c.loads.end());
        EXPECT_EQ(InProgressOnDisk(), saved);
        const std::optional<fs::Bytes> kept = c.keptAfterSave == Kept::Newest     ? c.newestFile
                                              : c.keptAfterSave == Kept::Previous ? c.previousFile
                                                                                  : std::nullopt;
        EXPECT_EQ(hp::test::FileBytes(PreviousPath()), kept);
        EXPECT_EQ(hp::test::FileBytes(newestAside), c.newestAside ? c.newestFile : std::nullopt)
            << "a damaged generation is kept aside, never overwritten";
        EXPECT_EQ(hp::test::FileBytes(previousAside), c.previousAside ? c.previousFile : std::nullopt);
    }
}

TEST_F(GalleryStoreTest, WaitingForTheWritesReturnsOnceTheLastSaveIsOnDisk) {
    auto& gallery = StartRun(Held());
    gallery.WaitForWrites();  // nothing to wait for
    auto first = SaveAndLook(gallery, MakeLevel("a", 10, {{1}}));
    ASSERT_TRUE(held->WaitForStarted(1));
    auto second = SaveAndLook(gallery, MakeLevel("b", 10, {{1}}));
    std::thread letThrough([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        held->Allow(2);
    });
    gallery.WaitForWrites();
    EXPECT_EQ(InProgressOnDisk(), (Uuids{"b", "a"})) << "no frame has run, yet the writes are done";
    letThrough.join();
    ASSERT_TRUE(app.driver.SettleUntil([&] { return first->done && second->done; }));
}

TEST_F(GalleryStoreTest, AFileOfAnAbsentGalleryLoadsEmpty) {
    WriteFile(GalleryPath(), test::Bytes("c0"));
    auto& gallery = StartRun();
    EXPECT_EQ(gallery.GetGalleryInProgressCount(), 0);
    EXPECT_TRUE(stdfs::exists(GalleryPath()));
}

// The catalogue's workers look levels up while the main thread files them. Meant to run under TSan too.
TEST_F(GalleryStoreTest, WorkerLookupsRaceMainThreadChanges) {
    auto& gallery = StartRun(Held());
    std::vector<std::shared_ptr<LevelData>> levels;
    for (int i = 0; i < 32; ++i) levels.push_back(MakeLevel("level-" + std::to_string(i), 10, {{i}}));

    std::atomic<bool> stop{false};
    std::atomic<long> found{0};
    std::vector<std::thread> workers;
    for (int w = 0; w < 3; ++w) {
        workers.emplace_back([&] {
            while (!stop) {
                for (const auto& level : levels) {
                    if (auto seen = gallery.TryGetLevelData(level->Uuid())) found += seen->Uuid() == level->Uuid();
                    found += gallery.TryGetLevelSave(level->Uuid()) != nullptr;
                }
                if (auto first = gallery.GetGalleryInProgressByIndex(0)) found += !first->Uuid().empty();
                found += gallery.GetGalleryCompletedCount() >= 0;
            }
        });
    }
    for (int round = 0; round < 300; ++round) {
        for (auto& level : levels) {
            level->LevelSave->LevelRate = round % 3 == 0 ? 100 : 50;
            if (round % 5 == 4) level->LevelSave->LevelPlaybackIndex.reset();
            model->UpdateLevel(level);
            level->LevelSave->LevelPlaybackIndex = std::vector<std::int32_t>{round};
            model->PreAddLevel(level);
        }
    }
    for (auto& level : levels) model->UpdateLevel(level);
    // On a busy machine the readers may not have been scheduled yet; give them a moment to look.
    for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
         found == 0 && std::chrono::steady_clock::now() < until;)
        std::this_thread::yield();
    stop = true;
    for (auto& worker : workers) worker.join();
    EXPECT_GT(found.load(), 0);
    EXPECT_EQ(gallery.GetGalleryInProgressCount() + gallery.GetGalleryCompletedCount(), 32);
}

}  // namespace
}  // namespace hp::level

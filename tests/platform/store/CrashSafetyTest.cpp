// Kills a process in the middle of settings writes and atomic file saves, again and again, and checks that
// what it left behind opens cleanly and holds a state the process had reached.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <thread>

#include "platform/fs/AtomicFile.h"
#include "platform/store/SettingsStore.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace hp::store {
namespace {

constexpr std::size_t kPictureSize = 1 << 20;

std::string NoteFor(std::int32_t counter) { return "note \xE2\x9C\x93 " + std::to_string(counter); }

const fs::Bytes& PictureFor(std::int32_t counter) {
    static const fs::Bytes even(kPictureSize, 0xA5);
    static const fs::Bytes odd(kPictureSize, 0x5A);
    return counter % 2 ? odd : even;
}

// Runs in the forked child until it is killed. Each round of writes is reported through `reportFd` only
// once all of it has returned, so a reported counter is one the store promised to keep.
[[noreturn]] void WriteForever(const std::filesystem::path& dir, int reportFd) {
    SettingsStore store(dir / "settings.db");
    std::int32_t counter = store.GetInt("counter");
    for (;;) {
        ++counter;
        store.SetInt("counter", counter);
        store.SetString("note", NoteFor(counter));
        if (!fs::WriteFileAtomically(dir / "picture.bin", PictureFor(counter)).Ok()) _exit(3);
        if (write(reportFd, &counter, sizeof counter) != sizeof counter) _exit(2);
    }
}

struct Round {
    std::int32_t lastReported = 0;
    std::string childEnd;  // how the child ended, when not by our kill
};

Round KillWriterAfter(const std::filesystem::path& dir, std::chrono::milliseconds delay) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0) return {0, "pipe failed"};
    pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        WriteForever(dir, pipeFds[1]);
    }
    close(pipeFds[1]);
    Round round;
    std::int32_t reported = 0;
    // Wait for the first report so that every round kills a child that is well into its writes.
    if (read(pipeFds[0], &reported, sizeof reported) == sizeof reported) round.lastReported = reported;
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    while (read(pipeFds[0], &reported, sizeof reported) == sizeof reported) round.lastReported = reported;
    close(pipeFds[0]);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGKILL)
        round.childEnd = "the writer ended by itself with status " + std::to_string(status);
    return round;
}

TEST(CrashSafetyTest, KilledWritersLeaveConsistentSettingsAndWholeFiles) {
    test::TempDir dir;
    const auto seed = std::random_device{}();
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delayMs(1, 60);

    for (int roundIndex = 0; roundIndex < 16; ++roundIndex) {
        SCOPED_TRACE("round " + std::to_string(roundIndex));
        auto round = KillWriterAfter(dir.Path(), std::chrono::milliseconds(delayMs(random)));
        ASSERT_EQ("", round.childEnd);
        ASSERT_GT(round.lastReported, 0) << "the writer reported no completed writes";

        test::LogCapture log;
        SettingsStore store(dir.Path() / "settings.db");
        EXPECT_EQ("", log.Joined()) << "opening after the kill";
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".corrupt-")) << entry.path();

        // The child may have finished one more round of writes than it managed to report.
        auto counter = store.GetInt("counter");
        EXPECT_GE(counter, round.lastReported);
        EXPECT_LE(counter, round.lastReported + 1);
        auto note = store.GetString("note");
        EXPECT_TRUE(note == NoteFor(counter) || note == NoteFor(counter - 1))
            << "note \"" << note << "\" beside counter " << counter;

        auto read = fs::ReadWholeFile(dir.Path() / "picture.bin");
        ASSERT_TRUE(read.Ok() && read->has_value()) << read.ErrorText();
        const fs::Bytes* picture = &**read;
        EXPECT_EQ(kPictureSize, picture->size());
        EXPECT_TRUE(*picture == PictureFor(0) || *picture == PictureFor(1)) << "the picture mixes two saves";
    }
}

}  // namespace
}  // namespace hp::store

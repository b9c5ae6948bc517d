// Extraction of password-protected archives made by real peers (Info-ZIP's zip for ZipCrypto, p7zip for
// WinZip AES) and of hostile archives written entry by entry with libzip: names that leave the directory,
// links, caps, damage. Every refusal must leave the directory as it was and nothing outside it.
#include "platform/codec/ZipArchive.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CodecFixtures.h"
#include "support/TempDir.h"

namespace hp::codec {
namespace {

namespace stdfs = std::filesystem;
using test::Bytes;

const std::string kPassword = "5f4dcc3b5aa765d61d8327deb882cf99";

// The kind of a refusal; none for an extraction that succeeded.
std::optional<ZipError> CodeOf(const Result<void, ZipFailure>& result) {
    if (result.Ok()) return std::nullopt;
    return result.Error().code;
}

Bytes Noise(std::size_t size, std::uint32_t seed) {
    Bytes bytes(size);
    for (auto& byte : bytes) {
        seed = seed * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(seed >> 24);
    }
    return bytes;
}

// Every file below `root`, as relative paths.
std::set<std::string> FilesBelow(const stdfs::path& root) {
    std::set<std::string> files;
    if (!stdfs::exists(root)) return files;
    for (const auto& item : stdfs::recursive_directory_iterator(root))
        if (!item.is_directory() || item.is_symlink()) files.insert(stdfs::relative(item.path(), root).string());
    return files;
}

void RunShell(const std::string& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// An archive written by libzip with exactly the names, bytes and Unix modes given.
struct RawEntry {
    std::string name;
    Bytes bytes;
    std::uint32_t mode = S_IFREG | 0644;
};

void WriteRawArchive(const stdfs::path& path, const std::vector<RawEntry>& entries, bool encrypt = false) {
    int code = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    ASSERT_NE(archive, nullptr) << code;
    for (const RawEntry& entry : entries) {
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(index, 0) << entry.name << ": " << zip_strerror(archive);
        auto at = static_cast<zip_uint64_t>(index);
        ASSERT_EQ(zip_file_set_external_attributes(archive, at, 0, ZIP_OPSYS_UNIX, entry.mode << 16), 0);
        ASSERT_EQ(zip_set_file_compression(archive, at, ZIP_CM_DEFLATE, 1), 0);
        if (encrypt) {
            ASSERT_EQ(zip_file_set_encryption(archive, at, ZIP_EM_AES_256, kPassword.c_str()), 0);
        }
    }
    ASSERT_EQ(zip_close(archive), 0) << zip_strerror(archive);
}

class ZipArchiveTest : public ::testing::Test {
protected:
    // The level directory sits one level below the temp dir, so anything written beside it shows.
    stdfs::path Level() const { return temp.Path() / "Cache" / "level"; }
    stdfs::path Inputs() const { return temp.Path() / "inputs"; }

    void SetUp() override {
        stdfs::create_directories(Inputs());
        stdfs::create_directories(Level());
        files = {{"detail.json", Bytes{'{', '}'}}, {"T1_origin", Noise(300000, 1)}, {"T1_region", Noise(70000, 2)}};
        for (const auto& [name, bytes] : files) test::WriteFile((Inputs() / name).string(), bytes);
    }

    void ExpectExtracted(const Result<void, ZipFailure>& result) {
        ASSERT_TRUE(result.Ok()) << result.ErrorText();
        EXPECT_EQ(FilesBelow(Level()), (std::set<std::string>{"T1_origin", "T1_region", "detail.json"}));
        for (const auto& [name, bytes] : files) EXPECT_EQ(test::ReadFile((Level() / name).string()), bytes) << name;
    }

    // Nothing but the level directory and the test's inputs exist below the temp dir.
    void ExpectNothingOutside() {
        std::set<std::string> outside;
        for (const auto& item : stdfs::directory_iterator(temp.Path()))
            if (item.path().filename() != "Cache" && item.path().filename() != "inputs")
                outside.insert(item.path().filename().string());
        for (const auto& item : stdfs::directory_iterator(temp.Path() / "Cache"))
            if (item.path().filename() != "level") outside.insert("Cache/" + item.path().filename().string());
        EXPECT_EQ(outside, std::set<std::string>{});
    }

    hp::test::TempDir temp;
    std::map<std::string, Bytes> files;
};

struct Peer {
    const char* name;
    std::string (*command)(const std::string& archive, const std::string& password);
    std::set<ZipError> wrongPasswordErrors;
};

void PrintTo(const Peer& peer, std::ostream* out) { *out << peer.name; }

const Peer kPeers[] = {
    {"InfoZipZipCrypto",
     [](const std::string& archive, const std::string& password) {
         return "zip -q -P " + password + " " + archive + " detail.json T1_origin T1_region";
     },
     // ZipCrypto's check byte lets one wrong password in 256 through; the checksum then catches it.
     {ZipError::WrongPassword, ZipError::Damaged}},
    {"P7zipAes256",
     [](const std::string& archive, const std::string& password) {
         return "7z a -bd -bso0 -tzip -mem=AES256 -p" + password + " " + archive + " detail.json T1_origin T1_region";
     },
     {ZipError::WrongPassword}},
};

class ZipPeerTest : public ZipArchiveTest, public ::testing::WithParamInterface<Peer> {};

TEST_P(ZipPeerTest, ExtractsWithThePasswordAndRefusesAnyOther) {
    const stdfs::path archive = Inputs() / "package.zip";
    RunShell("cd " + Inputs().string() + " && " + GetParam().command(archive.string(), kPassword));
    const Bytes bytes = test::ReadFile(archive.string());

    std::string otherPassword = kPassword;
    otherPassword[0] = '0';
    Result<void, ZipFailure> wrong = ExtractTo(bytes, Level(), otherPassword);
    ASSERT_FALSE(wrong.Ok());
    EXPECT_TRUE(GetParam().wrongPasswordErrors.contains(wrong.Error().code)) << wrong.ErrorText();
    EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{}) << "nothing is left of a refused extraction";

    Result<void, ZipFailure> none = ExtractTo(bytes, Level(), "");
    EXPECT_EQ(CodeOf(none), ZipError::WrongPassword) << none.ErrorText();

    Bytes flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x01;  // inside T1_origin's encrypted bytes
    Result<void, ZipFailure> damaged = ExtractTo(flipped, Level(), kPassword);
    EXPECT_EQ(CodeOf(damaged), ZipError::Damaged) << damaged.ErrorText();
    EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});

    ExpectExtracted(ExtractTo(bytes, Level(), kPassword));
    // Again from the file, over the files of the first extraction.
    test::WriteFile((Level() / "detail.json").string(), Bytes{'x'});
    ExpectExtracted(ExtractTo(archive, Level(), kPassword));
    ExpectNothingOutside();
}

INSTANTIATE_TEST_SUITE_P(Peers, ZipPeerTest, ::testing::ValuesIn(kPeers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ZipArchiveTest, NamesThatLeaveTheDirectoryAreRefusedBeforeAnythingIsWritten) {
    struct Case {
        std::string name;
        std::string reason;
    };
    const std::vector<Case> cases = {
        {"../outside.txt", "steps out of the directory"},
        {"sub/../../outside.txt", "steps out of the directory"},
        {"..\\outside.txt", "steps out of the directory"},
        {"sub\\..\\..\\outside.txt", "steps out of the directory"},
        {"/tmp/absolute.txt", "is an absolute path"},
        {"\\absolute.txt", "is an absolute path"},
        {"C:/outside.txt", "names a drive"},
        {"c:outside.txt", "names a drive"},
        {"./", "names no file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const stdfs::path archive = temp.Path() / "inputs" / "slip.zip";
        // A harmless entry first: the check of every name comes before the first write.
        WriteRawArchive(archive, {{"detail.json", Bytes{'{', '}'}}, {c.name, Bytes{'x'}}}, true);
        Result<void, ZipFailure> result = ExtractTo(archive, Level(), kPassword);
        EXPECT_EQ(CodeOf(result), ZipError::UnsafeEntry) << result.ErrorText();
        EXPECT_NE(result.ErrorText().find(c.reason), std::string::npos) << result.ErrorText();
        EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});
        ExpectNothingOutside();
    }
}

TEST_F(ZipArchiveTest, AnEntryInsideASubdirectoryIsExtractedThere) {
    const stdfs::path archive = Inputs() / "nested.zip";
    WriteRawArchive(archive, {{"a/./b/file.txt", Bytes{'1'}}, {"a/c/", {}, S_IFDIR | 0755}});
    Result<void, ZipFailure> result = ExtractTo(archive, Level(), "");
    ASSERT_TRUE(result.Ok()) << result.ErrorText();
    EXPECT_EQ(test::ReadFile((Level() / "a/b/file.txt").string()), Bytes{'1'});
    EXPECT_TRUE(stdfs::is_directory(Level() / "a/c"));
}

TEST_F(ZipArchiveTest, LinksAreNeitherCreatedNorFollowed) {
    // Info-ZIP stores a link as a link with -y.
    stdfs::create_symlink("/etc/passwd", Inputs() / "link");
    const stdfs::path linked = Inputs() / "linked.zip";
    RunShell("cd " + Inputs().string() + " && zip -q -y -P " + kPassword + " " + linked.string() + " detail.json link");
    Result<void, ZipFailure> link = ExtractTo(linked, Level(), kPassword);
    EXPECT_EQ(CodeOf(link), ZipError::UnsafeEntry) << link.ErrorText();
    EXPECT_NE(link.ErrorText().find("\"link\" is a symbolic link"), std::string::npos) << link.ErrorText();
    EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});

    const stdfs::path special = Inputs() / "special.zip";
    WriteRawArchive(special, {{"fifo", Bytes{}, S_IFIFO | 0644}});
    EXPECT_EQ(CodeOf(ExtractTo(special, Level(), "")), ZipError::UnsafeEntry);

    // Links planted in the level directory: a directory link is not walked, a file link is replaced.
    const stdfs::path elsewhere = temp.Path() / "elsewhere";
    stdfs::create_directories(elsewhere);
    test::WriteFile((elsewhere / "kept.txt").string(), Bytes{'k'});
    stdfs::create_directory_symlink(elsewhere, Level() / "sub");
    stdfs::create_symlink(elsewhere / "kept.txt", Level() / "detail.json");
    const stdfs::path through = Inputs() / "through.zip";
    WriteRawArchive(through, {{"sub/planted.txt", Bytes{'p'}}});
    Result<void, ZipFailure> walked = ExtractTo(through, Level(), "");
    EXPECT_EQ(CodeOf(walked), ZipError::UnsafeEntry) << walked.ErrorText();
    EXPECT_EQ(FilesBelow(elsewhere), std::set<std::string>{"kept.txt"});

    const stdfs::path over = Inputs() / "over.zip";
    WriteRawArchive(over, {{"detail.json", Bytes{'n', 'e', 'w'}}});
    ASSERT_TRUE(ExtractTo(over, Level(), "").Ok());
    EXPECT_FALSE(stdfs::is_symlink(Level() / "detail.json"));
    EXPECT_EQ(test::ReadFile((Level() / "detail.json").string()), (Bytes{'n', 'e', 'w'}));
    EXPECT_EQ(test::ReadFile((elsewhere / "kept.txt").string()), Bytes{'k'}) << "the link's target is untouched";
}

TEST_F(ZipArchiveTest, CountsAndSizesAreCapped) {
    const Bytes zeros(std::size_t{52} << 20, 0);
    struct Case {
        const char* what;
        std::vector<RawEntry> entries;
        std::string reason;
    };
    std::vector<Case> cases;
    std::vector<RawEntry> many;
    for (int i = 0; i < 17; ++i) many.push_back({"file" + std::to_string(i), Bytes{'x'}});
    cases.push_back({"17 entries", many, "17 entries, more than 16"});
    cases.push_back({"one entry over 64 MiB", {{"big", Bytes((std::size_t{64} << 20) + 1, 0)}}, "more than 67108864"});
    std::vector<RawEntry> heavy;
    for (int i = 0; i < 5; ++i) heavy.push_back({"part" + std::to_string(i), zeros});
    cases.push_back({"five entries of 52 MiB", heavy, "more than 268435456 bytes"});

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const stdfs::path archive = Inputs() / "capped.zip";
        WriteRawArchive(archive, c.entries);
        Result<void, ZipFailure> result = ExtractTo(archive, Level(), "");
        EXPECT_EQ(CodeOf(result), ZipError::TooLarge) << result.ErrorText();
        EXPECT_NE(result.ErrorText().find(c.reason), std::string::npos) << result.ErrorText();
        EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});
    }

    std::vector<RawEntry> sixteen(many.begin(), many.begin() + 16);
    WriteRawArchive(Inputs() / "sixteen.zip", sixteen);
    EXPECT_TRUE(ExtractTo(Inputs() / "sixteen.zip", Level(), "").Ok()) << "16 entries are allowed";
}

TEST_F(ZipArchiveTest, DamageAndNonArchivesAreToldApart) {
    const stdfs::path archive = Inputs() / "package.zip";
    RunShell("cd " + Inputs().string() + " && zip -q -0 " + archive.string() + " detail.json T1_origin T1_region");
    const Bytes good = test::ReadFile(archive.string());

    Bytes flipped = good;
    flipped[flipped.size() / 2] ^= 0xff;  // inside T1_origin's stored bytes
    Result<void, ZipFailure> damaged = ExtractTo(flipped, Level(), "");
    EXPECT_EQ(CodeOf(damaged), ZipError::Damaged) << damaged.ErrorText();
    EXPECT_NE(damaged.ErrorText().find("\"T1_origin\" does not match its checksum"), std::string::npos)
        << damaged.ErrorText();

    Bytes truncated(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() * 2 / 5));
    EXPECT_EQ(CodeOf(ExtractTo(truncated, Level(), "")), ZipError::NotAnArchive);
    EXPECT_EQ(CodeOf(ExtractTo(Noise(5000, 9), Level(), "")), ZipError::NotAnArchive);
    EXPECT_EQ(CodeOf(ExtractTo(Bytes{}, Level(), "")), ZipError::NotAnArchive);
    EXPECT_EQ(CodeOf(ExtractTo(temp.Path() / "missing.zip", Level(), "")), ZipError::NotAnArchive);
    EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});
}

TEST_F(ZipArchiveTest, EntriesStagedOnSeveralThreadsCommitTogether) {
    const stdfs::path archive = Inputs() / "aes.zip";
    std::vector<RawEntry> entries;
    for (const auto& [name, bytes] : files) entries.push_back({name, bytes});
    WriteRawArchive(archive, entries, true);
    const Bytes bytes = test::ReadFile(archive.string());

    ZipExtraction extraction = ZipExtraction::Plan(bytes, Level(), kPassword);
    ASSERT_TRUE(extraction.Checked().Ok()) << extraction.Checked().ErrorText();
    ASSERT_EQ(extraction.EntryCount(), 3u);
    std::vector<std::thread> threads;
    std::vector<Result<void, ZipFailure>> staged(3);
    for (std::size_t i = 0; i < 3; ++i) threads.emplace_back([&, i] { staged[i] = extraction.StageEntry(i); });
    for (auto& thread : threads) thread.join();
    for (const auto& result : staged) EXPECT_TRUE(result.Ok()) << result.ErrorText();
    EXPECT_EQ(FilesBelow(Level()).size(), 3u) << "staged files are hidden until the commit";
    for (const auto& name : FilesBelow(Level())) EXPECT_TRUE(name.starts_with(".hp-unzip-")) << name;
    ExpectExtracted(extraction.Commit());

    // A plan dropped before its commit leaves nothing behind.
    stdfs::remove_all(Level());
    {
        ZipExtraction dropped = ZipExtraction::Plan(bytes, Level(), kPassword);
        ASSERT_TRUE(dropped.StageEntry(0).Ok());
    }
    EXPECT_EQ(FilesBelow(Level()), std::set<std::string>{});
}

// A caller may use an entry's bytes before the commit puts its file in place: they are the file's, and the
// target says which file that will be.
TEST_F(ZipArchiveTest, AnEntryStagedWithItsBytesAnswersWhatItsFileWillHold) {
    const stdfs::path archive = Inputs() / "kept.zip";
    WriteRawArchive(archive,
                    {{"T1_origin", files["T1_origin"]},
                     {"art/", {}, S_IFDIR | 0755},
                     {"art/./T1_region", files["T1_region"]},
                     {"detail.json", files["detail.json"]}},
                    true);
    const Bytes bytes = test::ReadFile(archive.string());

    ZipExtraction extraction = ZipExtraction::Plan(bytes, Level(), kPassword);
    ASSERT_TRUE(extraction.Checked().Ok()) << extraction.Checked().ErrorText();
    const std::vector<std::string> targets{"T1_origin", "", "art/T1_region", "detail.json"};
    ASSERT_EQ(extraction.EntryCount(), targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(extraction.EntryTarget(i), targets[i]) << "entry " << i;
        Result<Bytes, ZipFailure> kept = extraction.StageEntryKeepingBytes(i);
        ASSERT_TRUE(kept.Ok()) << kept.ErrorText();
        const std::string leaf = stdfs::path(targets[i]).filename().string();
        EXPECT_EQ(kept.Value(), targets[i].empty() ? Bytes{} : files[leaf]) << "entry " << i;
    }
    ASSERT_TRUE(extraction.Commit().Ok());
    EXPECT_EQ(test::ReadFile((Level() / "art" / "T1_region").string()), files["T1_region"]);

    ZipExtraction wrong = ZipExtraction::Plan(bytes, Level(), "not the password");
    ASSERT_TRUE(wrong.Checked().Ok());
    Result<Bytes, ZipFailure> refused = wrong.StageEntryKeepingBytes(0);
    ASSERT_FALSE(refused.Ok());
    EXPECT_EQ(refused.Error().code, ZipError::WrongPassword) << refused.ErrorText();
}

}  // namespace
}  // namespace hp::codec

// ZipArchive: extraction of password-protected zip archives (traditional PKWARE "ZipCrypto" and WinZip AES)
// into one directory with libzip, treating every archive as hostile. Every entry is checked before anything
// is written: names that are absolute, hold a ".." step or a drive letter are refused, symbolic links and
// other special files are refused, and the entry count and sizes are capped. Entries go to temporary files
// beside their targets and are renamed into place only once every entry has been read whole, so a failed
// extraction leaves the directory's files as they were; paths are walked without following links.
//
//   Result<void, codec::ZipFailure> extracted = codec::ExtractTo(packageBytes, levelDirectory, password);
//   if (!extracted) log(extracted.ErrorText());  // Error().code tells a wrong password from damage or a refusal
//
// Pure functions of their arguments and the file system; any thread. A ZipExtraction may stage different
// entries on different threads at once (each call reads through its own handle); Plan and Commit run alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/Result.h"

namespace hp::codec {

struct ZipLimits {
    std::size_t maxEntries = 16;
    std::uint64_t maxEntryBytes = std::uint64_t{64} << 20;   // uncompressed
    std::uint64_t maxTotalBytes = std::uint64_t{256} << 20;  // uncompressed, all entries together
};

enum class ZipError {
    NotAnArchive,   // not a zip archive, or one whose directory is broken
    WrongPassword,  // no password, or not the one the entries were protected with
    Damaged,        // an entry's data does not decompress, decrypt or match its checksum
    Unsupported,    // a compression or encryption method this libzip cannot read
    UnsafeEntry,    // a name that would leave the directory, a link or a special file
    TooLarge,       // over one of the ZipLimits
    WriteFailed,    // the directory or a file in it could not be written
};

using ZipFailure = CodedError<ZipError>;

// One extraction in three steps, so that a caller with a worker pool can stage the entries concurrently:
// Plan opens the archive and checks every entry, StageEntry reads one entry into a temporary file, Commit
// renames the staged files into place. Dropping the object removes whatever was staged and not committed.
class ZipExtraction {
public:
    // `archive` must stay alive and unchanged until the extraction is gone. The directory is created when
    // missing (with its parents).
    static ZipExtraction Plan(std::span<const std::uint8_t> archive, std::filesystem::path directory,
                              std::string password, ZipLimits limits = {});
    static ZipExtraction Plan(std::filesystem::path archivePath, std::filesystem::path directory, std::string password,
                              ZipLimits limits = {});

    ZipExtraction(ZipExtraction&&) noexcept;
    ZipExtraction& operator=(ZipExtraction&&) noexcept;
    ~ZipExtraction();

    // The verdict of the checks; staging and committing a refused plan do nothing and answer it again.
    const Result<void, ZipFailure>& Checked() const;
    std::size_t EntryCount() const;
    // Where entry `index` goes, relative to the directory, its steps joined by "/" ("art/a.webp"); empty for
    // a directory entry.
    std::string EntryTarget(std::size_t index) const;
    // Reads entry `index` whole into a temporary file in its target's directory (a directory entry only
    // creates the directory).
    Result<void, ZipFailure> StageEntry(std::size_t index);
    // StageEntry, answering the entry's bytes too, so that a caller can use them before Commit.
    Result<std::vector<std::uint8_t>, ZipFailure> StageEntryKeepingBytes(std::size_t index);
    // When every entry was staged: renames them into place in archive order, replacing files of the same
    // names; otherwise removes the staged files. Answers the first failure of the plan or of any stage.
    Result<void, ZipFailure> Commit();

private:
    struct State;
    explicit ZipExtraction(std::unique_ptr<State> state);
    Result<void, ZipFailure> StageOnce(std::size_t index, std::vector<std::uint8_t>* kept);
    std::unique_ptr<State> _state;
};

// Plan, every StageEntry in order, Commit.
Result<void, ZipFailure> ExtractTo(std::span<const std::uint8_t> archive, const std::filesystem::path& directory,
                                   const std::string& password, const ZipLimits& limits = {});
Result<void, ZipFailure> ExtractTo(const std::filesystem::path& archivePath, const std::filesystem::path& directory,
                                   const std::string& password, const ZipLimits& limits = {});

}  // namespace hp::codec

#include "platform/fs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace hp::fs {

namespace {

Error Describe(const std::string& what, const std::filesystem::path& path, int error) {
    return {what + " " + path.string() + ": " + std::strerror(error)};
}

// A fresh file beside `target`, opened for writing. O_EXCL with a random name instead of mkstemp so that
// the file gets the usual permissions (0666 less the umask), as a plain write would.
int CreateTemporary(const std::filesystem::path& target, std::filesystem::path& temporary) {
    static thread_local std::mt19937_64 random{std::random_device{}()};
    const std::string base = target.string() + ".tmp-";
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = base + std::to_string(random() % 1'000'000'000'000ULL);
        int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

bool WriteAll(int fd, std::span<const std::uint8_t> data) {
    while (!data.empty()) {
        ssize_t written = ::write(fd, data.data(), data.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data = data.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

int SyncRetrying(int fd) {
    int result;
    do result = ::fsync(fd);
    while (result != 0 && errno == EINTR);
    return result;
}

// Writes the data to a fresh temporary file beside `path` and makes it durable; on failure nothing is left.
Result<void> WriteTemporary(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                            std::filesystem::path& temporary) {
    int fd = CreateTemporary(path, temporary);
    if (fd < 0) return Describe("cannot create a temporary file for", path, errno);

    auto abandon = [&](const char* what, int error) -> Result<void> {
        ::unlink(temporary.c_str());
        return Describe(what, temporary, error);
    };
    if (!WriteAll(fd, data)) {
        int error = errno;
        ::close(fd);
        return abandon("cannot write", error);
    }
    if (SyncRetrying(fd) != 0) {
        int error = errno;
        ::close(fd);
        return abandon("cannot sync", error);
    }
    if (::close(fd) != 0) return abandon("cannot close", errno);
    return {};
}

Result<void> MoveIntoPlace(const std::filesystem::path& temporary, const std::filesystem::path& path) {
    if (::rename(temporary.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(temporary.c_str());
        return Describe("cannot rename into place", temporary, error);
    }
    auto directory = path.parent_path();
    return SyncDirectory(directory.empty() ? std::filesystem::path(".") : directory);
}

}  // namespace

Result<void> SyncDirectory(const std::filesystem::path& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return Describe("cannot open the directory", directory, errno);
    // Some file systems cannot sync a directory at all (EINVAL); the rename is then as durable as they allow.
    bool failed = SyncRetrying(fd) != 0 && errno != EINVAL;
    int error = errno;
    ::close(fd);
    if (failed) return Describe("cannot sync the directory", directory, error);
    return {};
}

Result<void> SyncFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Describe("cannot open", path, errno);
    bool failed = SyncRetrying(fd) != 0;
    int error = errno;
    ::close(fd);
    if (failed) return Describe("cannot sync", path, error);
    return {};
}

Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data) {
    std::filesystem::path temporary;
    HP_TRY(WriteTemporary(path, data, temporary));
    return MoveIntoPlace(temporary, path);
}

Result<void, CodedError<KeepingPreviousFailure>> WriteFileKeepingPrevious(const std::filesystem::path& path,
                                                                          const std::filesystem::path& previous,
                                                                          std::span<const std::uint8_t> data) {
    auto notWritten = [](Error error) {
        return CodedError<KeepingPreviousFailure>{KeepingPreviousFailure::NotWritten, std::move(error.message)};
    };
    std::filesystem::path temporary;
    if (auto written = WriteTemporary(path, data, temporary); !written) return notWritten(std::move(written).Error());
    // A save matters more than its backup: when the old content cannot be kept, it is replaced all the same.
    std::string notKept;
    if (::rename(path.c_str(), previous.c_str()) != 0 && errno != ENOENT)
        notKept = "cannot keep " + path.string() + " as " + previous.string() + " (" + std::strerror(errno) +
                  "); replaced it without a copy";
    if (auto moved = MoveIntoPlace(temporary, path); !moved) return notWritten(std::move(moved).Error());
    if (!notKept.empty()) return CodedError<KeepingPreviousFailure>{KeepingPreviousFailure::PreviousNotKept, notKept};
    return {};
}

Result<std::optional<Bytes>> ReadWholeFile(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return std::optional<Bytes>();
        return Describe("cannot open", path, errno);
    }
    Bytes bytes;
    struct stat info {};
    if (::fstat(fd, &info) == 0 && info.st_size > 0) bytes.reserve(static_cast<std::size_t>(info.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            int code = errno;
            ::close(fd);
            return Describe("cannot read", path, code);
        }
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
    ::close(fd);
    return std::optional<Bytes>(std::move(bytes));
}

}  // namespace hp::fs

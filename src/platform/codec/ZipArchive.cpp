#include "platform/codec/ZipArchive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <atomic>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>
#include <variant>
#include <vector>

#include "platform/Assert.h"
#include "platform/codec/detail/WinZipAes.h"

namespace hp::codec {

namespace {

constexpr std::size_t kChunkBytes = 256 * 1024;

std::string LibzipText(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

std::string SystemText(int code) { return std::generic_category().message(code); }

// Where an entry goes, relative to the extraction directory; an empty leaf is a directory entry.
struct EntryPath {
    std::vector<std::string> directories;
    std::string leaf;
};

// The entry's path, or the reason its name is refused. Both separators count, as archives made on Windows
// use backslashes.
std::variant<EntryPath, std::string> SplitEntryName(std::string_view name, bool isDirectory) {
    if (name.empty()) return std::string("has an empty name");
    if (name.front() == '/' || name.front() == '\\') return std::string("is an absolute path");
    if (name.size() >= 2 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':')
        return std::string("names a drive");
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= name.size()) {
        std::size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (part == "..") return std::string("steps out of the directory with \"..\"");
        if (!part.empty() && part != ".") parts.emplace_back(part);
        start = end + 1;
    }
    if (parts.empty()) return std::string("names no file");
    EntryPath path;
    if (!isDirectory) {
        path.leaf = std::move(parts.back());
        parts.pop_back();
    }
    path.directories = std::move(parts);
    return path;
}

class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : _fd(fd) {}
    Descriptor(Descriptor&& other) noexcept : _fd(std::exchange(other._fd, -1)) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Reset();
            _fd = std::exchange(other._fd, -1);
        }
        return *this;
    }
    ~Descriptor() { Reset(); }
    int Get() const { return _fd; }
    bool Valid() const { return _fd >= 0; }
    void Reset() {
        if (_fd >= 0) ::close(std::exchange(_fd, -1));
    }
    // Closes now and answers whether the last writes reached the file.
    bool Close() { return _fd < 0 || ::close(std::exchange(_fd, -1)) == 0; }

private:
    int _fd = -1;
};

struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchiveHandle = std::unique_ptr<zip_t, ArchiveCloser>;

struct FileCloser {
    void operator()(zip_file_t* file) const { zip_fclose(file); }
};

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

std::atomic<std::uint64_t> gTemporaryCounter{0};

std::string TemporaryName(std::size_t index) {
    return ".hp-unzip-" + std::to_string(::getpid()) + "-" + std::to_string(index) + "-" +
           std::to_string(gTemporaryCounter.fetch_add(1));
}

}  // namespace

struct ZipExtraction::State {
    struct Entry {
        zip_uint64_t index = 0;
        std::string name;
        EntryPath path;
        std::uint64_t size = 0;
        bool encrypted = false;
        zip_uint16_t encryptionMethod = ZIP_EM_NONE;
        bool checksumZero = false;  // stored as 0, as AE-2 entries are
        // Filled by StageEntry.
        std::optional<Result<void, ZipFailure>> staged;
        Descriptor parent;
        std::string temporary;  // empty for a directory entry, and once renamed or removed
    };

    std::variant<std::span<const std::uint8_t>, std::filesystem::path> source;
    std::filesystem::path directory;
    std::string password;
    Result<void, ZipFailure> checked;
    std::vector<Entry> entries;

    ~State() {
        for (Entry& entry : entries)
            if (!entry.temporary.empty()) ::unlinkat(entry.parent.Get(), entry.temporary.c_str(), 0);
    }

    // A handle of its own on the archive, for one thread; null with `code` set when it cannot be opened.
    ArchiveHandle Open(int flags, int& code) const {
        if (const auto* path = std::get_if<std::filesystem::path>(&source))
            return ArchiveHandle(zip_open(path->c_str(), flags, &code));
        const auto bytes = std::get<std::span<const std::uint8_t>>(source);
        zip_error_t error;
        zip_error_init(&error);
        zip_source_t* buffer = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
        zip_t* archive = buffer ? zip_open_from_source(buffer, flags, &error) : nullptr;
        if (archive == nullptr) {
            code = zip_error_code_zip(&error);
            if (buffer != nullptr) zip_source_free(buffer);
        }
        zip_error_fini(&error);
        return ArchiveHandle(archive);
    }

    Result<void, ZipFailure> CheckEntries(zip_t* archive, const ZipLimits& limits) {
        const zip_int64_t count = zip_get_num_entries(archive, 0);
        if (count < 0) return ZipFailure{ZipError::NotAnArchive, "cannot count the archive's entries"};
        if (static_cast<std::uint64_t>(count) > limits.maxEntries)
            return ZipFailure{ZipError::TooLarge, "the archive has " + std::to_string(count) + " entries, more than " +
                                                      std::to_string(limits.maxEntries)};
        std::uint64_t total = 0;
        for (zip_int64_t i = 0; i < count; ++i) {
            Entry entry;
            entry.index = static_cast<zip_uint64_t>(i);
            zip_stat_t stat;
            zip_stat_init(&stat);
            if (zip_stat_index(archive, entry.index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME) ||
                !(stat.valid & ZIP_STAT_SIZE))
                return ZipFailure{ZipError::NotAnArchive,
                                  "cannot read entry " + std::to_string(i) + ": " + zip_strerror(archive)};
            entry.name = stat.name;
            const std::string quoted = "entry \"" + entry.name + "\"";

            bool isDirectory = entry.name.ends_with('/') || entry.name.ends_with('\\');
            zip_uint8_t system = 0;
            zip_uint32_t attributes = 0;
            if (zip_file_get_external_attributes(archive, entry.index, 0, &system, &attributes) == 0 &&
                system == ZIP_OPSYS_UNIX) {
                const auto type = (attributes >> 16) & S_IFMT;
                if (type == S_IFLNK) return ZipFailure{ZipError::UnsafeEntry, quoted + " is a symbolic link"};
                if (type == S_IFDIR) isDirectory = true;
                if (type != 0 && type != S_IFREG && type != S_IFDIR)
                    return ZipFailure{ZipError::UnsafeEntry, quoted + " is not a regular file"};
            }
            auto path = SplitEntryName(entry.name, isDirectory);
            if (auto* refusal = std::get_if<std::string>(&path))
                return ZipFailure{ZipError::UnsafeEntry, quoted + " " + *refusal};
            entry.path = std::get<EntryPath>(std::move(path));

            entry.size = stat.size;
            entry.checksumZero = (stat.valid & ZIP_STAT_CRC) && stat.crc == 0;
            if (entry.size > limits.maxEntryBytes)
                return ZipFailure{ZipError::TooLarge, quoted + " holds " + std::to_string(entry.size) +
                                                          " bytes, more than " + std::to_string(limits.maxEntryBytes)};
            total += entry.size;
            if (total > limits.maxTotalBytes)
                return ZipFailure{ZipError::TooLarge,
                                  "the archive holds more than " + std::to_string(limits.maxTotalBytes) + " bytes"};
            if ((stat.valid & ZIP_STAT_COMP_METHOD) && !zip_compression_method_supported(stat.comp_method, 0))
                return ZipFailure{ZipError::Unsupported,
                                  quoted + " uses compression method " + std::to_string(stat.comp_method)};
            if (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) {
                entry.encryptionMethod = stat.encryption_method;
                entry.encrypted = stat.encryption_method != ZIP_EM_NONE;
                if (entry.encrypted && !zip_encryption_method_supported(stat.encryption_method, 0))
                    return ZipFailure{ZipError::Unsupported,
                                      quoted + " uses encryption method " + std::to_string(stat.encryption_method)};
            }
            entries.push_back(std::move(entry));
        }
        return {};
    }

    void Check(const ZipLimits& limits) {
        std::error_code error;
        std::filesystem::create_directories(directory, error);
        if (error) {
            checked = ZipFailure{ZipError::WriteFailed, "cannot create " + directory.string() + ": " + error.message()};
            return;
        }
        int code = 0;
        ArchiveHandle archive = Open(ZIP_RDONLY | ZIP_CHECKCONS, code);
        if (!archive) {
            checked = ZipFailure{ZipError::NotAnArchive, "not a readable zip archive: " + LibzipText(code)};
            return;
        }
        checked = CheckEntries(archive.get(), limits);
        if (!checked.Ok()) entries.clear();
    }

    // Walks (and creates) the entry's directories below the extraction directory without following links,
    // so that a link planted there cannot lead the entry elsewhere.
    Result<void, ZipFailure> OpenDirectories(const Entry& entry, Descriptor& into) const {
        Descriptor current(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        if (!current.Valid())
            return ZipFailure{ZipError::WriteFailed, "cannot open " + directory.string() + ": " + SystemText(errno)};
        for (const std::string& part : entry.path.directories) {
            if (::mkdirat(current.Get(), part.c_str(), 0755) != 0 && errno != EEXIST)
                return ZipFailure{ZipError::WriteFailed,
                                  "cannot create the directory of entry \"" + entry.name + "\": " + SystemText(errno)};
            Descriptor next(::openat(current.Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
            if (!next.Valid()) {
                const int error = errno;
                if (error == ELOOP || error == ENOTDIR)
                    return ZipFailure{ZipError::UnsafeEntry, "entry \"" + entry.name +
                                                                 "\" leads through something that is not "
                                                                 "a directory"};
                return ZipFailure{ZipError::WriteFailed,
                                  "cannot open the directory of entry \"" + entry.name + "\": " + SystemText(error)};
            }
            current = std::move(next);
        }
        into = std::move(current);
        return {};
    }

    Result<void, ZipFailure> ReadFailure(const Entry& entry, int code) const {
        const std::string quoted = "entry \"" + entry.name + "\"";
        switch (code) {
            case ZIP_ER_NOPASSWD:
                return ZipFailure{ZipError::WrongPassword, quoted + " is protected and no password was given"};
            case ZIP_ER_WRONGPASSWD: return ZipFailure{ZipError::WrongPassword, "wrong password for " + quoted};
            case ZIP_ER_CRC:
                // A wrong password passes the one-byte check of ZipCrypto once in 256 tries and then fails here.
                return ZipFailure{
                    ZipError::Damaged,
                    quoted + " does not match its checksum" +
                        std::string(entry.encrypted ? ": damaged, or the password is wrong" : ": damaged")};
            case ZIP_ER_COMPNOTSUPP:
            case ZIP_ER_ENCRNOTSUPP: return ZipFailure{ZipError::Unsupported, quoted + ": " + LibzipText(code)};
            default: return ZipFailure{ZipError::Damaged, quoted + " is damaged: " + LibzipText(code)};
        }
    }

    static bool IsWinZipAes(const Entry& entry) {
        return entry.encryptionMethod == ZIP_EM_AES_128 || entry.encryptionMethod == ZIP_EM_AES_192 ||
               entry.encryptionMethod == ZIP_EM_AES_256;
    }

    // libzip 1.7 holds an AE-2 entry's zero checksum against its data once the data has been read; the
    // entry's authentication code decides instead, as the format intends.
    Result<void, ZipFailure> TrustAuthentication(zip_t* archive, const Entry& entry) const {
        switch (detail::CheckWinZipAes(archive, entry.index, entry.encryptionMethod, password)) {
            case detail::AesCheck::Authentic: return {};
            case detail::AesCheck::WrongPassword: return ReadFailure(entry, ZIP_ER_WRONGPASSWD);
            case detail::AesCheck::Forged:
            case detail::AesCheck::Unreadable: break;
        }
        return ZipFailure{ZipError::Damaged,
                          "entry \"" + entry.name + "\" fails its authentication: damaged, or the password is wrong"};
    }

    // Copies the entry into `target`, and into `kept` as well when there is one.
    Result<void, ZipFailure> CopyEntry(zip_t* archive, Entry& entry, int target,
                                       std::vector<std::uint8_t>* kept) const {
        std::unique_ptr<zip_file_t, FileCloser> file(zip_fopen_index(archive, entry.index, 0));
        if (!file) return ReadFailure(entry, zip_error_code_zip(zip_get_error(archive)));
        if (kept != nullptr) kept->reserve(static_cast<std::size_t>(entry.size));
        std::vector<std::uint8_t> chunk(kChunkBytes);
        std::uint64_t copied = 0;
        for (;;) {
            const zip_int64_t read = zip_fread(file.get(), chunk.data(), chunk.size());
            if (read < 0) {
                const int code = zip_error_code_zip(zip_file_get_error(file.get()));
                if (code == ZIP_ER_CRC && copied == entry.size && IsWinZipAes(entry) && entry.checksumZero)
                    return TrustAuthentication(archive, entry);
                return ReadFailure(entry, code);
            }
            if (read == 0) break;
            copied += static_cast<std::uint64_t>(read);
            // The reader stops at the declared size; this guards the caps should it ever run on.
            if (copied > entry.size)
                return ZipFailure{ZipError::Damaged, "entry \"" + entry.name + "\" is longer than declared"};
            if (!WriteAll(target, chunk.data(), static_cast<std::size_t>(read)))
                return ZipFailure{ZipError::WriteFailed,
                                  "cannot write entry \"" + entry.name + "\": " + SystemText(errno)};
            if (kept != nullptr) kept->insert(kept->end(), chunk.data(), chunk.data() + read);
        }
        if (copied != entry.size) return ZipFailure{ZipError::Damaged, "entry \"" + entry.name + "\" ends early"};
        return {};
    }

    Result<void, ZipFailure> Stage(Entry& entry, std::vector<std::uint8_t>* kept) const {
        int code = 0;
        ArchiveHandle archive = Open(ZIP_RDONLY, code);
        if (!archive) return ZipFailure{ZipError::NotAnArchive, "cannot reopen the archive: " + LibzipText(code)};
        if (!password.empty()) zip_set_default_password(archive.get(), password.c_str());

        Descriptor parent;
        if (Result<void, ZipFailure> opened = OpenDirectories(entry, parent); !opened.Ok()) return opened;
        if (entry.path.leaf.empty()) return {};

        const std::string temporary = TemporaryName(entry.index);
        Descriptor target(
            ::openat(parent.Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
        if (!target.Valid())
            return ZipFailure{ZipError::WriteFailed,
                              "cannot create a file for entry \"" + entry.name + "\": " + SystemText(errno)};
        Result<void, ZipFailure> copied = CopyEntry(archive.get(), entry, target.Get(), kept);
        if (!target.Close() && copied.Ok())
            copied =
                ZipFailure{ZipError::WriteFailed, "cannot write entry \"" + entry.name + "\": " + SystemText(errno)};
        if (!copied.Ok()) {
            ::unlinkat(parent.Get(), temporary.c_str(), 0);
            return copied;
        }
        entry.parent = std::move(parent);
        entry.temporary = temporary;
        return {};
    }
};

ZipExtraction::ZipExtraction(std::unique_ptr<State> state) : _state(std::move(state)) {}
ZipExtraction::ZipExtraction(ZipExtraction&&) noexcept = default;
ZipExtraction& ZipExtraction::operator=(ZipExtraction&&) noexcept = default;
ZipExtraction::~ZipExtraction() = default;

ZipExtraction ZipExtraction::Plan(std::span<const std::uint8_t> archive, std::filesystem::path directory,
                                  std::string password, ZipLimits limits) {
    auto state = std::make_unique<State>();
    state->source = archive;
    if (archive.empty()) {
        // libzip takes an empty buffer for an archive without entries.
        state->checked = ZipFailure{ZipError::NotAnArchive, "not a zip archive: no bytes"};
        return ZipExtraction(std::move(state));
    }
    state->directory = std::move(directory);
    state->password = std::move(password);
    state->Check(limits);
    return ZipExtraction(std::move(state));
}

ZipExtraction ZipExtraction::Plan(std::filesystem::path archivePath, std::filesystem::path directory,
                                  std::string password, ZipLimits limits) {
    auto state = std::make_unique<State>();
    state->source = std::move(archivePath);
    state->directory = std::move(directory);
    state->password = std::move(password);
    state->Check(limits);
    return ZipExtraction(std::move(state));
}

const Result<void, ZipFailure>& ZipExtraction::Checked() const { return _state->checked; }

std::size_t ZipExtraction::EntryCount() const { return _state->entries.size(); }

std::string ZipExtraction::EntryTarget(std::size_t index) const {
    HP_ASSERT(index < _state->entries.size(), "EntryTarget index out of range; ask for 0 .. EntryCount() - 1");
    const EntryPath& path = _state->entries[index].path;
    if (path.leaf.empty()) return {};
    std::string target;
    for (const std::string& directory : path.directories) target += directory + "/";
    return target + path.leaf;
}

Result<void, ZipFailure> ZipExtraction::StageOnce(std::size_t index, std::vector<std::uint8_t>* kept) {
    if (!_state->checked.Ok()) return _state->checked;
    HP_ASSERT(index < _state->entries.size(), "StageEntry index out of range; stage 0 .. EntryCount() - 1");
    State::Entry& entry = _state->entries[index];
    HP_ASSERT(!entry.staged.has_value(), "an entry is staged once; call StageEntry once per index");
    entry.staged = _state->Stage(entry, kept);
    return *entry.staged;
}

Result<void, ZipFailure> ZipExtraction::StageEntry(std::size_t index) { return StageOnce(index, nullptr); }

Result<std::vector<std::uint8_t>, ZipFailure> ZipExtraction::StageEntryKeepingBytes(std::size_t index) {
    std::vector<std::uint8_t> kept;
    if (Result<void, ZipFailure> staged = StageOnce(index, &kept); !staged.Ok()) return std::move(staged).Error();
    return kept;
}

Result<void, ZipFailure> ZipExtraction::Commit() {
    if (!_state->checked.Ok()) return _state->checked;
    // The destructor removes whatever the other entries staged when one failed.
    for (const State::Entry& entry : _state->entries)
        if (entry.staged && !entry.staged->Ok()) return *entry.staged;
    for (const State::Entry& entry : _state->entries)
        HP_ASSERT(entry.staged.has_value(), "Commit needs every entry staged first; call StageEntry for each");
    for (State::Entry& entry : _state->entries) {
        if (entry.temporary.empty()) continue;
        if (::renameat(entry.parent.Get(), entry.temporary.c_str(), entry.parent.Get(), entry.path.leaf.c_str()) != 0)
            return ZipFailure{ZipError::WriteFailed,
                              "cannot put entry \"" + entry.name + "\" in place: " + SystemText(errno)};
        entry.temporary.clear();
    }
    return {};
}

namespace {

Result<void, ZipFailure> StageAndCommit(ZipExtraction extraction) {
    for (std::size_t i = 0; i < extraction.EntryCount(); ++i)
        if (Result<void, ZipFailure> staged = extraction.StageEntry(i); !staged.Ok()) return staged;
    return extraction.Commit();
}

}  // namespace

Result<void, ZipFailure> ExtractTo(std::span<const std::uint8_t> archive, const std::filesystem::path& directory,
                                   const std::string& password, const ZipLimits& limits) {
    return StageAndCommit(ZipExtraction::Plan(archive, directory, password, limits));
}

Result<void, ZipFailure> ExtractTo(const std::filesystem::path& archivePath, const std::filesystem::path& directory,
                                   const std::string& password, const ZipLimits& limits) {
    return StageAndCommit(ZipExtraction::Plan(archivePath, directory, password, limits));
}

}  // namespace hp::codec

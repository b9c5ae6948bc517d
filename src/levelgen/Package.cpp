/*
 * Packs named byte buffers into a password-protected zip, reads such a zip back into a map from
 * name to bytes, and writes plain files by the same replace-at-the-end scheme. Both writers build
 * their output under a temporary name in the target's directory, and RenameInto puts it in place
 * as the last step. Reading goes entry by entry: the metadata is checked first, then the data is
 * read to its end, and the first failure gives up the whole result. Libzip's message texts belong
 * to the object that failed, so they are copied into strings before that object is closed.
 */
#include "levelgen/Package.h"

#include <zip.h>

#include <fstream>
#include <memory>

#include <unistd.h>

namespace hp::levelgen {

namespace {

std::string ZipError(zip_t* archive) { return zip_strerror(archive); }

// For a failed zip_open, which yields no archive to ask for a message. The text belongs to
// `error`, so it is copied before zip_error_fini releases it.
std::string ZipErrorCode(int code) {
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    std::string text = zip_error_strerror(&error);
    zip_error_fini(&error);
    return text;
}

// Staying in the target's directory keeps both names on one file system, where a rename needs no
// copying. The process id keeps two processes apart: "out/a.zip" in process 42 gives
// "out/.a.zip.partial-42".
std::filesystem::path TemporaryBeside(const std::filesystem::path& path) {
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about "." + std::string.
    std::string name = ".";
    name += path.filename().string();
    name += ".partial-";
    name += std::to_string(getpid());
    return path.parent_path() / name;
}

// The error_code overload does not throw, so a failed clean-up cannot replace the error the caller
// is about to report. A file that does not exist is no error either.
void RemoveQuietly(const std::filesystem::path& path) {
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
}

// An existing `to` is replaced in one step. If that fails, `from` is deleted, so callers need no
// clean-up of their own after this call.
Result<void> RenameInto(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code error;
    std::filesystem::rename(from, to, error);
    if (!error) return {};
    RemoveQuietly(from);
    return Error{"cannot write " + to.string() + ": " + error.message()};
}

// Discarding frees the archive without writing its changes, so an early return in WritePackage
// leaves no file behind.
struct ArchiveCloser {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};

}  // namespace

Result<void> WritePackage(const std::filesystem::path& path, const std::vector<PackageEntry>& entries,
                          const std::string& password, Encryption encryption) {
    const zip_uint16_t method = encryption == Encryption::WinZipAes ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
    // The 1 asks about encrypting rather than decrypting. Support depends on how libzip was built,
    // so it is checked before any work starts.
    if (!zip_encryption_method_supported(method, 1)) return Error{"this libzip cannot write the chosen encryption"};
    const std::filesystem::path temporary = TemporaryBeside(path);
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(temporary.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code));
    if (!archive) return Error{"cannot create " + temporary.string() + ": " + ZipErrorCode(code)};

    for (const PackageEntry& entry : entries) {
        // libzip reads the buffers only when the archive is closed below; `entries` outlives that.
        zip_source_t* source = zip_source_buffer(archive.get(), entry.bytes.data(), entry.bytes.size(), 0);
        if (source == nullptr) return Error{"cannot add " + entry.name + ": " + ZipError(archive.get())};
        // Without an overwrite flag, a second entry of the same name is refused. On success the
        // archive takes over `source`; only after a failure must it be freed here.
        zip_int64_t index = zip_file_add(archive.get(), entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0) {
            zip_source_free(source);
            return Error{"cannot add " + entry.name + ": " + ZipError(archive.get())};
        }
        auto at = static_cast<zip_uint64_t>(index);
        if (zip_set_file_compression(archive.get(), at, entry.compress ? ZIP_CM_DEFLATE : ZIP_CM_STORE, 0) != 0 ||
            zip_file_set_encryption(archive.get(), at, method, password.c_str()) != 0)
            return Error{"cannot protect " + entry.name + ": " + ZipError(archive.get())};
    }
    // Compression, encryption and writing all happen in this call. On failure the archive stays
    // open, so its message can still be read and the unique_ptr then discards it.
    if (zip_close(archive.get()) != 0) {
        Result<void> failure = Error{"cannot write " + path.string() + ": " + ZipError(archive.get())};
        RemoveQuietly(temporary);
        return failure;
    }
    archive.release();  // zip_close freed it
    return RenameInto(temporary, path);
}

Result<PackageContents> ReadPackage(const std::filesystem::path& path, const std::string& password,
                                    std::uint64_t maxEntryBytes) {
    int code = 0;
    std::unique_ptr<zip_t, ArchiveCloser> archive(zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code));
    if (!archive) return Error{"cannot open " + path.string() + ": " + ZipErrorCode(code)};
    zip_set_default_password(archive.get(), password.c_str());

    PackageContents contents;
    zip_int64_t count = zip_get_num_entries(archive.get(), 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        zip_stat_init(&stat);
        auto index = static_cast<zip_uint64_t>(i);
        if (zip_stat_index(archive.get(), index, 0, &stat) != 0)
            return Error{"cannot read entry " + std::to_string(i) + ": " + ZipError(archive.get())};
        std::string name = stat.name;
        // The valid bit says whether libzip filled in the field at all; an unknown encryption
        // method is refused just like none.
        if (!(stat.valid & ZIP_STAT_ENCRYPTION_METHOD) || stat.encryption_method == ZIP_EM_NONE)
            return Error{"entry " + name + " is not protected with a password"};
        // Checked before the buffer is allocated, so the size an entry declares cannot demand more
        // memory than the limit. The limit is inclusive and applies to each entry, not to their
        // sum.
        if (!(stat.valid & ZIP_STAT_SIZE) || stat.size > maxEntryBytes)
            return Error{"entry " + name + " is larger than " + std::to_string(maxEntryBytes) + " bytes"};
        // This is where a wrong password is usually noticed. ZipCrypto's check is short enough for
        // some wrong passwords to pass, and those are caught by the checksum after reading.
        zip_file_t* file = zip_fopen_index(archive.get(), index, 0);
        if (file == nullptr) return Error{"cannot open entry " + name + ": " + ZipError(archive.get())};
        std::vector<std::uint8_t> bytes(stat.size);
        // An empty entry passes too, since reading 0 bytes returns 0.
        bool whole = zip_fread(file, bytes.data(), bytes.size()) == static_cast<zip_int64_t>(bytes.size());
        // Reading on to the end is what makes libzip compare the entry's checksum.
        std::uint8_t beyond = 0;
        // Exactly 0 means a proper end. A 1 would mean more data than the declared size, and a
        // negative value a read or checksum error.
        whole = whole && zip_fread(file, &beyond, 1) == 0;
        std::string error = whole ? "" : zip_file_strerror(file);
        zip_fclose(file);
        if (!whole) return Error{"entry " + name + " is damaged: " + error};
        // If two entries share a name, emplace keeps the first.
        contents.emplace(std::move(name), std::move(bytes));
    }
    return contents;
}

Result<void> WriteFileWhole(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
    const std::filesystem::path temporary = TemporaryBeside(path);
    {
        // A failed open or write leaves the stream in a failed state, so the single test after
        // close covers opening, writing and flushing. The close must come before the test, because
        // buffered bytes may reach the disk only then.
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        file.close();
        if (!file) {
            RemoveQuietly(temporary);
            return Error{"cannot write " + path.string()};
        }
    }
    return RenameInto(temporary, path);
}

}  // namespace hp::levelgen

#include "level/MadeLevelFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <system_error>

#include "level/MadeLevel.h"
#include "platform/codec/ZipArchive.h"

namespace hp::level {

namespace {

namespace stdfs = std::filesystem;
using levelgen::PictureError;
using levelgen::PictureProblem;

// A rename only publishes what is on disk: without the syncs a power cut could leave a directory of empty files.
bool Sync(const stdfs::path& path) {
    const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0) return false;
    const bool synced = ::fsync(descriptor) == 0;
    ::close(descriptor);
    return synced;
}

bool SyncTree(const stdfs::path& directory) {
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(directory, error))
        if (!Sync(entry.path())) return false;
    return !error && Sync(directory);
}

stdfs::path WorkDirectory(const MadeLevelPlace& place) { return stdfs::path(MakeTempPath(place.rootPath)) / place.uuid; }
stdfs::path LevelDirectory(const MadeLevelPlace& place) { return stdfs::path(place.cachePath) / place.uuid; }

Result<void, PictureError> Publish(const levelgen::Picture& picture, levelgen::Detail detail,
                                   const MadeLevelPlace& place, const std::string& password,
                                   const levelgen::GenerationControl& control, const stdfs::path& work) {
    HP_TRY(levelgen::MadeLevel made,
           levelgen::MakePictureLevel(picture, detail, place.uuid, work / "made", password, control));
    const stdfs::path level = work / "level";
    if (auto extracted = codec::ExtractTo(made.package, level, password); !extracted)
        return PictureError{PictureProblem::WriteFailed, "the made package does not open: " + extracted.ErrorText()};
    std::error_code error;
    stdfs::rename(made.thumbnail, level / (place.uuid + "_thumb"), error);
    if (error) return PictureError{PictureProblem::WriteFailed, "the thumbnail cannot be placed: " + error.message()};
    if (!SyncTree(level)) return PictureError{PictureProblem::WriteFailed, "the made level cannot be synced"};
    if (control.stop.stop_requested()) return PictureError{PictureProblem::Cancelled, "cancelled"};

    const stdfs::path target = LevelDirectory(place);
    stdfs::create_directories(place.cachePath, error);
    if (stdfs::exists(target, error))
        return PictureError{PictureProblem::WriteFailed, "a level directory " + target.string() + " exists"};
    stdfs::rename(level, target, error);
    if (error) return PictureError{PictureProblem::WriteFailed, "the made level cannot be moved in: " + error.message()};
    Sync(place.cachePath);
    return {};
}

}  // namespace

Result<void, PictureError> BuildMadeLevel(const levelgen::Picture& picture, levelgen::Detail detail,
                                          const MadeLevelPlace& place, const std::string& password,
                                          const levelgen::GenerationControl& control) {
    const stdfs::path work = WorkDirectory(place);
    std::error_code ignored;
    stdfs::remove_all(work, ignored);
    Result<void, PictureError> published = PictureError{PictureProblem::WriteFailed, "not made"};
    try {
        published = Publish(picture, detail, place, password, control, work);
    } catch (const std::exception& error) {
        published = PictureError{PictureProblem::WriteFailed, error.what()};
    }
    stdfs::remove_all(work, ignored);
    return published;
}

bool RemoveMadeLevelFiles(const MadeLevelPlace& place) {
    const stdfs::path level = LevelDirectory(place);
    std::error_code error;
    if (!stdfs::exists(level, error)) return !error;
    const stdfs::path trash = stdfs::path(MakeTempPath(place.rootPath)) / (place.uuid + ".removed");
    stdfs::create_directories(trash.parent_path(), error);
    stdfs::remove_all(trash, error);
    stdfs::rename(level, trash, error);
    if (error) return false;
    Sync(place.cachePath);
    stdfs::remove_all(trash, error);
    return true;
}

void SweepMakeTemp(const std::string& rootPath) {
    std::error_code ignored;
    stdfs::remove_all(MakeTempPath(rootPath), ignored);
}

}  // namespace hp::level

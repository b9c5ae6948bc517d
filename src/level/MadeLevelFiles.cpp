#include "level/MadeLevelFiles.h"

#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "level/LevelPackagePaths.h"
#include "level/MadeLevel.h"
#include "platform/fs/AtomicFile.h"
#include "platform/codec/ZipArchive.h"

namespace hp::level {

namespace {

namespace stdfs = std::filesystem;
using levelgen::PictureError;
using levelgen::PictureProblem;

// A rename only publishes what is on disk: without the syncs a power cut could leave a directory of empty files.
bool SyncTree(const stdfs::path& directory) {
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(directory, error))
        if (!fs::SyncFile(entry.path()).Ok()) return false;
    return !error && fs::SyncDirectory(directory).Ok();
}

stdfs::path WorkDirectory(const MadeLevelPlace& place) { return stdfs::path(MakeTempPath(place.rootPath)) / place.uuid; }
stdfs::path LevelDirectory(const MadeLevelPlace& place) { return stdfs::path(place.cachePath) / place.uuid; }

constexpr std::string_view kRecordingSuffix = ".recording";

stdfs::path RecordingMark(const MadeLevelPlace& place) {
    return stdfs::path(MakeTempPath(place.rootPath)) / (place.uuid + std::string(kRecordingSuffix));
}

// The uuid a recording mark is named after, or the empty text for any other name.
std::string MarkedUuid(const std::string& name) {
    if (!name.ends_with(kRecordingSuffix)) return {};
    std::string uuid = name.substr(0, name.size() - kRecordingSuffix.size());
    return IsMadeLevelUuid(uuid) ? uuid : std::string();
}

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
    if (Result<void> marked = fs::WriteFileAtomically(RecordingMark(place), {}); !marked)
        return PictureError{PictureProblem::WriteFailed, "the made level cannot be marked: " + marked.ErrorText()};
    stdfs::rename(level, target, error);
    if (error) {
        stdfs::remove(RecordingMark(place), error);
        return PictureError{PictureProblem::WriteFailed, "the made level cannot be moved in: " + error.message()};
    }
    (void)fs::SyncDirectory(place.cachePath);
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

void FinishRecording(const MadeLevelPlace& place) {
    std::error_code ignored;
    stdfs::remove(RecordingMark(place), ignored);
}

std::vector<std::string> UnrecordedLevels(const std::string& rootPath) {
    std::vector<std::string> uuids;
    std::error_code error;
    for (const auto& entry : stdfs::directory_iterator(MakeTempPath(rootPath), error))
        if (std::string uuid = MarkedUuid(entry.path().filename().string()); !uuid.empty()) uuids.push_back(uuid);
    return uuids;
}

bool HasWholeMadeLevel(const MadeLevelPlace& place) {
    std::vector<std::string> files = LevelPackagePaths::For(place.cachePath, place.uuid, app::LevelColorType::Single).Needed();
    files.push_back(MadeThumbnailPath(place.cachePath, place.uuid));
    std::error_code error;
    for (const std::string& file : files)
        if (!stdfs::is_regular_file(file, error)) return false;
    return true;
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
    (void)fs::SyncDirectory(place.cachePath);
    stdfs::remove_all(trash, error);
    return true;
}

void SweepMakeTemp(const std::string& rootPath) {
    std::error_code error;
    std::vector<stdfs::path> leftovers;
    for (const auto& entry : stdfs::directory_iterator(MakeTempPath(rootPath), error))
        if (MarkedUuid(entry.path().filename().string()).empty()) leftovers.push_back(entry.path());
    for (const stdfs::path& leftover : leftovers) stdfs::remove_all(leftover, error);
}

}  // namespace hp::level

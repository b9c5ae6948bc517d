#include "platform/native/DesktopPhotoSaver.h"

#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/log/Log.h"
#include "platform/native/detail/NewFile.h"

namespace hp::native {

namespace {

detail::NewFile SaveIntoAlbum(const std::optional<std::filesystem::path>& pictures, const std::string& album,
                              const std::string& fileName, const std::vector<std::uint8_t>& bytes) {
    if (!pictures) return {detail::NewFileStatus::Failed, {}, "there is no pictures folder"};
    if (!detail::IsPlainName(album))
        return {detail::NewFileStatus::RefusedName, {}, "refused the album name \"" + album + "\""};
    return detail::WriteNewFile(*pictures / album, fileName, bytes);
}

async::Task<void> RunSave(std::optional<std::filesystem::path> pictures, std::string album, std::string fileName,
                          std::vector<std::uint8_t> bytes, PhotoSaver::Completion completion) {
    // The frame holds the arguments until the worker is done, so the job may refer to them.
    auto job = [&] { return SaveIntoAlbum(pictures, album, fileName, bytes); };
    auto saved = co_await async::OnWorker(std::move(job));
    if (saved.status == detail::NewFileStatus::Written)
        log::Info("picture saved to {}", saved.path.string());
    else
        log::Warn("cannot save the picture {}: {}", fileName, saved.error);
    if (completion) completion(saved.status == detail::NewFileStatus::Written, saved.path.string());
}

}  // namespace

void DesktopPhotoSaver::Save(const std::string& album, const std::string& fileName, std::vector<std::uint8_t> jpegBytes,
                             Completion completion) {
    async::Spawn(RunSave(_pictures, album, fileName, std::move(jpegBytes), std::move(completion)), "photo save");
}

}  // namespace hp::native

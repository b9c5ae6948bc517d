#include "app/FileUtil.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "app/BuildSettings.h"
#include "app/DebugLogger.h"
#include "platform/async/MainLoop.h"
#include "platform/fs/ExecutableDirectory.h"

namespace hp::app::FileUtil {

namespace stdfs = std::filesystem;

namespace {

constexpr const char* kLogTag = "FileUtil";

}  // namespace

async::Task<void> TrySaveFile(std::string filePath, std::optional<fs::Bytes> data) {
    if (filePath.empty() || !data) co_return;
    if (auto directory = GetFileDirectory(filePath); !directory.empty()) stdfs::create_directories(directory);
    auto written = co_await async::OnWorker([&filePath, &data] { return fs::WriteFileAtomically(filePath, *data); });
    if (!written) DebugLogger::LogError("save " + filePath + " failed: " + written.ErrorText(), kLogTag);
}

async::Task<std::optional<fs::Bytes>> TryLoadFile(std::string filePath) {
    if (filePath.empty()) co_return std::nullopt;
    auto read = co_await async::OnWorker([&filePath] { return fs::ReadWholeFile(filePath); });
    if (!read) {
        DebugLogger::LogError("load " + filePath + " failed: " + read.ErrorText(), kLogTag);
        co_return std::nullopt;
    }
    co_return std::move(read).Value();
}

async::Task<void> TryDeleteFile(std::string filePath) {
    if (filePath.empty()) co_return;
    auto error = co_await async::OnWorker([&filePath] {
        std::error_code ec;
        stdfs::remove(filePath, ec);
        return ec;
    });
    if (error) DebugLogger::LogError("delete " + filePath + " failed: " + error.message(), kLogTag);
}

bool IsFileExist(const std::string& filePath) {
    if (filePath.empty()) return false;
    std::error_code ec;
    auto status = stdfs::status(filePath, ec);
    return stdfs::exists(status) && !stdfs::is_directory(status);
}

std::string GetFileDirectory(std::string_view filePath) {
    auto slash = filePath.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(filePath.substr(0, slash));
}

async::Task<std::int64_t> GetDirectorySize(std::string dirPath) {
    std::error_code ec;
    if (!stdfs::is_directory(dirPath, ec)) co_return 0;
    std::int64_t size = 0;
    try {
        std::vector<std::string> subdirectories;
        for (const auto& entry : stdfs::directory_iterator(dirPath)) {
            if (entry.is_regular_file()) {
                size += static_cast<std::int64_t>(entry.file_size());
            } else if (entry.is_directory() && !entry.is_symlink()) {
                subdirectories.push_back(entry.path().string());
            }
        }
        for (auto& subdirectory : subdirectories) size += co_await GetDirectorySize(std::move(subdirectory));
    } catch (const std::exception& error) {
        DebugLogger::LogError("Get Directory Size Failed!", kLogTag);
        DebugLogger::LogError(dirPath + ": " + error.what(), kLogTag);
    }
    co_return size;
}

std::string GetStreamPath(const BuildSettings& build) {
    stdfs::path content =
        build.ContentPath.empty() ? fs::ExecutableDirectory() / ".." / "content" : stdfs::path(build.ContentPath);
    // A file:// address names an absolute path; a relative setting is taken from the working directory.
    auto text = stdfs::absolute(content).lexically_normal().string();
    while (text.size() > 1 && text.back() == '/') text.pop_back();
    return "file://" + text;
}

}  // namespace hp::app::FileUtil

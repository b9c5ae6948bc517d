// FileUtil: asynchronous whole-file access that never throws for ordinary failures. Each blocking file
// operation runs on a worker of the current MainLoop, one per call, and the task resumes on the main
// thread; empty paths and missing files are ordinary results, and file-system errors are logged and
// swallowed. Paths are absolute with "/" between directories. Call from the main thread.
//
//   co_await FileUtil::TrySaveFile(path, std::move(bytes));
//   if (auto bytes = co_await FileUtil::TryLoadFile(path)) ...
//
// The tasks are lazy and take their arguments by value, so nothing the caller owns needs to outlive them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/async/Task.h"
#include "platform/fs/AtomicFile.h"

namespace hp::app {

struct BuildSettings;

namespace FileUtil {

// Nothing for an empty path or absent data. Otherwise creates the file's directory when missing (on the
// calling thread; a failure ends the task with that std::filesystem::filesystem_error), then replaces the
// file's content on a worker. The replacement is atomic: after a failed or interrupted write the file holds
// its old content or the new, never a mix. A failed write is logged and the task completes normally.
async::Task<void> TrySaveFile(std::string filePath, std::optional<fs::Bytes> data);

// The whole file, or nullopt for an empty path, a missing file (not logged) or a failed read (logged).
async::Task<std::optional<fs::Bytes>> TryLoadFile(std::string filePath);

// Nothing for an empty path or a missing file; a failure is logged and the task completes normally.
async::Task<void> TryDeleteFile(std::string filePath);

// False for an empty path; otherwise whether a file (not a directory) exists there.
bool IsFileExist(const std::string& filePath);

// The text before the last "/"; the empty text when there is none.
std::string GetFileDirectory(std::string_view filePath);

// The bytes of every file below the directory, walked depth-first on the calling thread: a directory's own
// files first, then each subdirectory in listing order. Links to directories are not followed, so a link
// loop cannot recurse forever. 0 when the directory does not exist; an error logs
// "Get Directory Size Failed!" and gives the sum reached so far.
async::Task<std::int64_t> GetDirectorySize(std::string dirPath);

// Where the read-only content installed with the game lives, as a "file://" address without a trailing
// "/": the build's ContentPath, or <executable directory>/../content when that is empty.
std::string GetStreamPath(const BuildSettings& build);

}  // namespace FileUtil

}  // namespace hp::app

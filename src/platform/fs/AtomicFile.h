// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file in the same
// directory, is flushed and fsynced, then renamed over the target (and the directory fsynced), so after a
// crash the target holds either its old or its new content, never a mix. Blocking: call from a worker.
// Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

#include "platform/Result.h"

namespace hp::fs {

using Bytes = std::vector<std::uint8_t>;

// A failure says what failed (for the caller's log).
Result<void> WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// How a two-generation write fell short: the new data could not be put in place durably, or it was but the old
// content could not be kept as the previous generation.
enum class KeepingPreviousFailure { NotWritten, PreviousNotKept };

// Two generations: writes the data as WriteFileAtomically does, but renames the current file to `previous`
// (replacing what that held) before the new one is renamed into place. The new data is complete and on disk
// before either rename, so a crash at any point leaves one whole generation: the old pair, the old content
// as `previous` with `path` missing, or the new pair. A missing current file is no error.
Result<void, CodedError<KeepingPreviousFailure>> WriteFileKeepingPrevious(const std::filesystem::path& path,
                                                                          const std::filesystem::path& previous,
                                                                          std::span<const std::uint8_t> data);

// Make what was written durable, for a caller that publishes files by renaming a directory of them: a
// file's contents, and a directory's entries (its renames; a file system that cannot sync a directory at all
// leaves them as durable as it allows, which is no failure).
Result<void> SyncFile(const std::filesystem::path& path);
Result<void> SyncDirectory(const std::filesystem::path& directory);

// The whole file; nullopt when it does not exist, an error saying why when it exists but cannot be read.
Result<std::optional<Bytes>> ReadWholeFile(const std::filesystem::path& path);

}  // namespace hp::fs

// Whole-file reads and crash-safe whole-file writes. A write goes to a temporary file in the same
// directory, is flushed and fsynced, then renamed over the target (and the directory fsynced), so after a
// crash the target holds either its old or its new content, never a mix. Blocking: call from a worker.
// Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace hp::fs {

using Bytes = std::vector<std::uint8_t>;

// Answers an empty text on success, otherwise what failed (for the caller's log).
std::string WriteFileAtomically(const std::filesystem::path& path, std::span<const std::uint8_t> data);

// Two generations: writes the data as WriteFileAtomically does, but renames the current file to `previous`
// (replacing what that held) before the new one is renamed into place. The new data is complete and on disk
// before either rename, so a crash at any point leaves one whole generation: the old pair, the old content
// as `previous` with `path` missing, or the new pair. A missing current file is no error.
std::string WriteFileKeepingPrevious(const std::filesystem::path& path, const std::filesystem::path& previous,
                                     std::span<const std::uint8_t> data);

// The whole file; nullopt when it does not exist. Other failures set `error` and answer nullopt.
std::optional<Bytes> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

}  // namespace hp::fs

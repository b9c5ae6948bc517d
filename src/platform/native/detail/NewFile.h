// WriteNewFile: puts bytes into a folder as a new file, never replacing one that is there: a taken name
// gets a " (2)", " (3)", ... suffix. The name comes from outside the folder's owner, so it must be one plain
// path part. Used by the desktop photo saver and share sheet. Blocking: call from a worker. Any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace hp::native::detail {

// Whether `name` names an entry directly inside a folder: not empty, no "/", no NUL, not "." or "..".
bool IsPlainName(std::string_view name);

// `fileName` when nothing in `folder` is called so (a dangling link counts as taken), otherwise the first
// free "<stem> (n)<extension>" for n from 2; nullopt when none is free below a large bound.
std::optional<std::string> FreeName(const std::filesystem::path& folder, const std::string& fileName);

enum class NewFileStatus { Written, RefusedName, Failed };

struct NewFile {
    NewFileStatus status = NewFileStatus::Failed;
    std::filesystem::path path;  // the file written, when written
    std::string error;           // what went wrong, for the log
};

// Creates `folder` when missing and writes `bytes` there atomically under a free form of `fileName`.
NewFile WriteNewFile(const std::filesystem::path& folder, const std::string& fileName,
                     std::span<const std::uint8_t> bytes);

}  // namespace hp::native::detail

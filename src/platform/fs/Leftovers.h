// Leftovers: files that nothing removes on its own — copies handed to the share folder, and the temporary
// files (`<name>.tmp-<digits>`) of crash-safe writes that a crash interrupted. RemoveLeftovers deletes
// those last changed before `cutoff`, so a file still in use (a share being read, a write under way) stays.
// Blocking; any thread. Failures are skipped: a file that cannot go now goes at a later start.
#pragma once

#include <filesystem>
#include <string>

namespace hp::fs {

// Whether `name` is the temporary-file name WriteFileAtomically uses.
bool IsTemporaryWriteName(const std::string& name);

// Every regular file directly in `shareDir`, and every temporary write below `root`, older than `cutoff`.
// Answers how many were removed.
int RemoveLeftovers(const std::filesystem::path& root, const std::filesystem::path& shareDir,
                    std::filesystem::file_time_type cutoff);

}  // namespace hp::fs

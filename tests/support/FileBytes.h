// A file's bytes for a test to compare, nullopt when it does not exist; a file that exists but cannot be read
// fails the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/fs/AtomicFile.h"

namespace hp::test {

inline std::optional<fs::Bytes> FileBytes(const std::filesystem::path& path) {
    auto read = fs::ReadWholeFile(path);
    if (!read) {
        ADD_FAILURE() << read.ErrorText();
        return std::nullopt;
    }
    return std::move(read).Value();
}

}  // namespace hp::test

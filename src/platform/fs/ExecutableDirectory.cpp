#include "platform/fs/ExecutableDirectory.h"

namespace hp::fs {

std::filesystem::path ExecutableDirectory() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) return self.parent_path();
    auto current = std::filesystem::current_path(error);
    return error ? std::filesystem::path(".") : current;
}

}  // namespace hp::fs

// The folder of the running program, where the build puts bin/, config/, assets/ and content/ side by
// side. Falls back to the working directory when the system cannot tell. Any thread.
#pragma once

#include <filesystem>

namespace hp::fs {

std::filesystem::path ExecutableDirectory();

}  // namespace hp::fs

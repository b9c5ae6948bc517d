// Where a Linux desktop keeps the user's pictures: $XDG_PICTURES_DIR, else the XDG_PICTURES_DIR line of the
// user-dirs file (${XDG_CONFIG_HOME:-$HOME/.config}/user-dirs.dirs), else $HOME/Pictures. The environment
// is passed in so that tests can supply their own. Any thread.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace hp::native {

// The value of an environment variable; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const std::string& name)>;

// The process's own environment.
std::optional<std::string> ProcessEnvironment(const std::string& name);

// The last XDG_PICTURES_DIR line of a user-dirs text, with a leading $HOME replaced by `home`. The value
// must be quoted and either absolute or under $HOME; nullopt when there is no such line.
std::optional<std::filesystem::path> PicturesDirectoryFromUserDirs(std::string_view text, const std::string& home);

// nullopt when no rule gives an absolute folder (no usable variable, no user-dirs line, no home).
std::optional<std::filesystem::path> PicturesDirectory(const Environment& environment = ProcessEnvironment);

}  // namespace hp::native

#include "platform/native/PicturesDirectory.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hp::native {

namespace {

constexpr std::string_view kKey = "XDG_PICTURES_DIR=";

// An absolute value of a variable; the XDG rules ignore relative ones.
std::optional<std::string> AbsoluteVariable(const Environment& environment, const std::string& name) {
    auto value = environment(name);
    if (!value || value->empty() || value->front() != '/') return std::nullopt;
    return value;
}

// The text between the quotes of a shell-style "..." value, with backslash escapes undone; nullopt when the
// value is not quoted.
std::optional<std::string> Unquote(std::string_view value) {
    if (value.size() < 2 || value.front() != '"') return std::nullopt;
    std::string text;
    for (std::size_t i = 1; i < value.size(); ++i) {
        char c = value[i];
        if (c == '"') return text;
        if (c == '\\' && i + 1 < value.size()) c = value[++i];
        text += c;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ProcessEnvironment(const std::string& name) {
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> PicturesDirectoryFromUserDirs(std::string_view text, const std::string& home) {
    std::optional<std::filesystem::path> found;
    for (std::size_t start = 0; start < text.size();) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        auto line = text.substr(start, end - start);
        start = end + 1;
        line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
        if (!line.starts_with(kKey)) continue;
        auto value = Unquote(line.substr(kKey.size()));
        if (!value) continue;
        std::string_view path = *value;
        if (path == "$HOME" || path.starts_with("$HOME/")) {
            if (home.empty()) continue;
            found = home + std::string(path.substr(5));
        } else if (path.starts_with("/")) {
            found = std::string(path);
        }
    }
    return found;
}

std::optional<std::filesystem::path> PicturesDirectory(const Environment& environment) {
    if (auto pictures = AbsoluteVariable(environment, "XDG_PICTURES_DIR")) return *pictures;

    auto home = AbsoluteVariable(environment, "HOME");
    std::filesystem::path config;
    if (auto configHome = AbsoluteVariable(environment, "XDG_CONFIG_HOME"))
        config = *configHome;
    else if (home)
        config = std::filesystem::path(*home) / ".config";
    if (!config.empty()) {
        std::ifstream file(config / "user-dirs.dirs");
        std::ostringstream text;
        text << file.rdbuf();
        if (auto pictures = PicturesDirectoryFromUserDirs(text.str(), home.value_or(""))) return pictures;
    }

    if (home) return std::filesystem::path(*home) / "Pictures";
    return std::nullopt;
}

}  // namespace hp::native

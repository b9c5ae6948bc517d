// AsciiLower: the text with its letters made lower case byte by byte — for file endings, language codes and names
// compared without regard to case. Pure; any thread.
#pragma once

#include <algorithm>
#include <cctype>
#include <string>

namespace hp {

inline std::string AsciiLower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace hp

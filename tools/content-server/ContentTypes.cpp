#include "content-server/ContentTypes.h"

#include <cctype>

namespace hp::contentserver {

const std::vector<std::pair<std::string_view, std::string_view>>& ContentTypes() {
    static const std::vector<std::pair<std::string_view, std::string_view>> types = {
        {"zip", "application/zip"}, {"webp", "image/webp"}, {"png", "image/png"},
        {"jpg", "image/jpeg"},      {"jpeg", "image/jpeg"}, {"json", "application/json"},
    };
    return types;
}

std::string ContentTypeOf(std::string_view fileName) {
    auto dot = fileName.rfind('.');
    auto slash = fileName.rfind('/');
    if (dot != std::string_view::npos && (slash == std::string_view::npos || dot > slash)) {
        std::string extension(fileName.substr(dot + 1));
        for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        for (const auto& [known, type] : ContentTypes())
            if (extension == known) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace hp::contentserver

#include "platform/text/FontLibrary.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/AsciiLower.h"
#include "platform/log/Log.h"

namespace hp::text {

namespace {

// Web font containers come last: FreeType reads WOFF2 only when it was built with Brotli.
int FileRank(const std::filesystem::path& file) {
    const std::string extension = AsciiLower(file.extension().string());
    return extension == ".ttf" || extension == ".otf" ? 0 : 1;
}

}  // namespace

FontLibrary::FontLibrary() {
    if (FT_Init_FreeType(&_library) != 0) {
        log::Error("text: FreeType does not start; no text will be drawn");
        _library = nullptr;
    }
}

FontLibrary::~FontLibrary() {
    _faces.clear();
    if (_library) FT_Done_FreeType(_library);
}

std::optional<std::filesystem::path> FontLibrary::FindFile(std::string_view family, FontWeight weight) {
    const std::string name(family);
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, weight == FontWeight::Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, FC_SLANT_ROMAN);
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = FcFontList(nullptr, pattern, objects);
    std::optional<std::filesystem::path> best;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch) continue;
            std::filesystem::path path(reinterpret_cast<const char*>(file));
            // Sorted for a choice that does not depend on the order of fontconfig's cache.
            if (!best || FileRank(path) < FileRank(*best) || (FileRank(path) == FileRank(*best) && path < *best)) {
                best = std::move(path);
            }
        }
        FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return best;
}

FontFace* FontLibrary::LoadFile(const std::filesystem::path& file, std::string& error) {
    for (const auto& loaded : _faces) {
        if (loaded.file == file) return loaded.face.get();
    }
    if (!_library) {
        error = "FreeType is not available";
        return nullptr;
    }
    auto face = FontFace::Load(_library, file, error);
    if (!face) return nullptr;
    _faces.push_back({file, std::move(face)});
    return _faces.back().face.get();
}

std::optional<FontFamily> FontLibrary::LoadFamily(std::span<const std::string_view> families, std::string& error) {
    std::string tried;
    for (std::string_view family : families) {
        if (!tried.empty()) tried += ", ";
        tried += "\"" + std::string(family) + "\"";
        auto regularFile = FindFile(family, FontWeight::Regular);
        if (!regularFile) continue;
        std::string loadError;
        FontFace* regular = LoadFile(*regularFile, loadError);
        if (!regular) {
            log::Warn("text: {}", loadError);
            continue;
        }
        FontFamily loaded{regular, nullptr};
        if (auto boldFile = FindFile(family, FontWeight::Bold)) {
            loaded.Bold = LoadFile(*boldFile, loadError);
            if (!loaded.Bold) log::Warn("text: {}; bold text of \"{}\" uses the regular face", loadError, family);
        }
        return loaded;
    }
    error = "none of the font families " + tried +
            " is installed (scripts/install-deps installs fonts-noto-core and fonts-material-design-icons-iconfont)";
    return std::nullopt;
}

}  // namespace hp::text

// FontLibrary: finds the game's fonts with fontconfig and loads them with FreeType. The UI family is the
// first installed of kSansFamilies (Noto Sans from fonts-noto-core first), the icons come from the
// Material icon font (fonts-material-design-icons-iconfont), addressed by code point. The library owns
// every face it loads and must outlive the families, atlases and layouts that use them. Main thread only.
//
//   text::FontLibrary fonts;
//   std::string error;
//   auto sans = fonts.LoadFamily(text::kSansFamilies, error);
//   if (!sans) log::Error("{}", error);
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/FontFamily.h"

namespace hp::text {

enum class FontWeight { Regular, Bold };

inline constexpr std::string_view kSansFamilies[] = {"Noto Sans", "DejaVu Sans", "Liberation Sans"};
inline constexpr std::string_view kIconFamilies[] = {"Material Icons"};

class FontLibrary {
public:
    FontLibrary();
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The upright font file of `family` at `weight` that fontconfig lists, TrueType and OpenType files
    // before web fonts; nullopt when the family is not installed at that weight. Any thread.
    static std::optional<std::filesystem::path> FindFile(std::string_view family, FontWeight weight);

    // The face of `file`, loaded once and shared by later calls. Null when it cannot be read (`error`).
    FontFace* LoadFile(const std::filesystem::path& file, std::string& error);

    // The first of `families` that is installed, with its bold face when it has one. Nullopt when none
    // is; `error` then names every family tried.
    std::optional<FontFamily> LoadFamily(std::span<const std::string_view> families, std::string& error);

private:
    struct Loaded {
        std::filesystem::path file;
        std::unique_ptr<FontFace> face;
    };

    FT_LibraryRec_* _library = nullptr;
    std::vector<Loaded> _faces;
};

}  // namespace hp::text

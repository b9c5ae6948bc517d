// PageType: the pages of the game, carried by page events. A page's name is also the name of its page
// resource ("UI/Library" ...).
#pragma once

#include <cstdint>
#include <string_view>

namespace hp::app {

enum class PageType : std::int32_t {
    None = 0,
    Library = 1,
    Daily = 2,
    Gallery = 3,
    Loading = 4,
    Game = 5,
    Result = 6,
    Setting = 7,
    ScoreGuidance = 13,
    Continue = 16,
    RestartConfirm = 17,
    DeleteConfirm = 18,
    // A level made from the player's own picture: choosing it, previewing it, making it.
    PicturePicker = 19,
    PicturePreview = 20,
    PictureMaking = 21,
};

// Every page, None left out.
inline constexpr PageType kPageTypes[] = {PageType::Library,        PageType::Daily,         PageType::Gallery,
                                          PageType::Loading,        PageType::Game,          PageType::Result,
                                          PageType::Setting,        PageType::ScoreGuidance, PageType::Continue,
                                          PageType::RestartConfirm, PageType::DeleteConfirm, PageType::PicturePicker,
                                          PageType::PicturePreview, PageType::PictureMaking};

constexpr std::string_view PageTypeName(PageType type) {
    switch (type) {
        case PageType::None: return "None";
        case PageType::Library: return "Library";
        case PageType::Daily: return "Daily";
        case PageType::Gallery: return "Gallery";
        case PageType::Loading: return "Loading";
        case PageType::Game: return "Game";
        case PageType::Result: return "Result";
        case PageType::Setting: return "Setting";
        case PageType::ScoreGuidance: return "ScoreGuidance";
        case PageType::Continue: return "Continue";
        case PageType::RestartConfirm: return "RestartConfirm";
        case PageType::DeleteConfirm: return "DeleteConfirm";
        case PageType::PicturePicker: return "PicturePicker";
        case PageType::PicturePreview: return "PicturePreview";
        case PageType::PictureMaking: return "PictureMaking";
    }
    return "None";
}

}  // namespace hp::app

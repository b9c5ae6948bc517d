// ShowInPage: the home page a level tile is shown in, and so the page a level was opened from
// (GamingModel::OpenFromPage). Plain value; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace hp::level {

enum class ShowInPage : std::int32_t { Library = 0, Daily = 1, My = 2 };

// The page's name as analytics events carry it.
constexpr std::string_view ShowInPageName(ShowInPage page) {
    switch (page) {
        case ShowInPage::Library: return "Library";
        case ShowInPage::Daily: return "Daily";
        case ShowInPage::My: return "My";
    }
    return "Library";
}

}  // namespace hp::level

// BannerData: one banner of the library as the launch data gives it — what a tap does, its parameter, the
// banner picture and its 1-based place. Built by MainSystem with each launch data; held by LibraryModel's
// banner array. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "content/ThumbnailItem.h"

namespace hp::app {
class MainBus;
}

namespace hp::catalogue {

// What a banner tap asks for; the server may send other codes, which are kept as they came.
enum class ActionType : std::int32_t {
    OpenUrl = 2,
    OpenCollection = 4,
    OpenDaily = 5,
    OpenLevel = 6,
    OpenCategory = 7,
};

struct BannerData {
    ActionType Type = ActionType::OpenDaily;
    std::string ActionParam;
    std::shared_ptr<transfer::ThumbnailItem> Thumbnail;
    std::int32_t Index = 0;

    // OpenDaily opens the daily page; every other action does nothing.
    void OnClick(app::MainBus& bus) const;
};

}  // namespace hp::catalogue

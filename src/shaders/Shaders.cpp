#include "shaders/Shaders.h"

#include <string>
#include <utility>

#include "platform/Assert.h"

namespace hp::shaders {

namespace detail {
extern const std::pair<std::string_view, std::string_view> kEmbedded[];
extern const int kEmbeddedCount;
}  // namespace detail

std::string_view Source(std::string_view fileName) {
    for (int i = 0; i < detail::kEmbeddedCount; ++i)
        if (detail::kEmbedded[i].first == fileName) return detail::kEmbedded[i].second;
    const std::string message = "no shader named " + std::string(fileName) + " in src/shaders; add the file there";
    HP_ASSERT(false, message.c_str());
    return {};
}

}  // namespace hp::shaders

#include "screens/tile/TilePlaceholder.h"

#include <string_view>

#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kIconSize = 64;
constexpr std::string_view kIconImage = "\xee\x8f\xb4";  // U+E3F4, image

}  // namespace

ui::Image& BuildPlaceholderCard(ui::Node& node) { return Fill(node, theme::kSurface, theme::kRadiusCard); }

ui::Node& BuildPlaceholderIcon(ui::Node& node) {
    ui::Node& loading = Stretched(node, "Loading");
    Icon(loading, kIconImage, kIconSize, theme::kHairline).SetRaycastTarget(false);
    return loading;
}

std::unique_ptr<ui::Node> BuildPlaceholderTile() {
    auto tile = std::make_unique<ui::Node>("Placeholder");
    tile->SetAnchors({0, 1}, {0, 1});
    tile->Pivot = {0, 1};
    BuildPlaceholderCard(*tile);
    BuildPlaceholderIcon(*tile);
    // The hairline edge of a level tile, so that the placeholder rows look like the tiles they become.
    auto& edge = Stretched(*tile, "Edge").AddComponent<ui::Image>(theme::kHairline);
    edge.SetShape(ui::ImageShape::Ring(theme::kHairlineWidth, theme::kRadiusCard));
    edge.SetRaycastTarget(false);
    return tile;
}

}  // namespace hp::screens

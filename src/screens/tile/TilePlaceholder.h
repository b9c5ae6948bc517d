// TilePlaceholder: how a picture that is not there yet looks, wherever a tile's picture will go — the
// surface-coloured card with a faint image icon in its middle. The level tile shows it until its
// thumbnail arrives, a category grid fills with placeholder tiles until its first levels arrive, and the
// loading page shows it under the thumbnail. Builders of plain nodes; main thread only.
#pragma once

#include <memory>

#include "platform/ui/Image.h"
#include "platform/ui/Node.h"

namespace hp::screens {

// The card: the node filled with the surface colour, rounded as a tile. It takes the pointer.
ui::Image& BuildPlaceholderCard(ui::Node& node);
// The icon, on a child "Loading" that fills `node`; it lets the pointer through.
ui::Node& BuildPlaceholderIcon(ui::Node& node);
// A whole tile, "Placeholder", of card, icon and the tiles' hairline edge, anchored as grid items are.
std::unique_ptr<ui::Node> BuildPlaceholderTile();

}  // namespace hp::screens

/*
 * Assembles a pager page from a masked grid and an empty state laid over it, then hands the parts
 * to the component, whose methods switch, label and measure them. Build knows no pager, so the
 * caller finishes the page: SetParentScroll links it to the pager, SetEmptyMessage fills the blank
 * label and ShowEmpty reveals the empty state, which starts hidden. TileSide reads the grid's
 * current width, so the page must have its size first.
 */
#include "screens/gallery/GalleryLevelListController.h"

#include <cmath>
#include <utility>

#include "app/Commands.h"
#include "platform/ui/RectMask.h"
#include "screens/gallery/GalleryEmptyAnimationController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/NavigationController.h"
#include "screens/tile/LevelItemController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kArtSize = 200;
constexpr float kMessageHeight = 48;
constexpr gfx::Vector2 kButtonSize{360, kTextButtonHeight};
// The same terms in the same order as the running `top` in Build; a change to one has to be made
// in the other, or the button no longer ends at the lower edge of the block.
constexpr float kEmptyHeight =
    kArtSize + theme::Spacing(4) + kMessageHeight + theme::Spacing(4) + kTextButtonHeight;
constexpr gfx::Color kArtColor = theme::Hex(0xFF9B7E, 0.16f);

// The picture of an empty tab: the gallery's icon in a soft disc with a ring.
ui::Node& BuildArt(ui::Node& empty, ScreenContext& context) {
    ui::Node& art = Band(empty, "Art", 0, kArtSize);
    art.SetAnchors({0.5f, 1}, {0.5f, 1});
    art.SizeDelta = {kArtSize, kArtSize};
    Fill(art, kArtColor).SetShape(ui::ImageShape::Circle());
    // The artwork lies over the grid; as a raycast target it would catch the drags that should
    // reach the grid beneath.
    art.GetComponent<ui::Image>()->SetRaycastTarget(false);
    ui::Node& ring = Stretched(art, "Ring");
    ring.SetOffsetMin({theme::Spacing(3), theme::Spacing(3)});
    ring.SetOffsetMax({-theme::Spacing(3), -theme::Spacing(3)});
    auto& ringImage = ring.AddComponent<ui::Image>(theme::Hex(0xFF9B7E, 0.35f));
    ringImage.SetShape(ui::ImageShape::Ring(theme::Spacing(1) / 2));
    ringImage.SetRaycastTarget(false);
    Icon(Stretched(art, "Icon"), theme::icon::kGallery, 88, theme::kAccentPressed);
    art.AddComponent<GalleryEmptyAnimationController>(context.Tweens);
    return art;
}

}  // namespace

GalleryLevelListController::GalleryLevelListController(ui::Node& node, ui::RecyclingStaggeredGrid& grid_,
                                                       ui::Node& emptyState_, ui::Text& emptyMessage_,
                                                       ui::Button& buttonEmpty_)
    : Component(node), grid(grid_), emptyState(emptyState_), emptyMessage(emptyMessage_), buttonEmpty(buttonEmpty_) {}

std::unique_ptr<ui::Node> GalleryLevelListController::Build(ScreenContext& context) {
    auto page = std::make_unique<ui::Node>("ListItem");
    // Anchored to the left edge over the full height with no width of its own: the pager supplies
    // the width.
    page->SetAnchors({0, 0}, {0, 1});
    page->Pivot = {0, 0.5f};
    page->SizeDelta = {0, 0};

    ui::Node& gridNode = Stretched(*page, "Grid");
    // Drags that start between the tiles belong to the grid too.
    HitArea(gridNode);
    gridNode.AddComponent<ui::RectMask>();
    auto& grid = gridNode.AddComponent<ui::RecyclingStaggeredGrid>();
    grid.Scroll().Settings().FlingScale = kFlingScale;
    // The factory runs later, whenever the grid needs another tile, and holds the context by
    // reference, so the context must outlive the grid.
    grid.RegisterTemplate("LevelItem", [&context] { return LevelItemController::Build(context, 100); });

    // The empty state sits a little above the middle of what the navigation bar leaves.
    ui::Node& empty = page->AddChild("EmptyState");
    empty.SetAnchors({0, 0.5f}, {1, 0.5f});
    empty.SizeDelta = {0, kEmptyHeight};
    empty.AnchoredPosition = {0, NavigationController::kHeight / 2 + theme::Spacing(4)};
    BuildArt(empty, context);
    float top = kArtSize + theme::Spacing(4);
    auto& message = Label(Band(empty, "Message", top, kMessageHeight, theme::Spacing(4)), "", theme::kTextSubtitle,
                          theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    top += kMessageHeight + theme::Spacing(4);
    ui::Node& buttonNode = Band(empty, "ButtonEmpty", top, kButtonSize.y);
    buttonNode.SetAnchors({0.5f, 1}, {0.5f, 1});
    buttonNode.SizeDelta = kButtonSize;
    ui::Button& button = TextButton(buttonNode, context.Text("works/goLibrary"), theme::kAccent, theme::kOnAccent);
    button.AddOnClick([&bus = context.Bus] { bus.SendCommand(app::CommandNavigationToLibrary{}); });
    empty.SetActive(false);

    page->AddComponent<GalleryLevelListController>(grid, empty, message, button);
    return page;
}

void GalleryLevelListController::SetParentScroll(ui::ScrollRect& parentScroll_) {
    parentScroll = ui::Handle<ui::ScrollRect>(parentScroll_);
    grid.Scroll().SetDragRoute(&parentScroll_, nullptr);
}

void GalleryLevelListController::SetEmptyMessage(std::string message) { emptyMessage.SetText(std::move(message)); }

void GalleryLevelListController::ShowEmpty(bool empty) { emptyState.SetActive(empty); }

bool GalleryLevelListController::EmptyShown() const { return emptyState.ActiveSelf(); }

// Takes both paddings and the gaps between columns off the width and shares out the rest. With a
// width of 1001, a padding of 40 and a gap of 20, two columns get (1001 - 80 - 20) / 2 = 450.5,
// floored to 450, so rounding never makes a row wider than the grid. `columns` must be at least 1.
float GalleryLevelListController::TileSide(int columns, float padding) const {
    const float width = grid.GetNode().Size().x;
    const auto count = static_cast<float>(columns);
    return std::floor((width - 2 * padding - kGridSpacing * (count - 1)) / count);
}

}  // namespace hp::screens

#include "screens/result/ResultLayout.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <utility>

#include "app/DebugLogger.h"
#include "painting/RegionMaterials.h"
#include "platform/ui/Theme.h"
#include "screens/shell/Layout.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kHeaderHeight = 136;
constexpr float kMargin = theme::Spacing(5);
constexpr float kCardGap = theme::Spacing(2);  // between the header and the card
constexpr float kMatte = theme::Spacing(3);    // the white border of the card around the picture
constexpr float kMaxCard = 960;
constexpr float kReplaySize = theme::Spacing(12);
constexpr float kPrimaryHeight = kTextButtonHeight;
constexpr float kQuietHeight = theme::Spacing(9);
constexpr float kRowGap = theme::Spacing(3);
constexpr float kGroupGap = theme::Spacing(4);  // between the main and the quiet actions
constexpr float kIconGap = theme::Spacing(2);   // between an action's icon and its label
constexpr float kColumnWidth = theme::Spacing(55);
constexpr float kColumnGap = theme::Spacing(10);
// Below the card, room for the half of the replay button that hangs over its edge.
constexpr float kBelowCard = kReplaySize / 2 + kGroupGap;
// A body this much wider than high puts the actions beside the card.
constexpr float kWideAspect = 1.2f;
// The share of the spare height above the portrait group; the rest stays below it.
constexpr float kSpareAbove = 0.4f;

constexpr std::string_view kIconPlay = "\xee\x80\xb7";      // U+E037, play arrow
constexpr std::string_view kIconStop = "\xee\x81\x87";      // U+E047, stop
constexpr std::string_view kIconDownload = "\xee\x8b\x84";  // U+E2C4, file download

// A node hung from its parent's top-left corner; Place moves and sizes it.
ui::Node& Corner(ui::Node& parent, std::string name) {
    ui::Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0, 1}, {0, 1});
    node.Pivot = {0, 1};
    return node;
}

void Place(ui::Node& node, float x, float top, gfx::Vector2 size) {
    node.AnchoredPosition = {x, -top};
    node.SizeDelta = size;
}

// A button with an icon and a label centred together; `fill` draws a rounded button, or nothing when its
// alpha is 0.
ResultLayout::Action BuildAction(ui::Node& parent, std::string name, std::string_view glyph, std::string text,
                                 gfx::Color fill, gfx::Color ink) {
    ui::Node& node = Corner(parent, std::move(name));
    ui::Image& background = fill.a > 0 ? Fill(node, fill, theme::kRadiusButton) : HitArea(node);
    auto& button = node.AddComponent<ui::Button>();
    button.SetTargetGraphic(&background);

    ui::Node& content = node.AddChild("Content");
    content.SetAnchors({0.5f, 0}, {0.5f, 1});
    content.SizeDelta = {0, 0};
    ui::Node& icon = content.AddChild("Icon");
    icon.SetAnchors({0, 0.5f}, {0, 0.5f});
    icon.Pivot = {0, 0.5f};
    icon.SizeDelta = {theme::kIconDialog, theme::kIconDialog};
    Icon(icon, glyph, theme::kIconDialog, ink);
    ui::Node& labelNode = Stretched(content, "Label");
    labelNode.SetOffsetMin({theme::kIconDialog + kIconGap, 0});
    ui::Text& label = Label(labelNode, std::move(text), theme::kTextSubtitle, ink, true);
    return {&button, &content, &label};
}

// The icon and the label take exactly their own width, so that together they sit in the middle.
void FitContent(const ResultLayout::Action& action) {
    action.content->SizeDelta.x = theme::kIconDialog + kIconGap + action.label->PreferredWidth();
}

struct HeaderPart {
    ui::Button& close;
    ui::Text& count;
};

HeaderPart BuildHeader(ui::Node& safe) {
    ui::Node& header = Band(safe, "Header", 0, kHeaderHeight);
    auto& close = IconButton(header, "ButtonClose", theme::icon::kBack, theme::kBackground);
    close.GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    close.GetNode().Pivot = {0, 0.5f};
    close.GetNode().AnchoredPosition = {kMargin, 0};
    // Clear of the close button on both sides, so that the count stays in the middle of the screen.
    ui::Node& title = Band(header, "TextAreaCount", 0, kHeaderHeight, kMargin + kIconButtonSize + theme::Spacing(2));
    ui::Text& count = Label(title, "", theme::kTextTitle, theme::kText, true, ui::TextAnchor::MiddleCenter);
    return {close, count};
}

// The white card with the replay canvas (regions under the outline) and the finished picture over it.
void BuildCard(ui::Node& body, ResultLayout& layout) {
    ui::Node& card = Corner(body, "Card");
    Shadow(card, theme::kRadiusCard);
    Fill(Stretched(card, "Background"), theme::kBackground, theme::kRadiusCard).SetRaycastTarget(false);
    ui::Node& picture = Stretched(card, "Picture");
    picture.SetOffsetMin({kMatte, kMatte});
    picture.SetOffsetMax({-kMatte, -kMatte});
    ui::Node& replay = picture.AddChild("Replay");
    replay.SizeDelta = ResultLayout::kRenderSize;
    // The renderer sizes its node to the renderer size itself, from the canvas's centre.
    ui::Node& regions = replay.AddChild("Regions");
    regions.SizeDelta = ResultLayout::kRenderSize;
    ui::Node& outline = Stretched(replay, "Outline");
    if (auto material = painting::MakeOutlineMaterial()) {
        layout.imageOutline = &outline.AddComponent<painting::OutlineImage>(std::move(*material));
        layout.imageOutline->SetRaycastTarget(false);
    } else {
        app::DebugLogger::LogError("the outline shader did not compile; the replay shows no lines", "ResultLayout");
    }
    ui::Node& finished = Stretched(picture, "ImageFinished");
    layout.imageFinished = &finished.AddComponent<ui::Image>(theme::kBackground);
    layout.imageFinished->SetRaycastTarget(false);
    layout.groupFinished = &finished.AddComponent<ui::CanvasGroup>();
    layout.card = &card;
    layout.replayCanvas = &replay;
    layout.regions = &regions;
}

// The round replay button, whose icon shows what a tap does: stop a running replay or play it again.
void BuildReplayButton(ui::Node& actions, ResultLayout& layout) {
    ui::Node& replayButton = Corner(actions, "ButtonReplay");
    replayButton.SizeDelta = {kReplaySize, kReplaySize};
    Shadow(replayButton, kReplaySize / 2);
    ui::Node& disc = Stretched(replayButton, "Disc");
    ui::Image& discImage = Fill(disc, theme::kAccent);
    discImage.SetShape(ui::ImageShape::Circle());
    layout.buttonReplay = &replayButton.AddComponent<ui::Button>();
    layout.buttonReplay->SetTargetGraphic(&discImage);
    layout.iconPlaying = &Stretched(replayButton, "IconPlaying");
    Icon(*layout.iconPlaying, kIconStop, theme::kIconBar, theme::kOnAccent);
    layout.iconStop = &Stretched(replayButton, "IconStop");
    Icon(*layout.iconStop, kIconPlay, theme::kIconBar, theme::kOnAccent);
}

void BuildActions(ui::Node& body, ScreenContext& context, ResultLayout& layout) {
    ui::Node& actions = Stretched(body, "Actions");
    layout.groupActions = &actions.AddComponent<ui::CanvasGroup>();
    BuildReplayButton(actions, layout);
    const gfx::Color none{1, 1, 1, 0};
    layout.save = BuildAction(actions, "ButtonSave", kIconDownload, context.Text("result/save"), theme::kAccent,
                              theme::kOnAccent);
    layout.share = BuildAction(actions, "ButtonShare", theme::icon::kShare, context.Text("result/share"),
                               theme::kBackground, theme::kText);
    layout.restart = BuildAction(actions, "ButtonRestart", theme::icon::kRefresh, context.Text("result/restart"), none,
                                 theme::kTextSecondary);
    layout.remove = BuildAction(actions, "ButtonDelete", theme::icon::kDelete, context.Text("result/delete"), none,
                                theme::kTextSecondary);
    // The replay button floats over the card's edge, above the other actions.
    layout.buttonReplay->GetNode().SetAsLastSibling();
}

}  // namespace

ResultLayout& ResultLayout::Build(ui::Node& page, ScreenContext& context) {
    Fill(page, theme::kSurface);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    const HeaderPart header = BuildHeader(safe);

    ui::Node& body = Stretched(safe, "Body");
    body.SetOffsetMax({0, -kHeaderHeight});
    auto& layout = body.AddComponent<ResultLayout>();
    layout.buttonClose = &header.close;
    layout.textAreaCount = &header.count;
    BuildCard(body, layout);
    BuildActions(body, context, layout);
    return layout;
}

void ResultLayout::Update(float /*frameSeconds*/) {
    const gfx::Vector2 size = GetNode().Size();
    if (size == _arrangedFor) return;
    _arrangedFor = size;
    Arrange(size);
}

void ResultLayout::Arrange(gfx::Vector2 size) {
    const bool wide = size.x > size.y * kWideAspect;
    float side = 0;
    float left = 0;
    float top = 0;
    if (!wide) {
        const float actions = kBelowCard + kPrimaryHeight + kRowGap + kQuietHeight;
        side = std::min({size.x - 2 * kMargin, size.y - kCardGap - actions - kMargin, kMaxCard});
        side = std::max(side, 0.0f);
        const float spare = std::max(size.y - kCardGap - side - actions - kMargin, 0.0f);
        left = (size.x - side) / 2;
        top = kCardGap + spare * kSpareAbove;
        const float half = (side - kRowGap) / 2;
        float y = top + side + kBelowCard;
        Place(save.button->GetNode(), left, y, {half, kPrimaryHeight});
        Place(share.button->GetNode(), left + half + kRowGap, y, {half, kPrimaryHeight});
        y += kPrimaryHeight + kRowGap;
        Place(restart.button->GetNode(), left, y, {half, kQuietHeight});
        Place(remove.button->GetNode(), left + half + kRowGap, y, {half, kQuietHeight});
    } else {
        const float column = 2 * kPrimaryHeight + kRowGap + kGroupGap + kQuietHeight;
        side = std::min({size.y - kCardGap - kBelowCard, size.x - 2 * kMargin - kColumnGap - kColumnWidth, kMaxCard});
        side = std::max(side, 0.0f);
        left = (size.x - side - kColumnGap - kColumnWidth) / 2;
        top = kCardGap + std::max(size.y - kCardGap - kBelowCard - side, 0.0f) / 2;
        const float x = left + side + kColumnGap;
        float y = top + (side - column) / 2;
        Place(save.button->GetNode(), x, y, {kColumnWidth, kPrimaryHeight});
        y += kPrimaryHeight + kRowGap;
        Place(share.button->GetNode(), x, y, {kColumnWidth, kPrimaryHeight});
        y += kPrimaryHeight + kGroupGap;
        const float half = (kColumnWidth - kRowGap) / 2;
        Place(restart.button->GetNode(), x, y, {half, kQuietHeight});
        Place(remove.button->GetNode(), x + half + kRowGap, y, {half, kQuietHeight});
    }
    Place(*card, left, top, {side, side});
    // Centred on the card's lower edge, one matte in from its right edge.
    Place(buttonReplay->GetNode(), left + side - kMatte - kReplaySize, top + side - kReplaySize / 2,
          {kReplaySize, kReplaySize});
    const float scale = std::max(side - 2 * kMatte, 0.0f) / kRenderSize.x;
    replayCanvas->LocalScale = {scale, scale};
    for (const Action* action : {&save, &share, &restart, &remove}) FitContent(*action);
}

}  // namespace hp::screens

#include "GalleryPage.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/tween/LoopType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Node.h"
#include "platform/ui/OptionGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RecyclingList.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Switch.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"

namespace hp::gallery {

namespace {

namespace theme = ui::theme;
using gfx::Vector2;
using ui::Node;

// Stand-ins for the pictures of levels, which the gallery does not have: soft tints that sit well beside
// the accent. They are sample art, not part of the theme.
constexpr std::array<gfx::Color, 6> kSampleArt = {theme::Hex(0xFFD8CB), theme::Hex(0xFFE7B8), theme::Hex(0xCDEBDB),
                                                  theme::Hex(0xD5E3F6), theme::Hex(0xE7DCF4), theme::Hex(0xF9D5E2)};
constexpr std::array<gfx::Color, 5> kPageArt = {theme::Hex(0xFF9B7E), theme::Hex(0x7FC8A9), theme::Hex(0x8FB3E8),
                                                theme::Hex(0xB59BE0), theme::Hex(0xF2B35E)};

constexpr float kHeaderHeight = 176;
constexpr float kNavHeight = 112;
constexpr float kSectionGap = theme::Spacing(6);
constexpr float kTitleHeight = 64;
constexpr int kGridItems = 200;
constexpr int kPages = 5;

// Canvas-unit layout of the window: the reference width by the screen's shape, and whether the grid gets a
// column of its own beside the widgets.
struct Shape {
    float width = 0;
    float height = 0;
    float margin = 0;
    bool wide = false;
    int gridColumns = 2;
};

// A node at (x, top) from its parent's top-left corner, `size` big.
Node& Box(Node& parent, std::string name, float x, float top, Vector2 size) {
    Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0, 1}, {0, 1});
    node.Pivot = {0, 1};
    node.AnchoredPosition = {x, -top};
    node.SizeDelta = size;
    return node;
}

// A node spanning its parent's width less `inset` on both sides, `height` high, `top` below its top.
Node& Band(Node& parent, std::string name, float top, float height, float inset = 0) {
    Node& node = parent.AddChild(std::move(name));
    node.SetAnchors({0, 1}, {1, 1});
    node.Pivot = {0.5f, 1};
    node.AnchoredPosition = {0, -top};
    node.SizeDelta = {-2 * inset, height};
    return node;
}

ui::Image& Fill(Node& node, gfx::Color color, float radius = 0) {
    auto& image = node.AddComponent<ui::Image>(color);
    if (radius > 0) image.SetShape(ui::ImageShape::RoundedRect(radius));
    return image;
}

ui::Text& Label(Node& node, std::string text, float size, gfx::Color color, bool bold = false,
                ui::TextAnchor alignment = ui::TextAnchor::MiddleLeft) {
    auto& label = node.AddComponent<ui::Text>(std::move(text), size, color);
    label.SetBold(bold);
    label.SetAlignment(alignment);
    label.SetRaycastTarget(false);
    return label;
}

ui::Text& Icon(Node& node, std::string_view glyph, float size, gfx::Color color) {
    auto& icon = Label(node, std::string(glyph), size, color, false, ui::TextAnchor::MiddleCenter);
    icon.SetFont(ui::FontKind::Icons);
    icon.SetRichText(false);
    return icon;
}

// The soft shadow of a floating element, under it: a sibling drawn first, a little lower.
void Shadow(Node& parent, const Node& floating, float radius) {
    Node& shadow = parent.AddChild(floating.Name() + "Shadow");
    shadow.SetAnchors(floating.AnchorMin, floating.AnchorMax);
    shadow.Pivot = floating.Pivot;
    shadow.AnchoredPosition = {floating.AnchoredPosition.x, floating.AnchoredPosition.y - theme::Spacing(1) / 2};
    shadow.SizeDelta = floating.SizeDelta;
    auto& image = shadow.AddComponent<ui::Image>(theme::kShadowColor);
    image.SetShape(ui::ImageShape::Shadow(radius, theme::kShadowBlur * 2));
    image.SetRaycastTarget(false);
}

// Widgets stacked from the top of a column, each band as wide as the column less its margins.
class Stack {
public:
    Stack(Node& column, float margin) : _column(column), _margin(margin) {}

    Node& Add(std::string name, float height) {
        Node& node = Band(_column, std::move(name), _top, height, _margin);
        _top += height;
        return node;
    }
    void Gap(float height) { _top += height; }
    Node& Title(const std::string& text) {
        Node& node = Add("Title", kTitleHeight);
        Label(node, text, theme::kTextSubtitle, theme::kText, true, ui::TextAnchor::LowerLeft);
        _top += theme::Spacing(2);
        return node;
    }
    float Top() const { return _top; }
    float Width() const { return _column.Size().x - 2 * _margin; }

private:
    Node& _column;
    float _margin;
    float _top = 0;
};

struct Builder {
    const GalleryTexts& texts;
    tween::TweenManager& tweens;
    Shape shape;

    std::string T(const char* term) const { return texts.main.GetTranslation(term); }

    Node& FilledButton(Node& node, const std::string& text, gfx::Color fill, gfx::Color ink,
                       std::string_view icon = {}) {
        Fill(node, fill, theme::kRadiusButton);
        node.AddComponent<ui::Button>();
        Node& label = node.AddChild("Label");
        label.Stretch();
        if (!icon.empty()) {
            Node& glyph = node.AddChild("Icon");
            glyph.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
            glyph.SizeDelta = {theme::kIconDialog, theme::kIconDialog};
            glyph.AnchoredPosition = {-theme::Spacing(8), 0};
            Icon(glyph, icon, theme::kIconDialog, ink);
            label.SetOffsetMin({theme::Spacing(5), 0});
        }
        Label(label, text, theme::kTextSubtitle, ink, true, ui::TextAnchor::MiddleCenter);
        return node;
    }

    void Buttons(Stack& stack) {
        stack.Title(T("gallery/buttons"));
        FilledButton(stack.Add("StartPainting", 96), T("gallery/startPainting"), theme::kAccent, theme::kOnAccent);
        stack.Gap(theme::Spacing(2));
        Node& row = stack.Add("Row", 96);
        const float half = (stack.Width() - theme::Spacing(2)) / 2;
        FilledButton(Box(row, "Continue", 0, 0, {half, 96}), T("gallery/continue"), theme::kSurface, theme::kText);
        Node& locked = Box(row, "Locked", half + theme::Spacing(2), 0, {half, 96});
        FilledButton(locked, T("gallery/disabled"), theme::kAccent, theme::kOnAccent, theme::icon::kLock);
        locked.GetComponent<ui::Button>()->SetInteractable(false);
        stack.Gap(theme::Spacing(3));

        Node& icons = stack.Add("Icons", 88);
        const std::array<std::string_view, 4> glyphs = {theme::icon::kShare, theme::icon::kDelete,
                                                        theme::icon::kRefresh, theme::icon::kHint};
        for (std::size_t i = 0; i < glyphs.size(); ++i) {
            Node& circle = Box(icons, "IconButton", static_cast<float>(i) * (88 + theme::Spacing(3)), 0, {88, 88});
            Fill(circle, theme::kSurface).SetShape(ui::ImageShape::Circle());
            circle.AddComponent<ui::Button>();
            Node& glyph = circle.AddChild("Icon");
            glyph.Stretch();
            Icon(glyph, glyphs[i], theme::kIconBar, theme::kText);
        }
        // Tags as the level tiles show them, at the row's right end.
        const std::array<std::pair<const char*, gfx::Color>, 2> tags = {std::pair{"NEW", theme::kAccent},
                                                                        std::pair{"HOT", theme::kSuccess}};
        float right = stack.Width();
        for (const auto& [text, colour] : tags) {
            right -= 88;
            Node& tag = Box(icons, "Tag", right, 22, {80, 44});
            Fill(tag, colour).SetShape(ui::ImageShape::Circle());
            Node& label = tag.AddChild("Label");
            label.Stretch();
            Label(label, text, theme::kTextCaption, theme::kOnAccent, true, ui::TextAnchor::MiddleCenter);
            right -= theme::Spacing(1);
        }
    }

    // One language's card: its name, a month heading, a toast, the result screen's count and the tabs.
    void LanguageCard(Node& card, const i18n::Localization& language) {
        Fill(card, theme::kSurface, theme::kRadiusCard);
        const float pad = theme::Spacing(3);
        auto line = [&](const char* name, float top, float height) -> Node& {
            return Band(card, name, top, height, pad);
        };
        Label(line("Language", pad, 32), language.GetTranslation("gallery/language"), theme::kTextCaption,
              theme::kAccent, true);
        Label(line("Month", pad + 40, 48), language.GetTranslation("daily/mon3") + " - 2026", theme::kTextTitle,
              theme::kText, true);
        auto& toast = Label(line("Toast", pad + 96, 72), language.GetTranslation("toast/saveSuccessful"),
                            theme::kTextBody, theme::kText, false, ui::TextAnchor::UpperLeft);
        toast.SetWrap(true);
        std::string pieces = language.GetTranslation("result/piecesNumber");
        if (!pieces.empty()) pieces.pop_back();
        Label(line("Pieces", pad + 176, 36), pieces + " <color=#FF9B7E>128</color>", theme::kTextBody, theme::kText,
              true);
        Label(line("Tabs", pad + 220, 32),
              language.GetTranslation("nav/library") + "  ·  " + language.GetTranslation("nav/gallery"),
              theme::kTextCaption, theme::kTextSecondary);
    }

    void Texts(Stack& stack) {
        stack.Title(T("gallery/texts"));
        Node& row = stack.Add("Languages", 280);
        const float half = (stack.Width() - theme::Spacing(2)) / 2;
        LanguageCard(Box(row, "Main", 0, 0, {half, 280}), texts.main);
        LanguageCard(Box(row, "Second", half + theme::Spacing(2), 0, {half, 280}), texts.second);
    }

    void Switches(Stack& stack) {
        stack.Title(T("gallery/switches"));
        const std::array<std::pair<const char*, bool>, 3> rows = {std::pair{"setting/vibration", true},
                                                                  std::pair{"setting/autoSwitch", false},
                                                                  std::pair{"setting/fillAnimation", true}};
        constexpr float kRow = 104;
        Node& card = stack.Add("Settings", kRow * rows.size());
        Fill(card, theme::kSurface, theme::kRadiusCard);
        const float pad = theme::Spacing(4);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const float top = kRow * static_cast<float>(i);
            if (i > 0)
                Fill(Band(card, "Hairline", top - theme::kHairlineWidth / 2, theme::kHairlineWidth, pad),
                     theme::kHairline);
            Node& row = Band(card, rows[i].first, top, kRow, pad);
            Label(row, T(rows[i].first), theme::kTextBody, theme::kText);
            Node& toggle = row.AddChild("Switch");
            toggle.AddComponent<ui::Switch>(rows[i].second);
            toggle.SetAnchors({1, 0.5f}, {1, 0.5f});
            toggle.Pivot = {1, 0.5f};
            toggle.AnchoredPosition = {};
        }
        stack.Gap(theme::Spacing(3));

        Node& highlight = stack.Add("Highlight", 96);
        Label(highlight, T("setting/highlight"), theme::kTextBody, theme::kTextSecondary);
        auto& options = highlight.AddComponent<ui::OptionGroup>();
        for (int i = 0; i < 4; ++i) {
            Node& option = highlight.AddChild("Option");
            option.SetAnchors({1, 0.5f}, {1, 0.5f});
            option.Pivot = {1, 0.5f};
            option.SizeDelta = {88, 88};
            option.AnchoredPosition = {-static_cast<float>(3 - i) * (88 + theme::Spacing(2)), 0};
            // A transparent disc takes the taps across the whole option.
            Fill(option, {1, 1, 1, 0}).SetShape(ui::ImageShape::Circle());
            Node& marker = option.AddChild("Selected");
            marker.Stretch();
            Fill(marker, theme::kAccent).SetShape(ui::ImageShape::Ring(4));
            Node& swatch = option.AddChild("Swatch");
            swatch.SizeDelta = {64, 64};
            Fill(swatch, kPageArt[static_cast<std::size_t>(i)]).SetShape(ui::ImageShape::Circle());
            swatch.GetComponent<ui::Image>()->SetRaycastTarget(false);
            options.AddOption(option, &marker);
        }
        options.Select(1);
        stack.Gap(theme::Spacing(2));

        Node& field = stack.Add("Search", 88);
        field.AddComponent<ui::InputField>(T("gallery/searchPlaceholder"));
        // The field sizes itself when made; here it spans the column.
        field.SizeDelta = {-2 * shape.margin, 88};
    }

    void Motion(Stack& stack) {
        stack.Title(T("gallery/motion"));
        Node& card = stack.Add("Motion", 176);
        Fill(card, theme::kSurface, theme::kRadiusCard);
        const float pad = theme::Spacing(4);

        // A progress ring filling and emptying, with its percentage.
        Node& ring = Box(card, "Progress", pad, 28, {120, 120});
        Fill(ring, theme::kHairline).SetShape(ui::ImageShape::Ring(12));
        Node& fillNode = ring.AddChild("Fill");
        fillNode.Stretch();
        auto& fill = Fill(fillNode, theme::kAccent);
        fill.SetShape(ui::ImageShape::Ring(12));
        fill.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
        fill.SetFillAmount(0);
        Node& percentNode = ring.AddChild("Percent");
        percentNode.Stretch();
        auto& percent = Label(percentNode, "0%", theme::kTextCaption, theme::kText, true, ui::TextAnchor::MiddleCenter);
        tweens.To(ui::WeakRef(fill), &ui::Image::FillAmount, &ui::Image::SetFillAmount, 1.0f, 1.8f)
            .SetEase(tween::Ease::InOutSine)
            .SetLoops(tween::kEndless, tween::LoopType::Yoyo)
            .OnUpdate([&fill, &percent] {
                percent.SetText(std::to_string(static_cast<int>(std::lround(fill.FillAmount() * 100))) + "%");
            });

        // A knob bouncing along a track.
        const float trackLeft = pad + 120 + theme::Spacing(5);
        const float trackWidth = std::max(160.0f, stack.Width() - trackLeft - pad - 96 - theme::Spacing(4));
        Node& track = Box(card, "Track", trackLeft, 84, {trackWidth, 8});
        Fill(track, theme::kHairline).SetShape(ui::ImageShape::Circle());
        Node& knob = track.AddChild("Knob");
        knob.SetAnchors({0, 0.5f}, {0, 0.5f});
        knob.SizeDelta = {40, 40};
        knob.AnchoredPosition = {20, 0};
        Fill(knob, theme::kAccent).SetShape(ui::ImageShape::Circle());
        tweens
            .To(
                knob, knob.Lifetime(), [](Node& n) { return n.AnchoredPosition.x; },
                [](Node& n, float x) { n.AnchoredPosition.x = x; }, trackWidth - 20, 1.2f)
            .SetEase(tween::Ease::OutBounce)
            .SetLoops(tween::kEndless, tween::LoopType::Yoyo);

        // A badge that breathes and a tile that changes colour.
        Node& badge = Box(card, "Pulse", stack.Width() - pad - 96, 40, {96, 96});
        auto& badgeImage = Fill(badge, theme::kAccent, theme::kRadiusButton);
        tweens.To(ui::WeakRef(badgeImage), &ui::Graphic::Color, &ui::Graphic::SetColor, theme::kSuccess, 1.5f)
            .SetEase(tween::Ease::InOutQuad)
            .SetLoops(tween::kEndless, tween::LoopType::Yoyo);
        tweens
            .To(
                badge, badge.Lifetime(), [](Node& n) { return n.LocalScale; },
                [](Node& n, Vector2 scale) { n.LocalScale = scale; }, Vector2{0.82f, 0.82f}, 0.9f)
            .SetEase(tween::Ease::InOutSine)
            .SetLoops(tween::kEndless, tween::LoopType::Yoyo);
        Node& check = badge.AddChild("Check");
        check.Stretch();
        Icon(check, theme::icon::kCheck, theme::kIconBar, theme::kOnAccent);
    }

    void Pager(Stack& stack) {
        stack.Title(T("gallery/pager"));
        Node& view = stack.Add("Pager", 280);
        view.AddComponent<ui::RectMask>();
        auto& pager = view.AddComponent<ui::RecyclingList>();
        const char* names[kPages] = {"gallery/pageAnimals", "gallery/pageFlowers", "gallery/pageMandala",
                                     "gallery/pageOcean", "gallery/pageCities"};
        pager.RegisterTemplate("Page", [] {
            auto page = std::make_unique<Node>("Page");
            page->SetAnchors({0, 0}, {0, 1});
            page->SizeDelta = {0, 0};
            Node& card = page->AddChild("Card");
            card.Stretch();
            card.AddComponent<ui::Image>().SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
            Node& art = card.AddChild("Art");
            art.SetAnchors({1, 0}, {1, 0});
            art.SizeDelta = {200, 200};
            art.AnchoredPosition = {-132, 132};
            art.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0.18f}).SetShape(ui::ImageShape::Circle());
            Node& ring = card.AddChild("Ring");
            ring.SetAnchors({1, 0}, {1, 0});
            ring.SizeDelta = {120, 120};
            ring.AnchoredPosition = {-260, 200};
            ring.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0.35f}).SetShape(ui::ImageShape::Ring(10));
            Label(Box(card, "Number", theme::Spacing(4), theme::Spacing(4), {200, 32}), "", theme::kTextCaption,
                  {1, 1, 1, 0.85f}, true);
            Label(Box(card, "Title", theme::Spacing(4), theme::Spacing(4) + 40, {520, 56}), "", theme::kTextHeadline,
                  theme::kOnAccent, true);
            Label(Box(card, "Hint", theme::Spacing(4), 280 - theme::Spacing(4) - 36, {520, 36}), "", theme::kTextBody,
                  {1, 1, 1, 0.9f});
            return page;
        });
        Node& dots = stack.Add("Dots", 40);
        std::vector<ui::NodeHandle> dotNodes;
        for (int i = 0; i < kPages; ++i) {
            Node& dot = dots.AddChild("Dot");
            dot.SizeDelta = {12, 12};
            dot.AnchoredPosition = {static_cast<float>(i - kPages / 2) * 28, 0};
            Fill(dot, theme::kHairline).SetShape(ui::ImageShape::Circle());
            dotNodes.push_back(dot.Handle());
        }
        std::string pageNames[kPages];
        for (int i = 0; i < kPages; ++i) pageNames[i] = T(names[i]);
        const std::string hint = T("gallery/pageHint");
        // The builder is gone by then; the tween manager outlives the page.
        pager.OnSnapNearestChanged = [dotNodes, &tweens = tweens](ui::RecyclingList&, int page) {
            for (int i = 0; i < kPages; ++i) {
                Node* dot = dotNodes[static_cast<std::size_t>(i)].Get();
                if (!dot) continue;
                dot->GetComponent<ui::Image>()->SetColor(i == page ? theme::kAccent : theme::kHairline);
                tweens
                    .To(
                        *dot, dot->Lifetime(), [](Node& n) { return n.SizeDelta.x; },
                        [](Node& n, float w) { n.SizeDelta.x = w; }, i == page ? 32.0f : 12.0f, 0.3f)
                    .SetEase(tween::Ease::OutCubic);
            }
        };
        pager.Init(kPages, [pageNames = std::vector<std::string>(pageNames, pageNames + kPages), hint,
                            width = stack.Width()](ui::RecyclingList& list, int index) {
            Node& page = list.NewItem("Page");
            page.SizeDelta = {width, 0};
            Node& card = *page.Find("Card");
            card.GetComponent<ui::Image>()->SetColor(kPageArt[static_cast<std::size_t>(index) % kPageArt.size()]);
            card.Find("Number")->GetComponent<ui::Text>()->SetText(std::to_string(index + 1) + " / " +
                                                                   std::to_string(kPages));
            card.Find("Title")->GetComponent<ui::Text>()->SetText(pageNames[static_cast<std::size_t>(index)]);
            card.Find("Hint")->GetComponent<ui::Text>()->SetText(hint);
            return &page;
        });
    }

    // The grid of sample pictures: tiles of a few aspect ratios with a number and, now and then, a tag or
    // a progress ring, as the library shows levels.
    void Grid(Node& view, float width, ui::ScrollRect* parent) {
        view.AddComponent<ui::RectMask>();
        auto& grid = view.AddComponent<ui::RecyclingStaggeredGrid>();
        const int columns = shape.gridColumns;
        const float spacing = theme::Spacing(2);
        const float pad = shape.margin;
        const float column =
            std::floor((width - 2 * pad - spacing * static_cast<float>(columns - 1)) / static_cast<float>(columns));
        grid.RegisterTemplate("Tile", [] {
            auto tile = std::make_unique<Node>("Tile");
            tile->AddComponent<ui::Image>().SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
            tile->AddComponent<ui::Button>();
            Node& art = tile->AddChild("Art");
            art.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0.45f}).SetShape(ui::ImageShape::Circle());
            art.GetComponent<ui::Image>()->SetRaycastTarget(false);
            Node& chip = tile->AddChild("Chip");
            chip.SetAnchors({0, 0}, {0, 0});
            chip.Pivot = {0, 0};
            chip.AnchoredPosition = {theme::Spacing(2), theme::Spacing(2)};
            chip.SizeDelta = {72, 40};
            chip.AddComponent<ui::Image>(theme::kBackground).SetShape(ui::ImageShape::Circle());
            Node& number = chip.AddChild("Number");
            number.Stretch();
            Label(number, "", theme::kTextCaption, theme::kText, true, ui::TextAnchor::MiddleCenter);
            Node& tag = tile->AddChild("Tag");
            tag.SetAnchors({1, 1}, {1, 1});
            tag.Pivot = {1, 1};
            tag.AnchoredPosition = {-theme::Spacing(2), -theme::Spacing(2)};
            tag.SizeDelta = {72, 36};
            tag.AddComponent<ui::Image>(theme::kAccent).SetShape(ui::ImageShape::Circle());
            Node& tagText = tag.AddChild("Text");
            tagText.Stretch();
            Label(tagText, "NEW", 20, theme::kOnAccent, true, ui::TextAnchor::MiddleCenter);
            Node& progress = tile->AddChild("Progress");
            progress.SetAnchors({1, 0}, {1, 0});
            progress.Pivot = {1, 0};
            progress.AnchoredPosition = {-theme::Spacing(2), theme::Spacing(2)};
            progress.SizeDelta = {40, 40};
            progress.AddComponent<ui::Image>(theme::kBackground).SetShape(ui::ImageShape::Circle());
            Node& ring = progress.AddChild("Ring");
            ring.Stretch();
            ring.SetOffsetMin({6, 6});
            ring.SetOffsetMax({-6, -6});
            auto& fill = ring.AddComponent<ui::Image>(theme::kAccent);
            fill.SetShape(ui::ImageShape::Ring(5));
            fill.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
            return tile;
        });
        constexpr std::array<float, 5> kAspects = {1.0f, 1.34f, 0.78f, 1.5f, 1.16f};
        grid.Init(kGridItems,
                  {.Placement = {.Columns = columns,
                                 .PaddingLeft = pad,
                                 .PaddingRight = pad,
                                 .PaddingTop = 0,
                                 .PaddingBottom = shape.wide ? pad : kNavHeight + theme::Spacing(6),
                                 .ColumnSpacing = spacing,
                                 .ItemSpacing = spacing}},
                  [column, columns, kAspects](ui::RecyclingStaggeredGrid& g, int index) {
                      // The first row starts at the top; the items below keep the spacing.
                      Node& tile = g.NewItem("Tile", index < columns ? std::optional<float>(0) : std::nullopt);
                      const auto i = static_cast<std::size_t>(index);
                      const float height = std::round(column * kAspects[(i * 7 + i / 3) % kAspects.size()]);
                      tile.SizeDelta = {column, height};
                      tile.GetComponent<ui::Image>()->SetColor(kSampleArt[(i * 5 + 1) % kSampleArt.size()]);
                      Node& art = *tile.Find("Art");
                      const float disc = column * (0.42f + 0.1f * static_cast<float>(i % 3));
                      art.SizeDelta = {disc, disc};
                      art.AnchoredPosition = {column * (static_cast<float>(i % 5) - 2) * 0.08f,
                                              height * (0.08f - 0.05f * static_cast<float>(i % 4))};
                      tile.Find("Chip/Number")->GetComponent<ui::Text>()->SetText(std::to_string(index + 1));
                      tile.Find("Tag")->SetActive(index % 7 == 2);
                      const bool started = index % 5 == 3;
                      tile.Find("Progress")->SetActive(started);
                      tile.Find("Progress/Ring")
                          ->GetComponent<ui::Image>()
                          ->SetFillAmount(0.25f + 0.15f * static_cast<float>(i % 4));
                      return &tile;
                  });
        if (parent) {
            // Inside the page's own scroll area: the page scrolls to its end, then the grid goes on.
            grid.Scroll().m_IsChild = true;
            grid.Scroll().SetDragRoute(nullptr, parent);
            parent->SetChildScrollRect(&grid.Scroll());
        }
    }

    void Header(Node& root) {
        Node& header = Band(root, "Header", 0, kHeaderHeight);
        Fill(header, theme::kBackground);
        const float m = shape.margin;
        Label(Band(header, "Title", theme::Spacing(5), 60, m), T("gallery/title"), theme::kTextHeadline, theme::kText,
              true);
        Label(Band(header, "Subtitle", theme::Spacing(5) + 64, 40, m), T("gallery/subtitle"), theme::kTextBody,
              theme::kTextSecondary);
        Node& settings = header.AddChild("Settings");
        settings.SetAnchors({1, 1}, {1, 1});
        settings.Pivot = {1, 1};
        settings.SizeDelta = {88, 88};
        settings.AnchoredPosition = {-m, -theme::Spacing(5)};
        Fill(settings, theme::kSurface).SetShape(ui::ImageShape::Circle());
        settings.AddComponent<ui::Button>();
        Node& glyph = settings.AddChild("Icon");
        glyph.Stretch();
        Icon(glyph, theme::icon::kSettings, theme::kIconBar, theme::kText);
        Fill(Band(header, "Hairline", kHeaderHeight - theme::kHairlineWidth, theme::kHairlineWidth), theme::kHairline);
    }

    void Navigation(Node& root) {
        const float width = std::min(shape.width - 2 * theme::Spacing(3), 720.0f);
        Node& bar = root.AddChild("Navigation");
        bar.SetAnchors({0.5f, 0}, {0.5f, 0});
        bar.Pivot = {0.5f, 0};
        bar.AnchoredPosition = {0, theme::Spacing(3)};
        bar.SizeDelta = {width, kNavHeight};
        Shadow(root, bar, theme::kRadiusCard);
        bar.SetAsLastSibling();
        Fill(bar, theme::kBackground, theme::kRadiusCard);
        const std::array<std::pair<const char*, std::string_view>, 3> tabs = {
            std::pair{"nav/library", theme::icon::kLibrary}, std::pair{"nav/daily", theme::icon::kDaily},
            std::pair{"nav/gallery", theme::icon::kGallery}};
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            const bool selected = i == 0;
            const gfx::Color ink = selected ? theme::kAccent : theme::kTextSecondary;
            Node& tab = bar.AddChild(tabs[i].first);
            tab.SetAnchors({static_cast<float>(i) / 3, 0}, {static_cast<float>(i + 1) / 3, 1});
            tab.SizeDelta = {};
            tab.AddComponent<ui::Image>(gfx::Color{1, 1, 1, 0});
            tab.AddComponent<ui::Button>();
            Node& icon = Band(tab, "Icon", 14, 48);
            Icon(icon, tabs[i].second, theme::kIconBar, ink);
            Node& label = Band(tab, "Label", 64, 32);
            Label(label, T(tabs[i].first), theme::kTextCaption, ink, selected, ui::TextAnchor::MiddleCenter);
        }
    }

    void Build(Node& root) {
        Fill(root, theme::kBackground).SetRaycastTarget(false);
        const float columnWidth = shape.wide ? std::round(shape.width * 0.5f) : shape.width;

        Node& view = root.AddChild("Page");
        view.SetAnchors({0, 0}, {0, 1});
        view.Pivot = {0, 1};
        view.AnchoredPosition = {0, -kHeaderHeight};
        view.SizeDelta = {columnWidth, -kHeaderHeight};
        view.AddComponent<ui::RectMask>();
        auto& scroll = view.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Horizontal = false});
        Node& content = view.AddChild("Content");
        content.SetAnchors({0, 1}, {1, 1});
        content.Pivot = {0.5f, 1};
        content.AnchoredPosition = {};
        scroll.SetContent(content);

        // The column's width must be known while the stack measures, before any frame has laid it out.
        content.SizeDelta = {0, 0};
        Stack stack(content, shape.margin);
        view.SizeDelta.x = columnWidth;
        stack.Gap(theme::Spacing(1));
        Buttons(stack);
        stack.Gap(kSectionGap);
        Texts(stack);
        stack.Gap(kSectionGap);
        Switches(stack);
        stack.Gap(kSectionGap);
        Motion(stack);
        stack.Gap(kSectionGap);
        Pager(stack);

        const float viewHeight = shape.height - kHeaderHeight;
        if (shape.wide) {
            stack.Gap(kNavHeight + theme::Spacing(6));
            content.SizeDelta.y = stack.Top();
            Node& side = root.AddChild("Pictures");
            side.SetAnchors({0, 0}, {0, 1});
            side.Pivot = {0, 1};
            side.AnchoredPosition = {columnWidth, -kHeaderHeight};
            side.SizeDelta = {shape.width - columnWidth, -kHeaderHeight};
            Fill(Box(side, "Divider", 0, 0, {theme::kHairlineWidth, viewHeight}), theme::kHairline);
            Stack title(side, shape.margin);
            title.Title(T("gallery/grid"));
            Node& grid = Box(side, "Grid", 0, title.Top(), {shape.width - columnWidth, viewHeight - title.Top()});
            Grid(grid, shape.width - columnWidth, nullptr);
        } else {
            stack.Gap(kSectionGap);
            stack.Title(T("gallery/grid"));
            Node& grid = Band(content, "Grid", stack.Top(), viewHeight);
            content.SizeDelta.y = stack.Top() + viewHeight;
            Grid(grid, shape.width, &scroll);
        }
        Header(root);
        Navigation(root);
    }
};

Shape ShapeFor(Vector2 screen) {
    Shape shape;
    const float aspect = screen.y > 0 ? screen.x / screen.y : 0.5f;
    float reference = theme::kReferenceWidthPhone;
    if (aspect > 1.2f) {
        reference = theme::kReferenceWidthTablet;
    } else if (aspect > 0.65f) {
        reference = theme::kReferenceWidthWide;
    }
    // The reference fits the screen: the width is kept on screens taller than it, the height on wider ones.
    const float referenceAspect = reference / theme::kReferenceHeight;
    if (aspect < referenceAspect) {
        shape.width = reference;
        shape.height = reference / std::max(aspect, 0.01f);
    } else {
        shape.height = theme::kReferenceHeight;
        shape.width = theme::kReferenceHeight * aspect;
    }
    shape.wide = shape.width >= 1500;
    shape.margin = shape.wide ? theme::Spacing(6) : theme::Spacing(5);
    shape.gridColumns = shape.wide ? 3 : (shape.width >= 1000 ? 3 : 2);
    return shape;
}

}  // namespace

void BuildGalleryPage(ui::Canvas& canvas, Vector2 screenPixels, const GalleryTexts& texts,
                      tween::TweenManager& tweens) {
    Builder builder{texts, tweens, ShapeFor(screenPixels)};
    auto& scaler = canvas.Scaler();
    scaler.ScaleMode = ui::CanvasScaler::Mode::ScaleWithScreenSize;
    scaler.ReferenceResolution = {builder.shape.width, builder.shape.height};
    scaler.MatchWidthOrHeight = 0;
    canvas.SetScreenSize(screenPixels);
    builder.Build(canvas.Root());
}

}  // namespace hp::gallery

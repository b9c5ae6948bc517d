#include "screens/dialogs/SettingController.h"

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "analytics/EventTracker.h"
#include "app/Commands.h"
#include "app/DebugLogger.h"
#include "platform/async/Lifetime.h"
#include "platform/ui/Node.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Theme.h"
#include "screens/debug/SettingDebugController.h"
#include "screens/shell/Layout.h"
#include "screens/shell/Motion.h"
#include "screens/shell/SafeAreaController.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kHeaderHeight = 136;
constexpr float kColumnMaxWidth = 800;
constexpr float kMargin = theme::Spacing(5);
constexpr float kCardPadding = theme::Spacing(4);
constexpr float kRowHeight = 112;
constexpr float kSectionGap = theme::Spacing(5);
constexpr float kSectionTitleHeight = 40;
constexpr float kOptionGap = theme::Spacing(3);
constexpr float kOptionsCardHeight = SettingOptionController::kSize + 2 * theme::Spacing(3);
constexpr float kDebugAreaSize = 120;
constexpr float kFooterBottom = theme::Spacing(4);
constexpr float kLinksHeight = 56;
constexpr float kVersionHeight = 48;

// The highlight patterns, one option each; none before the launch has published them.
std::vector<std::shared_ptr<const gfx::Texture>> HighlightTextures(const app::ConfigModel& config) {
    if (!config.TextureHighlights) return {};
    return {config.TextureHighlights->begin(), config.TextureHighlights->end()};
}

const char* SwitchState(bool on) { return on ? "open" : "close"; }

// A white card `height` high, `top` below the column's top.
ui::Node& Card(ui::Node& column, std::string name, float top, float height) {
    ui::Node& card = Band(column, std::move(name), top, height, kMargin);
    Fill(card, theme::kBackground, theme::kRadiusCard);
    return card;
}

ui::Button& InvisibleButton(ui::Node& node) {
    auto& button = node.AddComponent<ui::Button>();
    button.SetTargetGraphic(&HitArea(node));
    button.SetPressedScale(1);
    return button;
}

// The parts of the page, top to bottom; each builder places its part at `top` and moves `top` past it.

struct HeaderPart {
    ui::Node& node;
    ui::Button& close;
};

// Back to where the dialog came from, and the title.
HeaderPart BuildHeader(ui::Node& column, ScreenContext& context, float& top) {
    ui::Node& header = Band(column, "Header", top, kHeaderHeight);
    Label(Stretched(header, "Title"), context.Text("setting/title"), theme::kTextHeadline, theme::kText, true,
          ui::TextAnchor::MiddleCenter);
    auto& close = IconButton(header, "ButtonClose", theme::icon::kBack, theme::kBackground);
    close.GetNode().SetAnchors({0, 0.5f}, {0, 0.5f});
    close.GetNode().Pivot = {0, 0.5f};
    close.GetNode().AnchoredPosition = {kMargin, 0};
    top += kHeaderHeight + theme::Spacing(2);
    return {header, close};
}

struct SwitchesPart {
    std::array<SettingSwitchController*, 5> toggles{};
};

// One card of the switch rows with hairlines between them.
SwitchesPart BuildSwitches(ui::Node& column, ScreenContext& context, float& top) {
    struct Row {
        const char* name;
        const char* term;
    };
    constexpr Row kRows[] = {{"Vibration", "setting/vibration"},
                             {"AutoSwitch", "setting/autoSwitch"},
                             {"FillAnimation", "setting/fillAnimation"},
                             {"LargerNumbers", "setting/largerNumbers"},
                             {"ReduceMotion", "setting/reduceMotion"}};
    static_assert(std::size(kRows) == std::tuple_size_v<decltype(SwitchesPart::toggles)>);
    SwitchesPart part;
    const float height = kRowHeight * static_cast<float>(part.toggles.size());
    ui::Node& switches = Card(column, "Switches", top, height);
    for (std::size_t i = 0; i < part.toggles.size(); ++i) {
        const float rowTop = kRowHeight * static_cast<float>(i);
        if (i > 0)
            Fill(Band(switches, "Hairline", rowTop - theme::kHairlineWidth / 2, theme::kHairlineWidth, kCardPadding),
                 theme::kHairline);
        ui::Node& row = Band(switches, std::string("Row") + kRows[i].name, rowTop, kRowHeight, kCardPadding);
        ui::Node& label = Stretched(row, "Label");
        label.SetOffsetMax({-(theme::kSwitchWidth + theme::Spacing(2)), 0});
        Label(label, context.Text(kRows[i].term), theme::kTextSubtitle, theme::kText);
        part.toggles[i] = &SettingSwitchController::Build(row, std::string("Switch") + kRows[i].name);
    }
    top += height + kSectionGap;
    return part;
}

struct HighlightPart {
    ui::Node& title;
    ui::Node& options;
};

// The section title and the card that the highlight options fill.
HighlightPart BuildHighlight(ui::Node& column, ScreenContext& context, float& top) {
    ui::Node& title = Band(column, "HighlightTitle", top, kSectionTitleHeight, kMargin + theme::Spacing(1));
    Label(title, context.Text("setting/highlight"), theme::kTextBody, theme::kTextSecondary, true);
    top += kSectionTitleHeight + theme::Spacing(2);
    ui::Node& options = Stretched(Card(column, "Highlight", top, kOptionsCardHeight), "Options");
    top += kOptionsCardHeight + kSectionGap;
    return {title, options};
}

struct DebugPanelPart {
    ui::Node& panel;
    ui::CanvasGroup& group;
};

// Shown in debug mode: the heading, then the debug page, which the controller adds when the panel shows.
DebugPanelPart BuildDebugPanel(ui::Node& column, ScreenContext& context, float top) {
    ui::Node& debug = Card(column, "PanelDebug", top, kRowHeight);
    auto& group = debug.AddComponent<ui::CanvasGroup>();
    ui::Node& row = Band(debug, "Row", 0, kRowHeight, kCardPadding);
    Label(row, context.Text("setting/debugMode"), theme::kTextSubtitle, theme::kText);
    ui::Node& icon = row.AddChild("Icon");
    icon.SetAnchors({1, 0.5f}, {1, 0.5f});
    icon.Pivot = {1, 0.5f};
    icon.SizeDelta = {theme::kIconDialog, theme::kIconDialog};
    Icon(icon, theme::icon::kCheck, theme::kIconDialog, theme::kSuccess);
    Fill(Band(debug, "Hairline", kRowHeight - theme::kHairlineWidth / 2, theme::kHairlineWidth, kCardPadding),
         theme::kHairline);
    return {debug, group};
}

// Between the header and the footer, the content that scrolls when it does not fit: the switches, the
// highlight style and, in debug mode, the debug page.
ui::Node& BuildBody(ui::Node& column) {
    ui::Node& viewport = Stretched(column, "Body");
    viewport.SetOffsetMax({0, -(kHeaderHeight + theme::Spacing(2))});
    viewport.SetOffsetMin({0, kFooterBottom + kLinksHeight + kVersionHeight + theme::Spacing(2)});
    viewport.AddComponent<ui::RectMask>();
    // Drags that start between the controls still scroll.
    HitArea(viewport);
    auto& scroll = viewport.AddComponent<ui::ScrollRect>(ui::ScrollSettings{.Horizontal = false, .Vertical = true});
    ui::Node& content = Band(viewport, "Content", 0, 0);
    scroll.SetContent(content);
    return content;
}

struct FooterPart {
    ui::Node& node;
    ui::Button& terms;
    ui::Button& privacy;
    ui::Text& versionText;
    ui::Button& versionButton;
};

// At the bottom of the column: the two documents side by side, and the version under them.
FooterPart BuildFooter(ui::Node& column, ScreenContext& context) {
    ui::Node& footer = column.AddChild("Footer");
    footer.SetAnchors({0, 0}, {1, 0});
    footer.Pivot = {0.5f, 0};
    footer.AnchoredPosition = {0, kFooterBottom};
    footer.SizeDelta = {0, kLinksHeight + kVersionHeight};
    ui::Node& links = Band(footer, "Links", 0, kLinksHeight);
    auto link = [&](const char* name, const char* term, float anchorMin, ui::TextAnchor alignment) -> ui::Button& {
        ui::Node& node = links.AddChild(name);
        node.SetAnchors({anchorMin, 0}, {anchorMin + 0.5f, 1});
        node.SizeDelta = {-2 * theme::Spacing(3), 0};
        auto& button = node.AddComponent<ui::Button>();
        button.SetTargetGraphic(&HitArea(node));
        Label(Stretched(node, "Label"), context.Text(term), theme::kTextBody, theme::kTextSecondary, false, alignment);
        return button;
    };
    ui::Button& terms = link("ButtonTerms", "setting/terms", 0, ui::TextAnchor::MiddleRight);
    ui::Button& privacy = link("ButtonPrivacy", "setting/privacy", 0.5f, ui::TextAnchor::MiddleLeft);
    Label(Stretched(links, "Separator"), "\xc2\xb7", theme::kTextBody, theme::kTextSecondary, true,
          ui::TextAnchor::MiddleCenter);
    ui::Node& version = Band(footer, "ButtonVersion", kLinksHeight, kVersionHeight);
    version.SetAnchors({0.5f, 1}, {0.5f, 1});
    version.SizeDelta = {240, kVersionHeight};
    auto& versionText =
        Label(version, "", theme::kTextCaption, theme::kTextSecondary, false, ui::TextAnchor::MiddleCenter);
    return {footer, terms, privacy, versionText, InvisibleButton(version)};
}

using DebugToggles = std::array<ui::Button*, SettingController::kDebugToggleCount>;

// Five areas that show nothing: the top corner, the title, the section title and the two bottom corners.
DebugToggles BuildDebugToggles(ui::Node& header, ui::Node& sectionTitle, ui::Node& column) {
    struct Area {
        ui::Node& within;
        gfx::Vector2 anchor;
        gfx::Vector2 size;
    };
    const Area kAreas[] = {
        {header, {1, 0.5f}, {kIconButtonSize + kMargin, kHeaderHeight}},
        {header, {0.5f, 0.5f}, {theme::Spacing(30), kHeaderHeight}},
        {sectionTitle, {0, 0.5f}, {theme::Spacing(30), kSectionTitleHeight}},
        {column, {0, 0}, {kDebugAreaSize, kDebugAreaSize}},
        {column, {1, 0}, {kDebugAreaSize, kDebugAreaSize}},
    };
    static_assert(std::size(kAreas) == SettingController::kDebugToggleCount);
    DebugToggles toggles{};
    for (std::size_t i = 0; i < toggles.size(); ++i) {
        ui::Node& node = kAreas[i].within.AddChild("ButtonDebugToggle" + std::to_string(i + 1));
        node.SetAnchors(kAreas[i].anchor, kAreas[i].anchor);
        node.Pivot = kAreas[i].anchor;
        node.SizeDelta = kAreas[i].size;
        toggles[i] = &InvisibleButton(node);
    }
    return toggles;
}

}  // namespace

SettingController::SettingController(ui::Node& node, ScreenContext& context, Parts parts)
    : UIBaseController(node),
      switchVibration(parts.switchVibration),
      switchAutoSwitch(parts.switchAutoSwitch),
      switchFillAnimation(parts.switchFillAnimation),
      switchLargerNumbers(parts.switchLargerNumbers),
      switchReduceMotion(parts.switchReduceMotion),
      optionContainer(parts.optionContainer.Handle()),
      textVersion(parts.textVersion),
      panelDebug(parts.panelDebug.Handle()),
      groupDebug(parts.groupDebug),
      _content(parts.content.Handle()),
      _contentHeight(parts.contentHeight),
      _context(context),
      _configModel(context.Bus.GetModel<app::ConfigModel>()),
      _appModel(context.Bus.GetModel<app::AppModel>()) {
    // A development build, or a run already unlocked, shows the panel from the start.
    const bool debugMode = app::AppModel::DebugMode();
    parts.groupDebug.SetAlpha(debugMode ? 1 : 0);
    parts.panelDebug.SetActive(debugMode);
    LayOutDebugPanel();

    parts.textVersion.SetText("v" + context.Bus.Services().build->Version);
    parts.buttonVersion.AddOnClick([this] { OnClickVersion(); });

    parts.buttonClose.AddOnClick([this] { OnClickClose(); });
    parts.buttonTeams.AddOnClick([this] { OnClickTeams(); });
    parts.buttonPrivacy.AddOnClick([this] { OnClickPrivacy(); });
    parts.switchVibration.SetOnClick([this] { OnClickVibration(); });
    parts.switchAutoSwitch.SetOnClick([this] { OnClickAutoSwitch(); });
    parts.switchFillAnimation.SetOnClick([this] { OnClickFillAnimation(); });
    parts.switchLargerNumbers.SetOnClick([this] { OnClickLargerNumbers(); });
    parts.switchReduceMotion.SetOnClick([this] { OnClickReduceMotion(); });
    for (int i = 0; i < kDebugToggleCount; ++i)
        if (ui::Button* area = parts.buttonDebugToggle[static_cast<std::size_t>(i)])
            area->AddOnClick([this, i] { OnClickDebugToggle(i + 1); });

    parts.switchVibration.SetSwitchStatus(_configModel.SettingVibrate());
    parts.switchAutoSwitch.SetSwitchStatus(_configModel.SettingAutoSwitchColor());
    parts.switchFillAnimation.SetSwitchStatus(_configModel.SettingPaintAnimation());
    parts.switchLargerNumbers.SetSwitchStatus(_configModel.SettingLargerNumbers());
    parts.switchReduceMotion.SetSwitchStatus(_configModel.SettingReduceMotion());

    const auto textures = HighlightTextures(_configModel);
    const auto count = static_cast<int>(textures.size());
    for (int i = 0; i < count; ++i) {
        const float x =
            (static_cast<float>(i) - static_cast<float>(count - 1) / 2) * (SettingOptionController::kSize + kOptionGap);
        SettingOptionController& option = parts.optionTemplate(parts.optionContainer, i, x);
        option.Init(i, textures[static_cast<std::size_t>(i)], [this](std::int32_t index) { OnSwitchHighlight(index); });
        _optionHighlights.emplace_back(option);
    }
    OnSwitchHighlight(_configModel.SettingHighlightStyle());

    analytics::EventTracker::ShowSettingPage();
}

ui::Node& SettingController::Build(ui::Node& parent, ScreenContext& context) {
    ui::Node& page = Stretched(parent, "Setting");
    Fill(page, theme::kSurface);
    ui::Node& safe = Stretched(page, "SafeArea");
    safe.AddComponent<SafeAreaController>(context.Bus);
    ui::Node& column = safe.AddChild("Column");
    column.SetAnchors({0.5f, 0}, {0.5f, 1});
    column.SizeDelta = {std::min(parent.Size().x, kColumnMaxWidth), 0};

    float top = 0;
    HeaderPart header = BuildHeader(column, context, top);
    ui::Node& body = BuildBody(column);
    float bodyTop = 0;
    SwitchesPart switches = BuildSwitches(body, context, bodyTop);
    HighlightPart highlight = BuildHighlight(body, context, bodyTop);
    DebugPanelPart debug = BuildDebugPanel(body, context, bodyTop);
    FooterPart footer = BuildFooter(column, context);
    const DebugToggles toggles = BuildDebugToggles(header.node, highlight.title, column);
    // The corner areas lie under the footer's links, which keep their taps.
    footer.node.SetAsLastSibling();

    page.AddComponent<SettingController>(
        context, Parts{.buttonClose = header.close,
                       .buttonTeams = footer.terms,
                       .buttonPrivacy = footer.privacy,
                       .switchVibration = *switches.toggles[0],
                       .switchAutoSwitch = *switches.toggles[1],
                       .switchFillAnimation = *switches.toggles[2],
                       .switchLargerNumbers = *switches.toggles[3],
                       .switchReduceMotion = *switches.toggles[4],
                       .optionTemplate = [](ui::Node& container, int index, float x) -> SettingOptionController& {
                           return SettingOptionController::Build(container, "Highlight" + std::to_string(index + 1), x);
                       },
                       .optionContainer = highlight.options,
                       .textVersion = footer.versionText,
                       .buttonVersion = footer.versionButton,
                       .buttonDebugToggle = toggles,
                       .panelDebug = debug.panel,
                       .groupDebug = debug.group,
                       .content = body,
                       .contentHeight = bodyTop});
    return page;
}

void SettingController::Register(ui::PageResources& pages, ScreenContext& context) {
    pages.Register("UI/Setting",
                   [&context](ui::Node& parent) -> async::Task<ui::Node*> { co_return &Build(parent, context); });
}

async::Task<void> SettingController::Show(Callbacks /*callback*/) {
    ui::Node& page = GetNode();
    if (page.ActiveSelf()) co_return;
    co_await async::OwnedBy(Lifetime());
    co_await motion::SlideIn(_context.Tweens, page, _context.ReduceMotion());
    _pageShowed = true;
}

async::Task<void> SettingController::Hide(std::function<void()> /*callback*/) {
    ui::Node& page = GetNode();
    if (!page.ActiveSelf() || _pageHiding || !_pageShowed) co_return;
    co_await async::OwnedBy(Lifetime());
    _pageHiding = true;
    co_await motion::SlideOut(_context.Tweens, page, _context.ReduceMotion());
    page.Destroy();
}

void SettingController::OnClickClose() { _context.Bus.SendCommand(app::CommandHideSetting{}); }

void SettingController::OpenUrl(const std::string& url) const {
    if (!_context.Bus.Services().native.device->OpenUrl(url))
        app::DebugLogger::LogWarning("the system did not open " + url, "SettingController");
}

void SettingController::OnClickTeams() { OpenUrl(_appModel.TeamsUrl); }

void SettingController::OnClickPrivacy() { OpenUrl(_appModel.PrivacyUrl); }

void SettingController::OnClickVibration() {
    const bool on = !_configModel.SettingVibrate();
    _configModel.SetSettingVibrate(on);
    if (auto* toggle = switchVibration.Get()) toggle->SetSwitchStatus(on);
    analytics::EventTracker::ModifySetting("Vibration", SwitchState(on));
}

void SettingController::OnClickAutoSwitch() {
    const bool on = !_configModel.SettingAutoSwitchColor();
    _configModel.SetSettingAutoSwitchColor(on);
    if (auto* toggle = switchAutoSwitch.Get()) toggle->SetSwitchStatus(on);
    analytics::EventTracker::ModifySetting("AutoSwitch", SwitchState(on));
}

void SettingController::OnClickFillAnimation() {
    const bool on = !_configModel.SettingPaintAnimation();
    _configModel.SetSettingPaintAnimation(on);
    if (auto* toggle = switchFillAnimation.Get()) toggle->SetSwitchStatus(on);
    analytics::EventTracker::ModifySetting("FillAnimation", SwitchState(on));
}

void SettingController::OnClickLargerNumbers() {
    const bool on = !_configModel.SettingLargerNumbers();
    _configModel.SetSettingLargerNumbers(on);
    if (auto* toggle = switchLargerNumbers.Get()) toggle->SetSwitchStatus(on);
}

void SettingController::OnClickReduceMotion() {
    const bool on = !_configModel.SettingReduceMotion();
    _configModel.SetSettingReduceMotion(on);
    if (auto* toggle = switchReduceMotion.Get()) toggle->SetSwitchStatus(on);
}

void SettingController::OnSwitchHighlight(std::int32_t index) {
    _configModel.SetSettingHighlightStyle(index);
    for (std::size_t i = 0; i < _optionHighlights.size(); ++i)
        if (auto* option = _optionHighlights[i].Get()) option->SetSelected(static_cast<std::int32_t>(i) == index);
    analytics::EventTracker::ShowHighlightSetting(std::to_string(index + 1));
}

void SettingController::OnClickVersion() {
    const std::int32_t before = _debugSwitchTrigger++;
    const bool allAreas = std::all_of(_debugToggle.begin(), _debugToggle.end(), [](bool tapped) { return tapped; });
    if (before > _context.Bus.Services().build->DebugUnlockThreshold && allAreas) {
        app::AppModel::SetDebugMode(true);
        DebugPanelShow();
    }
}

void SettingController::OnClickDebugToggle(int which) {
    if (which >= 1 && which <= kDebugToggleCount) _debugToggle[static_cast<std::size_t>(which - 1)] = true;
}

void SettingController::LayOutDebugPanel() {
    ui::Node* content = _content.Get();
    ui::Node* panel = panelDebug.Get();
    if (!content || !panel) return;
    float height = _contentHeight;
    if (panel->ActiveSelf()) {
        // Built the first time the panel shows, so that a player's dialog never reads the machine's facts.
        if (!panel->FindByName("DebugPage"))
            panel->SizeDelta.y =
                kRowHeight + SettingDebugController::Build(*panel, _context, kRowHeight).GetNode().SizeDelta.y;
        height += panel->SizeDelta.y + kSectionGap;
    }
    content->SizeDelta.y = height;
}

void SettingController::DebugPanelShow() {
    if (ui::Node* panel = panelDebug.Get()) panel->SetActive(app::AppModel::DebugMode());
    LayOutDebugPanel();
    if (ui::CanvasGroup* group = groupDebug.Get()) motion::Fade(_context.Tweens, *group, 1, 0.5f);
}

}  // namespace hp::screens

/*
 * Builds the debug page and fills it with device and memory facts. The Build helpers add rows to
 * the page from top to bottom and return references to the parts that matter, which the
 * constructor keeps as handles and wires to the click methods. FillTexts must run before LayOut,
 * because row heights follow from the wrapped texts. Most facts are read once, when the page is
 * made; the frame rate is renewed each frame, and the local cache size arrives from a coroutine
 * started when the page is first enabled.
 */
#include "screens/debug/SettingDebugController.h"

#include <algorithm>
#include <string_view>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "analytics/EventTrackSystem.h"
#include "app/AppServices.h"
#include "app/AppUtil.h"
#include "app/BusEvents.h"
#include "platform/async/Lifetime.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/GraphicsFacts.h"
#include "platform/native/MachineFacts.h"
#include "platform/ui/Node.h"
#include "platform/ui/Theme.h"
#include "screens/debug/DebugPanelController.h"
#include "screens/debug/DebugTexts.h"
#include "screens/shell/Layout.h"

namespace hp::screens {

namespace theme = ui::theme;

namespace {

constexpr float kPadding = theme::Spacing(4);
constexpr float kGap = theme::Spacing(2);
constexpr float kButtonHeight = 72;
constexpr int kButtonsPerRow = 3;
constexpr float kLabelWidth = 232;
constexpr float kFactLineHeight = 40;
constexpr float kFactSpacing = theme::Spacing(1);
constexpr float kSectionTitleHeight = 64;
constexpr float kTitleGap = theme::Spacing(1);
constexpr float kShortShaderLevelHeight = 120;
constexpr float kDeepLinkButtonWidth = 136;

// A row `height` high across the page, inside its padding; its top is set when the page is laid out.
ui::Node& Row(ui::Node& page, std::string name, float height) {
    return Band(page, std::move(name), 0, height, kPadding);
}

// Places a button in one of kButtonsPerRow equal columns of the row. Each edge between two columns
// gives up half of kGap, and the row's outer edges give up nothing, so the buttons end flush with
// the rows above and below. Column 0 starts at 0 and ends kGap / 2 before the first third; column
// 1 is inset on both sides.
ui::Button& ToolButton(ui::Node& row, std::string name, std::string label, int column, gfx::Color fill,
                       gfx::Color ink) {
    ui::Node& node = row.AddChild(std::move(name));
    node.SetAnchors({static_cast<float>(column) / kButtonsPerRow, 0},
                    {static_cast<float>(column + 1) / kButtonsPerRow, 1});
    node.SetOffsetMin({column == 0 ? 0 : kGap / 2, 0});
    node.SetOffsetMax({column + 1 == kButtonsPerRow ? 0 : -kGap / 2, 0});
    ui::Button& button = TextButton(node, std::move(label), fill, ink);
    // Relies on TextButton having made a child named "Label" that holds a text; the result is not
    // checked.
    node.FindByName("Label")->GetComponent<ui::Text>()->SetFontSize(theme::kTextBody);
    return button;
}

ui::Button& SurfaceButton(ui::Node& row, std::string name, std::string label, int column) {
    return ToolButton(row, std::move(name), std::move(label), column, theme::kSurface, theme::kText);
}

void SectionTitle(ui::Node& page, std::string name, std::string title) {
    ui::Node& row = Row(page, std::move(name), kSectionTitleHeight);
    ui::Node& label = Stretched(row, "Label");
    // The title's box ends kTitleGap above the row's lower edge, which parts it from the first row
    // of the section, since rows themselves are stacked without gaps.
    label.SetOffsetMin({0, kTitleGap});
    Label(label, std::move(title), theme::kTextCaption, theme::kTextSecondary, true, ui::TextAnchor::LowerLeft);
}

// A fact: its name on the left, its value wrapped beside it in a node named `name`.
ui::Text& Fact(ui::Node& page, std::string name, std::string label) {
    // The row is named apart from the value node inside it, so that looking up the plain name
    // finds the value.
    ui::Node& row = Row(page, "Row" + name, kFactLineHeight);
    ui::Node& labelNode = Box(row, "Label", 0, 0, {kLabelWidth, kFactLineHeight});
    Label(labelNode, std::move(label), theme::kTextCaption, theme::kTextSecondary, false, ui::TextAnchor::UpperLeft);
    ui::Node& value = row.AddChild(std::move(name));
    // Anchored along the row's top edge, so the lower offset is minus the value's height. LayOut
    // relies on this when it replaces the one-line height set here with the measured one.
    value.SetAnchors({0, 1}, {1, 1});
    value.Pivot = {0.5f, 1};
    value.SetOffsetMin({kLabelWidth, -kFactLineHeight});
    value.SetOffsetMax({0, 0});
    auto& text = Label(value, "", theme::kTextCaption, theme::kText, false, ui::TextAnchor::UpperLeft);
    text.SetWrap(true);
    // Device strings are shown as they come, with any angle brackets in them left as plain
    // characters.
    text.SetRichText(false);
    return text;
}

// The field fills the row but for `rightInset` at its right end, which leaves room for a button; 0
// gives it the whole width.
ui::InputField& Field(ui::Node& row, std::string name, std::string placeholder, float rightInset) {
    ui::Node& node = row.AddChild(std::move(name));
    auto& field = node.AddComponent<ui::InputField>(std::move(placeholder));
    node.Stretch();
    node.SetOffsetMax({-rightInset, 0});
    field.TextComponent().SetFontSize(theme::kTextCaption);
    return field;
}

// The overlay's three switches, then the rating prompt and the memory cleanup.
SettingDebugController::Tools BuildTools(ui::Node& page) {
    SectionTitle(page, "ToolsTitle", "Tools");
    ui::Node& overlay = Row(page, "RowOverlay", kButtonHeight);
    ui::Button& events = SurfaceButton(overlay, "ButtonEventDebug", "Events", 0);
    ui::Button& fps = SurfaceButton(overlay, "ButtonFpsDebug", "Frame rate", 1);
    ui::Button& ram = SurfaceButton(overlay, "ButtonRamDebug", "Memory", 2);
    // An empty row serves as the space between the two rows of buttons, because LayOut puts each
    // row directly under the one before.
    Row(page, "Gap", kGap - theme::Spacing(1));
    ui::Node& actions = Row(page, "RowActions", kButtonHeight);
    ui::Button& score = SurfaceButton(actions, "ButtonScoreDebug", "Rating", 0);
    ui::Button& gc = SurfaceButton(actions, "ButtonGc", "Clean up", 1);
    return {.buttonEventDebug = events, .buttonFPSDebug = fps, .buttonRamDebug = ram, .buttonScoreDebug = score,
            .buttonGC = gc};
}

// The link's field, with the button that follows it at the row's right end.
SettingDebugController::DeepLink BuildDeepLink(ui::Node& page) {
    SectionTitle(page, "DeepLinkTitle", "Deep link");
    ui::Node& row = Row(page, "RowDeepLink", kButtonHeight);
    // The inset is the button's width and one gap, so the field ends kGap before the button.
    ui::InputField& field =
        Field(row, "InputDeepLink", R"({"action":"page","detail":"daily"})", kDeepLinkButtonWidth + kGap);
    ui::Node& openNode = row.AddChild("ButtonDeepLinkDebug");
    openNode.SetAnchors({1, 0}, {1, 1});
    openNode.Pivot = {1, 0.5f};
    // Only the width is given; the height comes from the anchors, which span the row.
    openNode.SizeDelta = {kDeepLinkButtonWidth, 0};
    ui::Button& open = TextButton(openNode, "Open", theme::kAccent, theme::kOnAccent);
    openNode.FindByName("Label")->GetComponent<ui::Text>()->SetFontSize(theme::kTextBody);
    return {.inputDeepLink = field, .buttonDeepLinkDebug = open};
}

SettingDebugController::DeviceFacts BuildDeviceFacts(ui::Node& page) {
    SectionTitle(page, "DeviceTitle", "Device");
    // The initialisers in braces run in the order written, and each call adds a row to the page,
    // so this order is also the order on the screen. It must follow the order of the struct's
    // fields as well, as designated initialisers demand.
    return {.textResolution = Fact(page, "TextResolution", "Screen"),
            .textDeviceRam = Fact(page, "TextDeviceRam", "Memory"),
            .textDeviceGRam = Fact(page, "TextDeviceGRam", "Graphics memory"),
            .textDeviceModel = Fact(page, "TextDeviceModel", "Model"),
            .textCPU = Fact(page, "TextCPU", "Processor"),
            .textGPU = Fact(page, "TextGPU", "Graphics"),
            .textShaderLevel = Fact(page, "TextShaderLevel", "Shader level"),
            .textMaxTexSize = Fact(page, "TextMaxTexSize", "Largest texture"),
            .textOS = Fact(page, "TextOS", "System"),
            .textFrameRate = Fact(page, "TextFrameRate", "Frame rate"),
            .textLanguageCode = Fact(page, "TextLanguageCode", "Language"),
            .textRegionCode = Fact(page, "TextRegionCode", "Region")};
}

SettingDebugController::MemoryFacts BuildMemoryFacts(ui::Node& page) {
    SectionTitle(page, "MemoryTitle", "Memory");
    // As with the device facts, the order of these calls sets the order of the rows.
    return {.textRamTextureSize = Fact(page, "TextRamTextureSize", "Textures"),
            .textRamThumbCount = Fact(page, "TextRamThumbCount", "Thumbnails"),
            .textLocalCacheSize = Fact(page, "TextLocalCacheSize", "Local cache")};
}

// Gives back to the system what the game does not use: the thumbnails no view shows, then the heap's free
// pages.
void CleanUpMemory(transfer::CacheSystem& cache) {
    cache.DebugReleaseUnusedTextures();
#if defined(__GLIBC__)
    // Comes after the release, so that heap memory freed by it can be returned too. The call
    // exists only in glibc, hence the guard here and around its header; elsewhere the cleanup ends
    // with the textures.
    malloc_trim(0);
#endif
}

}  // namespace

// Takes the page's parts by reference and keeps those needed later as handles, which have to be
// asked for their target at each use. The buttons are not kept: they only get a click handler that
// captures this component.
SettingDebugController::SettingDebugController(ui::Node& node, ScreenContext& context, Parts parts)
    : Component(node),
      textResolution(parts.device.textResolution),
      textDeviceRam(parts.device.textDeviceRam),
      textDeviceGRam(parts.device.textDeviceGRam),
      textDeviceModel(parts.device.textDeviceModel),
      textCPU(parts.device.textCPU),
      textGPU(parts.device.textGPU),
      textShaderLevel(parts.device.textShaderLevel),
      textMaxTexSize(parts.device.textMaxTexSize),
      textOS(parts.device.textOS),
      textFrameRate(parts.device.textFrameRate),
      textLanguageCode(parts.device.textLanguageCode),
      textRegionCode(parts.device.textRegionCode),
      textRamTextureSize(parts.memory.textRamTextureSize),
      textRamThumbCount(parts.memory.textRamThumbCount),
      textLocalCacheSize(parts.memory.textLocalCacheSize),
      inputDeepLink(parts.deepLink.inputDeepLink),
      inputFcmToken(parts.inputFcmToken),
      rectTextShaderLevel(parts.device.textShaderLevel.GetNode().Handle()),
      _context(context),
      _appModel(context.Bus.GetModel<app::AppModel>()),
      _gamingModel(context.Bus.GetModel<level::GamingModel>()),
      _cacheSystem(context.Bus.GetSystem<transfer::CacheSystem>()) {
    parts.tools.buttonEventDebug.AddOnClick([this] { OnClickEventDebug(); });
    parts.tools.buttonScoreDebug.AddOnClick([this] { OnClickScoreDebug(); });
    parts.tools.buttonFPSDebug.AddOnClick([this] { OnClickFPSDebug(); });
    parts.tools.buttonRamDebug.AddOnClick([this] { OnClickRamDebug(); });
    parts.deepLink.buttonDeepLinkDebug.AddOnClick([this] { OnClickDeepLinkDebug(); });
    parts.tools.buttonGC.AddOnClick([this] { OnClickGC(); });
    // The texts and _shaderLevelShort have to be set before the layout, which measures the one and
    // reads the other.
    FillTexts();
    LayOut();
}

void SettingDebugController::OnEnable() {
    // The cache is walked on a worker, once, and only when the page is seen.
    if (_localCacheSizeAsked) return;
    // Set before the coroutine starts, so that hiding and showing the page again does not begin a
    // second walk. The size shown is therefore the one found at the first showing.
    _localCacheSizeAsked = true;
    async::Spawn(ShowLocalCacheSize(), "DebugLocalCacheSize");
}

// Makes the page as a band of no height at `top`; LayOut gives it its real height once the rows
// are known. The calls below add the rows in the order they appear on the screen, so moving one
// moves its section.
SettingDebugController& SettingDebugController::Build(ui::Node& parent, ScreenContext& context, float top) {
    ui::Node& page = Band(parent, "DebugPage", top, 0);
    const Tools tools = BuildTools(page);
    const DeepLink deepLink = BuildDeepLink(page);
    SectionTitle(page, "TokenTitle", "Push token");
    ui::InputField& token = Field(Row(page, "RowToken", kButtonHeight), "InputFcmToken", "none", 0);
    const DeviceFacts device = BuildDeviceFacts(page);
    const MemoryFacts memory = BuildMemoryFacts(page);
    // An empty last row, which becomes the padding at the bottom because LayOut counts it into the
    // page's height.
    Row(page, "Bottom", kPadding);
    return page.AddComponent<SettingDebugController>(context, Parts{tools, deepLink, token, device, memory});
}

// Called from the constructor, while the texts the handles were made from still exist, so the
// handles are used without a check. The frame rate is left out, as Update writes it.
void SettingDebugController::FillTexts() {
    const app::AppServices& services = _context.Bus.Services();
    native::Display& display = *services.native.display;
    const native::MachineFacts machine = native::ReadMachineFacts();
    const gfx::GraphicsFacts graphics = gfx::ReadGraphicsFacts();
    const std::optional<int> shaderLevel = debug::ShaderLevel(graphics);

    textResolution.Get()->SetText(debug::ResolutionText(display.ScreenWidth(), display.ScreenHeight()));
    textDeviceRam.Get()->SetText(debug::MegabytesText(services.native.device->SystemMemoryMegabytes()));
    textDeviceGRam.Get()->SetText(debug::MegabytesText(graphics.MemoryMegabytes));
    textDeviceModel.Get()->SetText(debug::FactText(machine.Model));
    textCPU.Get()->SetText(debug::ProcessorText(machine));
    textGPU.Get()->SetText(debug::GraphicsDeviceText(graphics));
    textShaderLevel.Get()->SetText(debug::ShaderLevelText(shaderLevel));
    // An unknown level is not short: its single word gets the height of an ordinary fact, not the
    // fixed one for two-line texts.
    _shaderLevelShort = shaderLevel && debug::ShaderLevelTextIsShort(*shaderLevel);
    textMaxTexSize.Get()->SetText(debug::MaxTextureSizeText(graphics.MaxTextureSize));
    textOS.Get()->SetText(debug::FactText(machine.OperatingSystem));
    textLanguageCode.Get()->SetText(debug::FactText(app::AppUtil::GetDeviceLanguageCode(*services.localization)));
    textRegionCode.Get()->SetText(debug::FactText(app::AppUtil::GetDeviceCountryCode(*services.localization)));
    // The open level's textures and the thumbnails together, as they stand when the page is made;
    // this figure and the count below are not renewed by a cleanup.
    textRamTextureSize.Get()->SetText(
        debug::MemoryText(_gamingModel.DebugGetUsageRam() + _cacheSystem.DebugGetUsageRam()));
    textRamThumbCount.Get()->SetText(std::to_string(_cacheSystem.DebugGetThumbCount()));
    // Stands in the row until ShowLocalCacheSize has the size.
    textLocalCacheSize.Get()->SetText("…");
    inputFcmToken.Get()->SetText(_appModel.FcmToken());
}

// Works in two passes: first each fact's row gets the height its wrapped text needs, then all
// children of the page are stacked by their heights. The first pass has to be complete before the
// second, which reads what it wrote. A fact added to the page must join the list below, or its row
// keeps the height of one line.
void SettingDebugController::LayOut() {
    for (ui::Handle<ui::Text>* fact :
         {&textResolution, &textDeviceRam, &textDeviceGRam, &textDeviceModel, &textCPU, &textGPU, &textShaderLevel,
          &textMaxTexSize, &textOS, &textFrameRate, &textLanguageCode, &textRegionCode, &textRamTextureSize,
          &textRamThumbCount, &textLocalCacheSize}) {
        ui::Text& text = *fact->Get();
        ui::Node& value = text.GetNode();
        const bool shortShaderLevel = fact == &textShaderLevel && _shaderLevelShort;
        // A text that prefers a height of 100 gets 100 + kFactSpacing, and a short one gets no
        // less than kFactLineHeight, 40, so that its label still fits. A short shader text takes
        // the fixed 120 whatever it measures.
        const float height = shortShaderLevel ? kShortShaderLevelHeight
                                              : std::max(kFactLineHeight, text.PreferredHeight() + kFactSpacing);
        value.SetOffsetMin({kLabelWidth, -height});
        // The row has to grow with the value inside it, since the stacking below looks only at the
        // rows.
        value.Parent()->SizeDelta.y = height;
    }
    ui::Node& page = GetNode();
    // Rows 64, 40 and 40 high get the positions 0, -64 and -104, and the page becomes 144 high.
    // Positions are negative because they count down from the page's top.
    float top = 0;
    for (int i = 0; i < page.ChildCount(); ++i) {
        ui::Node& row = page.Child(i);
        row.AnchoredPosition.y = -top;
        top += row.SizeDelta.y;
    }
    page.SizeDelta.y = top;
}

// Tied to the component's lifetime first, so that the wait for the size does not outlast the page.
// The text's handle is asked only after the wait, when its node may be gone.
async::Task<void> SettingDebugController::ShowLocalCacheSize() {
    co_await async::OwnedBy(Lifetime());
    const float megabytes = co_await _cacheSystem.DebugGetLocalCacheSize();
    if (auto* text = textLocalCacheSize.Get()) text->SetText(debug::MemoryText(megabytes));
}

void SettingDebugController::Update(float frameSeconds) {
    // The rate of this one frame, not an average: 0.02 s reads "50.0", and the figure may jump
    // from frame to frame.
    if (auto* text = textFrameRate.Get()) text->SetText(debug::FrameRateText(frameSeconds));
}

void SettingDebugController::OnClickEventDebug() {
    // Without an overlay in the context the click does nothing; the same holds for the two
    // switches below. The overlay itself stores the new state.
    if (_context.DebugPanel) _context.DebugPanel->SwitchTrackEventShow();
}

void SettingDebugController::OnClickFPSDebug() {
    if (_context.DebugPanel) _context.DebugPanel->SwitchFPSShow();
}

void SettingDebugController::OnClickRamDebug() {
    if (_context.DebugPanel) _context.DebugPanel->SwitchRamShow();
}

void SettingDebugController::OnClickScoreDebug() {
    _context.Bus.SendEvent(app::ComEventShowUI{app::PageType::ScoreGuidance, {}});
}

void SettingDebugController::OnClickDeepLinkDebug() {
    ui::InputField* field = inputDeepLink.Get();
    if (!field) return;
    // Editing is ended before the text is read. An empty field then stops here and sends nothing
    // on.
    field->DeactivateInputField();
    const std::string text = field->GetText();
    if (!text.empty()) _context.Bus.GetSystem<analytics::EventTrackSystem>().DebugPushDeepLink(std::string(text));
}

void SettingDebugController::OnClickGC() {
    _context.Bus.SendEvent(app::ComEventShowToast{"GC Completed!", 0});
    CleanUpMemory(_cacheSystem);
}

}  // namespace hp::screens

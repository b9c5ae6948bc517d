#include "main/AutomationRunner.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "platform/Assert.h"
#include "platform/async/MainLoop.h"
#include "platform/codec/Image.h"
#include "platform/fs/OpenDescriptors.h"
#include "platform/gfx/LiveCounts.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/Text.h"

namespace hp::main {

namespace {

using Clock = std::chrono::steady_clock;

constexpr float kPinchHalfSpan = 120;  // canvas units from the centre to each finger at the start
constexpr std::chrono::milliseconds kStillBeforeRelease{150};
constexpr double kExpectToastTimeout = 5;  // seconds

std::chrono::milliseconds Milliseconds(double value) {
    return std::chrono::milliseconds(static_cast<long long>(value));
}

// An optional number of the command, or the fallback when the script left it out.
double NumberOr(const AutomationCommand& command, std::size_t at, double fallback) {
    return at < command.numbers.size() ? command.numbers[at] : fallback;
}

// The two numbers from `at` on as a position in canvas units.
gfx::Vector2 PointAt(const AutomationCommand& command, std::size_t at) {
    return {static_cast<float>(command.numbers[at]), static_cast<float>(command.numbers[at + 1])};
}

float Progress(Clock::time_point start, std::chrono::milliseconds duration) {
    if (duration.count() <= 0) return 1;
    const auto elapsed = std::chrono::duration<float>(Clock::now() - start).count();
    return std::clamp(elapsed / std::chrono::duration<float>(duration).count(), 0.0f, 1.0f);
}

gfx::Vector2 Lerp(gfx::Vector2 a, gfx::Vector2 b, float t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Pixels of the window that a node covers, from its own canvas.
ui::Rect ScreenRect(const ui::Node& node) {
    const ui::Canvas* canvas = node.GetCanvas();
    const float scale = canvas ? canvas->ScaleFactor() : 1;
    const ui::Rect rect = node.CanvasRect();
    return {rect.X * scale, rect.Y * scale, rect.Width * scale, rect.Height * scale};
}

// What a player could see and touch: the node's centre lies on the screen and inside every mask above it,
// and its canvas groups have not faded it out.
bool Visible(const ui::Node& node) {
    if (!node.ActiveInHierarchy() || node.IsDestroyed()) return false;
    const ui::Canvas* canvas = node.GetCanvas();
    if (!canvas) return false;
    const ui::Rect rect = ScreenRect(node);
    const gfx::Vector2 screen = canvas->ScreenSize();
    const gfx::Vector2 center = rect.Center();
    if (rect.Width <= 0 || rect.Height <= 0 || center.x < 0 || center.y < 0 || center.x > screen.x ||
        center.y > screen.y)
        return false;
    for (const ui::Node* at = node.Parent(); at; at = at->Parent()) {
        const auto* mask = at->GetComponent<ui::RectMask>();
        if (mask && mask->Enabled() && !ScreenRect(*at).Contains(center)) return false;
    }
    return DrawnAlpha(node) > 0;
}

void CollectNamed(ui::Node& node, const std::string& name, std::vector<ui::Node*>& out) {
    if (!node.ActiveInHierarchy()) return;
    if (node.Name() == name && Visible(node)) out.push_back(&node);
    for (int i = 0; i < node.ChildCount(); ++i) CollectNamed(node.Child(i), name, out);
}

// Reading order: top row first, left to right within a row. Pixels count from the bottom.
void SortForReading(std::vector<ui::Node*>& nodes) {
    std::stable_sort(nodes.begin(), nodes.end(), [](const ui::Node* a, const ui::Node* b) {
        const ui::Rect ra = ScreenRect(*a), rb = ScreenRect(*b);
        const float topA = ra.Y + ra.Height, topB = rb.Y + rb.Height;
        if (std::abs(topA - topB) > 0.5f) return topA > topB;
        return ra.X < rb.X;
    });
}

}  // namespace

float DrawnAlpha(const ui::Node& node) {
    float alpha = 1;
    for (const ui::Node* at = &node; at; at = at->Parent())
        if (const auto* group = at->GetComponent<ui::CanvasGroup>(); group && group->Enabled()) alpha *= group->Alpha();
    return alpha;
}

AutomationRunner::AutomationRunner(application::Application& app, ui::UiHost& ui, AutomationHooks hooks)
    : _app(app), _ui(ui), _hooks(std::move(hooks)), _input(app) {}

float AutomationRunner::PixelsPerUnit() const {
    const auto& canvases = _ui.Canvases();
    return canvases.empty() ? 1.0f : canvases.front()->ScaleFactor();
}

gfx::Vector2 AutomationRunner::ToPixels(gfx::Vector2 canvasUnits) const {
    const float scale = PixelsPerUnit();
    return {canvasUnits.x * scale, canvasUnits.y * scale};
}

gfx::Vector2 AutomationRunner::ToCanvasUnits(gfx::Vector2 pixels) const {
    const float scale = PixelsPerUnit();
    return {pixels.x / scale, pixels.y / scale};
}

gfx::Vector2 AutomationRunner::CenterOf(const ui::Node& node) const { return ToCanvasUnits(ScreenRect(node).Center()); }

ui::Node* AutomationRunner::FindVisibleNode(const std::string& name, int index) const {
    std::vector<ui::Node*> found;
    std::vector<ui::Canvas*> canvases;
    for (const auto& canvas : _ui.Canvases()) canvases.push_back(canvas.get());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const ui::Canvas* a, const ui::Canvas* b) { return a->SortOrder() < b->SortOrder(); });
    for (ui::Canvas* canvas : canvases) {
        std::vector<ui::Node*> inCanvas;
        CollectNamed(canvas->Root(), name, inCanvas);
        SortForReading(inCanvas);
        found.insert(found.end(), inCanvas.begin(), inCanvas.end());
    }
    if (index < 0 || index >= static_cast<int>(found.size())) return nullptr;
    return found[static_cast<std::size_t>(index)];
}

async::Task<void> AutomationRunner::Tap(gfx::Vector2 position) {
    const gfx::Vector2 pixels = ToPixels(position);
    _input.MouseDown(pixels);
    co_await async::NextFrame();
    _input.MouseUp(pixels);
    co_await async::NextFrame();
}

async::Task<void> AutomationRunner::Drag(gfx::Vector2 from, gfx::Vector2 to, std::chrono::milliseconds duration,
                                         bool holdStillBeforeRelease) {
    _input.MouseDown(ToPixels(from));
    co_await async::NextFrame();
    const auto start = Clock::now();
    for (float t = 0; t < 1;) {
        t = Progress(start, duration);
        _input.MouseMove(ToPixels(Lerp(from, to, t)));
        co_await async::NextFrame();
    }
    // A release soon after the last movement is a swipe; a still finger first is not.
    if (holdStillBeforeRelease) co_await async::Delay(kStillBeforeRelease);
    _input.MouseUp(ToPixels(to));
    co_await async::NextFrame();
}

async::Task<void> AutomationRunner::Pinch(gfx::Vector2 center, float factor, std::chrono::milliseconds duration) {
    const gfx::Vector2 span{kPinchHalfSpan, 0};
    auto finger = [&](int side, float t) {
        const float reach = kPinchHalfSpan * (1 + (factor - 1) * t);
        return ToPixels({center.x + static_cast<float>(side) * reach, center.y + span.y});
    };
    _input.FingerDown(1, finger(-1, 0));
    _input.FingerDown(2, finger(+1, 0));
    co_await async::NextFrame();
    const auto start = Clock::now();
    for (float t = 0; t < 1;) {
        t = Progress(start, duration);
        _input.FingerMove(1, finger(-1, t));
        _input.FingerMove(2, finger(+1, t));
        co_await async::NextFrame();
    }
    _input.FingerUp(1, finger(-1, 1));
    co_await async::NextFrame();
    _input.FingerUp(2, finger(+1, 1));
    co_await async::NextFrame();
}

bool AutomationRunner::TakesTaps(const ui::Node& node) {
    if (const auto* button = node.GetComponent<ui::Button>()) return button->IsInteractable();
    return ui::CanvasGroup::InteractableAt(node);
}

ui::Node* AutomationRunner::AutoTapTarget() const {
    for (const std::string& name : _autoTap) {
        for (int index = 0;; ++index) {
            ui::Node* node = FindVisibleNode(name, index);
            if (!node) break;
            const auto* button = node->GetComponent<ui::Button>();
            if (button && button->IsInteractable()) return node;
        }
    }
    return nullptr;
}

async::Task<bool> AutomationRunner::WaitFor(std::function<bool()> condition, double timeoutSeconds) {
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    while (!condition()) {
        if (Clock::now() >= deadline) co_return false;
        if (ui::Node* button = AutoTapTarget()) {
            co_await Tap(CenterOf(*button));
            continue;
        }
        co_await async::NextFrame();
    }
    co_return true;
}

async::Task<std::string> AutomationRunner::Screenshot(const std::string& file) {
    application::FrameCapture capture(_app);
    while (!capture.Captured()) co_await async::NextFrame();
    codec::Image image{capture.Width(), capture.Height(), codec::RowOrder::BottomFirst, capture.TakePixels()};
    auto png = codec::EncodePng(image);
    if (!png) co_return "screenshot " + file + ": " + png.ErrorText();
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!out) co_return "screenshot " + file + ": cannot write the file";
    co_return std::string();
}

async::Task<std::string> AutomationRunner::Import(const std::string& file, const std::string& detail) {
    // Making a level takes seconds, more on a busy machine; opening it is a level load like any other.
    constexpr double kPreviewTimeout = 4 * kAutomationDefaultTimeout;
    constexpr double kMakeTimeout = 10 * kAutomationDefaultTimeout;
    const std::string what = "import " + file + ": ";
    if (!_hooks.pageShown) co_return what + "the game shows no pages yet";
    std::error_code error;
    const std::filesystem::path path = std::filesystem::absolute(file, error);
    if (error || !std::filesystem::is_regular_file(path, error)) co_return what + "no such file";
    _input.DropFile(path.string());
    std::function<bool()> previewShown = [&] { return _hooks.pageShown("PicturePreview"); };
    const bool previewed = co_await WaitFor(std::move(previewShown), kAutomationDefaultTimeout);
    if (!previewed) co_return what + "no preview showed";

    std::string problem;
    auto problemShown = [&] {
        const ui::Node* message = FindVisibleNode("ProblemMessage");
        const auto* text = message ? message->GetComponent<ui::Text>() : nullptr;
        if (text && !text->GetText().empty()) problem = text->GetText();
        return !problem.empty();
    };
    std::string tab = "Detail" + detail;
    tab[6] = static_cast<char>(std::toupper(static_cast<unsigned char>(tab[6])));
    std::function<bool()> tabReady = [&] {
        const ui::Node* node = FindVisibleNode(tab);
        return problemShown() || (node && TakesTaps(*node));
    };
    const bool tabFound = co_await WaitFor(std::move(tabReady), kAutomationDefaultTimeout);
    if (!tabFound) co_return what + "no " + tab + " to tap";
    if (!problem.empty()) co_return what + problem;
    const gfx::Vector2 tabAt = CenterOf(*FindVisibleNode(tab));
    co_await Tap(tabAt);

    // The start button takes taps once the preview of the chosen detail is there.
    std::function<bool()> startReady = [&] {
        const ui::Node* start = FindVisibleNode("ButtonStartPainting");
        return problemShown() || (start && TakesTaps(*start));
    };
    const bool startable = co_await WaitFor(std::move(startReady), kPreviewTimeout);
    if (!startable) co_return what + "the preview did not finish";
    if (!problem.empty()) co_return what + problem;
    const gfx::Vector2 startAt = CenterOf(*FindVisibleNode("ButtonStartPainting"));
    co_await Tap(startAt);

    std::function<bool()> painting = [&] { return problemShown() || _hooks.pageShown("Game"); };
    const bool opened = co_await WaitFor(std::move(painting), kMakeTimeout);
    if (!opened) co_return what + "the painting page did not show";
    if (!problem.empty()) co_return what + problem;
    co_return std::string();
}

std::string AutomationRunner::DumpUi(const std::string& file) const {
    std::function<nlohmann::json(const ui::Node&)> dump = [&](const ui::Node& node) {
        const ui::Rect rect = ScreenRect(node);
        nlohmann::json entry{{"name", node.Name()}, {"rect", {rect.X, rect.Y, rect.Width, rect.Height}}};
        if (_hooks.pageOf) {
            if (auto page = _hooks.pageOf(node); !page.empty()) entry["page"] = page;
        }
        if (const auto* text = node.GetComponent<ui::Text>()) entry["text"] = text->GetText();
        if (_hooks.detailsOf) {
            if (nlohmann::json details = _hooks.detailsOf(node); details.is_object()) entry.update(details);
        }
        nlohmann::json children = nlohmann::json::array();
        for (int i = 0; i < node.ChildCount(); ++i)
            if (node.Child(i).ActiveInHierarchy()) children.push_back(dump(node.Child(i)));
        if (!children.empty()) entry["children"] = std::move(children);
        return entry;
    };
    nlohmann::json canvases = nlohmann::json::array();
    for (const auto& canvas : _ui.Canvases()) canvases.push_back(dump(canvas->Root()));
    std::ofstream out(file, std::ios::trunc);
    out << canvases.dump(1) << '\n';
    return out ? std::string() : "dump-ui " + file + ": cannot write the file";
}

std::string AutomationRunner::CountResources(const std::string& file) {
    const gfx::LiveCounts gfx = gfx::Live();
    const nlohmann::json counts{{"textures", gfx.textures},
                                {"renderTargets", gfx.renderTargets},
                                {"descriptors", fs::OpenDescriptorCount()}};
    std::ofstream out(file, std::ios::trunc);
    out << counts.dump() << '\n';
    return out ? std::string() : "count-resources " + file + ": cannot write the file";
}

async::Task<std::string> AutomationRunner::RunWaitPage(const AutomationCommand& command) {
    if (!_hooks.pageShown) co_return "wait-page: the game shows no pages yet";
    std::function<bool()> shown = [&] { return _hooks.pageShown(command.text); };
    const bool ok = co_await WaitFor(std::move(shown), NumberOr(command, 0, kAutomationDefaultTimeout));
    co_return ok ? std::string() : "page " + command.text + " did not show";
}

async::Task<std::string> AutomationRunner::RunTap(const AutomationCommand& command) {
    co_await Tap(PointAt(command, 0));
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunDrag(const AutomationCommand& command) {
    co_await Drag(PointAt(command, 0), PointAt(command, 2), Milliseconds(command.numbers[4]));
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunPinch(const AutomationCommand& command) {
    co_await Pinch(PointAt(command, 0), static_cast<float>(command.numbers[2]), Milliseconds(command.numbers[3]));
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunKey(const AutomationCommand&) {
    _input.PressKey(SDLK_ESCAPE);
    co_await async::Frames(2);
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunWaitMs(const AutomationCommand& command) {
    co_await async::Delay(Milliseconds(command.numbers[0]));
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunPaintAll(const AutomationCommand& command) {
    if (!_hooks.paintAll) co_return "paint-all: no level is open";
    auto painting = _hooks.paintAll(*this, static_cast<int>(NumberOr(command, 0, 0)));
    co_return co_await std::move(painting);
}

async::Task<std::string> AutomationRunner::RunScreenshot(const AutomationCommand& command) {
    co_return co_await Screenshot(command.text);
}

async::Task<std::string> AutomationRunner::RunExpectToast(const AutomationCommand& command) {
    if (!_hooks.toastsShown) co_return "expect-toast: the game shows no toasts yet";
    std::function<bool()> seen = [&] {
        const auto toasts = _hooks.toastsShown();
        for (std::size_t i = _toastsChecked; i < toasts.size(); ++i) {
            if (toasts[i] != command.text) continue;
            _toastsChecked = i + 1;
            return true;
        }
        return false;
    };
    const bool ok = co_await WaitFor(std::move(seen), kExpectToastTimeout);
    co_return ok ? std::string() : "no toast \"" + command.text + "\"";
}

async::Task<std::string> AutomationRunner::RunDumpUi(const AutomationCommand& command) {
    co_return DumpUi(command.text);
}

async::Task<std::string> AutomationRunner::RunTapNode(const AutomationCommand& command) {
    const std::string& name = command.text;
    const int index = static_cast<int>(NumberOr(command, 0, 0));
    const std::string described = name + " " + std::to_string(index);
    if (!FindVisibleNode(name, index)) co_return "no visible node " + described;
    // A button that shows before it is enabled (a page still sliding in) would swallow the tap.
    std::function<bool()> ready = [&] {
        const ui::Node* node = FindVisibleNode(name, index);
        return node && TakesTaps(*node);
    };
    if (!co_await WaitFor(std::move(ready), kAutomationDefaultTimeout))
        co_return "node " + described + " did not take taps";
    ui::Node* node = FindVisibleNode(name, index);
    if (!node) co_return "no visible node " + described;
    co_await Tap(CenterOf(*node));
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunWaitNode(const AutomationCommand& command) {
    std::function<bool()> found = [&] { return FindVisibleNode(command.text) != nullptr; };
    const bool ok = co_await WaitFor(std::move(found), NumberOr(command, 0, kAutomationDefaultTimeout));
    co_return ok ? std::string() : "node " + command.text + " did not show";
}

async::Task<std::string> AutomationRunner::RunAutoTap(const AutomationCommand& command) {
    _autoTap.push_back(command.text);
    co_return std::string();
}

async::Task<std::string> AutomationRunner::RunImport(const AutomationCommand& command) {
    co_return co_await Import(command.text, command.option);
}

async::Task<std::string> AutomationRunner::RunCountResources(const AutomationCommand& command) {
    co_return CountResources(command.text);
}

async::Task<std::string> AutomationRunner::RunOne(const AutomationCommand& command) {
    using Handler = async::Task<std::string> (AutomationRunner::*)(const AutomationCommand&);
    struct VerbHandler {
        AutomationVerb verb;
        Handler handler;
    };
    // Quit has no row: Run stops before it.
    static constexpr VerbHandler kHandlers[] = {
        {AutomationVerb::WaitPage, &AutomationRunner::RunWaitPage},
        {AutomationVerb::Tap, &AutomationRunner::RunTap},
        {AutomationVerb::Drag, &AutomationRunner::RunDrag},
        {AutomationVerb::Pinch, &AutomationRunner::RunPinch},
        {AutomationVerb::Key, &AutomationRunner::RunKey},
        {AutomationVerb::WaitMs, &AutomationRunner::RunWaitMs},
        {AutomationVerb::PaintAll, &AutomationRunner::RunPaintAll},
        {AutomationVerb::Screenshot, &AutomationRunner::RunScreenshot},
        {AutomationVerb::ExpectToast, &AutomationRunner::RunExpectToast},
        {AutomationVerb::DumpUi, &AutomationRunner::RunDumpUi},
        {AutomationVerb::TapNode, &AutomationRunner::RunTapNode},
        {AutomationVerb::WaitNode, &AutomationRunner::RunWaitNode},
        {AutomationVerb::AutoTap, &AutomationRunner::RunAutoTap},
        {AutomationVerb::CountResources, &AutomationRunner::RunCountResources},
        {AutomationVerb::Import, &AutomationRunner::RunImport},
    };
    const auto row = std::ranges::find(kHandlers, command.verb, &VerbHandler::verb);
    HP_ASSERT(row != std::end(kHandlers), "every automation verb but quit needs a row in RunOne's handlers");
    co_return co_await (this->*row->handler)(command);
}

async::Task<std::string> AutomationRunner::Run(std::vector<AutomationCommand> commands) {
    std::string failure;
    for (const AutomationCommand& command : commands) {
        if (command.verb == AutomationVerb::Quit) break;
        std::string result = co_await RunOne(command);
        if (!result.empty()) {
            failure = "line " + std::to_string(command.line) + ": " + result;
            break;
        }
    }
    _app.Quit();
    co_return failure;
}

}  // namespace hp::main

// hueprint-tool paint PACKAGE --uuid U [--data-dir D] [--color] [--verbose] [--screenshot FILE] [--window WxH]
//                    [--zoom S] [--fill N]
//
// The painting sandbox: loads one level with the game's loader (as `level load` does) and opens it on a
// painting board filling one canvas at the theme's reference resolution, with the highlight patterns in
// place — pan, zoom (wheel, ctrl-drag, two fingers), tap to fill, long press to pick a colour, palette and
// hint — until the window closes (or Escape). --zoom S first glides the view to the picture's centre at
// scale S; --fill N then taps the first N regions of the selected colour whose numbers are in view, through
// the window's own input. With --screenshot it draws offscreen, waits until the numbers have faded in (and
// 500 ms after the last tap, so that the fills are half way), writes that frame as a PNG and exits. Exit code
// 0 on success, 1 when the level does not load or open, 2 for wrong usage. The process's peak resident
// memory is printed at the end.

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "LevelLoad.h"
#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/ConfigModel.h"
#include "app/PlayerModel.h"
#include "app/ScreenClassification.h"
#include "common/Screenshot.h"
#include "common/TweenTicker.h"
#include "common/WindowSize.h"
#include "painting/HighlightConfigController.h"
#include "painting/HighlightPatterns.h"
#include "painting/PaintingBoard.h"
#include "platform/app/Application.h"
#include "platform/app/SyntheticInput.h"
#include "platform/async/Spawn.h"
#include "platform/native/DesktopVibrator.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"

namespace hp::tool {

namespace {

using std::chrono::milliseconds;

struct PaintOptions {
    LevelOptions level;
    std::string screenshot;
    int width = 540;
    int height = 1170;
    std::optional<float> zoom;
    int fill = 0;
};

// Frames of a screenshot run come at most this often, as a display would show them.
constexpr milliseconds kFramePeriod{16};
// After the last tap, so that the fills are caught half way.
constexpr milliseconds kAfterFill{500};
// A press and its release are this many frames apart, like a quick tap.
constexpr int kTapFrames = 2;

template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    Number value{};
    const auto parsed = std::from_chars(text.data(), text.data() + text.size(), value);
    if (parsed.ec != std::errc() || parsed.ptr != text.data() + text.size()) return std::nullopt;
    return value;
}

std::optional<PaintOptions> ParsePaintOptions(const std::vector<std::string>& arguments) {
    PaintOptions options;
    bool bad = false;
    auto extra = [&](const std::vector<std::string>& all, std::size_t at) -> std::size_t {
        const std::string& name = all[at];
        if (name != "--screenshot" && name != "--window" && name != "--zoom" && name != "--fill") return 0;
        if (at + 1 >= all.size()) {
            bad = true;
            return 1;
        }
        const std::string& value = all[at + 1];
        if (name == "--screenshot") {
            options.screenshot = value;
        } else if (name == "--window") {
            const auto size = common::ParseWindowSize(value);
            bad |= !size;
            if (size) std::tie(options.width, options.height) = *size;
        } else if (name == "--zoom") {
            options.zoom = ParseNumber<float>(value);
            bad |= !options.zoom || !(*options.zoom > 0);
        } else {
            const auto fill = ParseNumber<int>(value);
            bad |= !fill || *fill < 0;
            options.fill = fill.value_or(0);
        }
        return 2;
    };
    auto level = ParseLevelOptions(arguments, extra);
    if (!level || bad) return std::nullopt;
    options.level = std::move(*level);
    return options;
}

struct StartOutcome {
    bool finished = false;
    std::string error;
};

// The painting page's opening, without the page: the view and renderer, the palette, then the numbers.
async::Task<void> OpenBoard(painting::PaintingBoard& board, std::shared_ptr<StartOutcome> outcome) {
    try {
        co_await board.StartPaintingCore();
        board.InitPalette();
        co_await board.DelayInit();
    } catch (const std::exception& error) {
        outcome->error = error.what();
    }
    outcome->finished = true;
}

// The canvas like the game's main canvas: the reference resolution and painting scale of the screen's shape.
void ShapeCanvas(ui::Canvas& canvas, app::AppModel& appModel, gfx::Vector2 pixels) {
    const auto screen = app::ClassifyScreen(static_cast<int>(pixels.x), static_cast<int>(pixels.y));
    const gfx::Vector2 reference{static_cast<float>(screen.ReferenceWidth), static_cast<float>(screen.ReferenceHeight)};
    canvas.Scaler().ScaleMode = ui::CanvasScaler::Mode::ScaleWithScreenSize;
    canvas.Scaler().ReferenceResolution = reference;
    canvas.Scaler().MatchWidthOrHeight = reference.x / reference.y < pixels.x / pixels.y ? 1.0f : 0.0f;
    canvas.SetScreenSize(pixels);
    // The board reads only the painting scale of the canvas data the main canvas would record.
    appModel.GamingScaleDefault = screen.PaintingScale;
}

// Where the number of each of the first `count` unfilled regions of the selected group is on the screen,
// for those whose number is in view.
std::vector<gfx::Vector2> FillTargets(const painting::PaintingBoard& board, const gfx::Vector2 stencilSize, int count) {
    std::vector<gfx::Vector2> targets;
    const level::LevelGroupData* plan = board.currentPlan();
    if (plan == nullptr) return targets;
    const ui::Node& canvas = board.CanvasNode();
    const ui::Node& view = *board.GetNode().Find("GameView");
    const ui::Rect rect = canvas.LocalRect();
    for (const auto& [index, region] : plan->Regions) {
        if (static_cast<int>(targets.size()) == count) break;
        if (region->BeingFilled()) continue;
        const gfx::Vector2 local{rect.X + region->Source.NumberX / stencilSize.x * rect.Width,
                                 rect.Y + (1 - region->Source.NumberY / stencilSize.y) * rect.Height};
        const gfx::Vector2 screen = canvas.LocalToScreenPoint(local);
        if (view.ContainsScreenPoint(screen)) targets.push_back(screen);
    }
    return targets;
}

int PaintLevelPackage(ToolContext& context, const std::vector<std::string>& arguments) {
    const auto options = ParsePaintOptions(arguments);
    if (!options) return kExitUsage;
    const app::BuildSettings* build = context.Build();
    if (build == nullptr) return kExitFailed;
    const bool screenshot = !options->screenshot.empty();

    async::SystemClock clock;
    async::MainLoop loop(clock);
    application::ApplicationOptions window;
    window.title = "Hueprint painting sandbox";
    window.width = options->width;
    window.height = options->height;
    window.headless = screenshot;
    // The viewport keeps the view's size from the start.
    window.resizable = false;
    auto made = application::Application::Create(window, loop);
    if (!made) return Fail(made.ErrorText());
    std::unique_ptr<application::Application> app = std::move(made).Value();
    // A screenshot run draws as fast as it can, but its clock should see frames of a normal length.
    auto frame = [&app, screenshot] {
        const bool running = app->RunFrame();
        if (screenshot) std::this_thread::sleep_for(kFramePeriod);
        return running && !app->QuitRequested();
    };

    native::DesktopVibrator vibrator;
    native::NativeServices native;
    native.vibrator = &vibrator;
    native.display = &app->Display();
    auto session = LevelSession::Open(options->level, *build, loop, clock, native);
    if (!session) return kExitFailed;
    const level::LevelLoadStatus status = session->Load(frame);
    if (status != level::LevelLoadStatus::Completed) return Fail(std::string("the level ended ") + StatusName(status));

    auto madeResources = ui::UiResources::Create();
    if (!madeResources) return Fail(madeResources.ErrorText());
    std::unique_ptr<ui::UiResources> resources = std::move(madeResources).Value();
    app::MainBus& bus = session->Bus();
    painting::HighlightConfigController highlights(bus, painting::MakeHighlightPatterns());
    async::Spawn(highlights.Start(), "HighlightConfigController");
    bus.FrameworkReadyCompletion().Complete(true);
    const app::Subscription toasts = bus.RegisterEvent<app::ComEventShowToast>(
        [](const app::ComEventShowToast& toast) { std::printf("toast: %s\n", toast.Message.c_str()); });

    tween::TweenManager tweens;
    app->Scenes().Add<common::TweenTicker>(tweens);
    auto& host = app->Scenes().Add<ui::UiHost>(*app, *resources);
    app->SetBackHandler([&app] { app->Quit(); });
    ui::Canvas& canvas = host.AddCanvas("Painting");
    const auto drawable = app->Context().GetDrawableSize();
    ShapeCanvas(canvas, bus.GetModel<app::AppModel>(),
                {static_cast<float>(drawable.width), static_cast<float>(drawable.height)});

    auto& board =
        canvas.Root().AddChild("PaintingBoard").AddComponent<painting::PaintingBoard>(bus, *resources, tweens);
    board.SetItemTipsCount(bus.GetModel<app::PlayerModel>().ItemTipsCountDisplay());
    board.Hooks.OnCompleteCheck = [&board, announced = false]() mutable {
        if (announced || !board.operationRecord().GameComplete()) return;
        announced = true;
        std::printf("the picture is complete\n");
    };

    int exitCode = kExitOk;
    auto outcome = std::make_shared<StartOutcome>();
    async::Spawn(OpenBoard(board, outcome), "PaintingBoard");
    bool running = true;
    while (running && !outcome->finished) running = frame();
    if (!outcome->error.empty()) {
        exitCode = Fail("the level does not open: " + outcome->error);
    } else if (running) {
        if (options->zoom) {
            const auto& scroll = board.gamingScroll();
            const float range = scroll.MaxScale() - scroll.MinScale();
            board.gamingScroll().Focus({0.5f, 0.5f},
                                       std::clamp((*options->zoom - scroll.MinScale()) / range, 0.0f, 1.0f));
            while (running && scroll.IsReseting()) running = frame();
        }
        if (options->fill > 0 && running) {
            const auto targets =
                FillTargets(board, session->Model().GamingRenderConfig.stencilTextureSize, options->fill);
            if (static_cast<int>(targets.size()) < options->fill)
                std::fprintf(stderr, "hueprint-tool: only %zu regions of the selected colour are in view to fill\n",
                             targets.size());
            application::SyntheticInput input(*app);
            for (const gfx::Vector2 target : targets) {
                input.MouseDown(target);
                for (int i = 0; i < kTapFrames && running; ++i) running = frame();
                input.MouseUp(target);
                for (int i = 0; i < kTapFrames && running; ++i) running = frame();
            }
            const auto until = std::chrono::steady_clock::now() + kAfterFill;
            while (running && std::chrono::steady_clock::now() < until) running = frame();
        }
        if (screenshot) {
            if (running) {
                if (auto written = common::WriteScreenshot(*app, options->screenshot); !written)
                    exitCode = Fail(written.ErrorText());
            }
        } else if (running) {
            std::printf(
                "painting %s: drag to pan, wheel or ctrl-drag to zoom, tap to fill, hold to pick a colour; "
                "Escape quits\n",
                options->level.uuid.c_str());
            app->Run();
        }
    }
    // The canvases go with the host, before the resources they draw with and the level they show.
    host.Destroy();
    app->Scenes().EndFrame();
    std::printf("peak resident memory: %.1f MiB\n", PeakResidentMebibytes());
    return exitCode;
}

}  // namespace

CommandGroup PaintCommands() {
    return {"paint",
            "  paint PACKAGE --uuid U [--data-dir D] [--color] [--verbose] [--screenshot FILE] [--window WxH]\n"
            "        [--zoom S] [--fill N]\n"
            "                              open a package on the painting board in a window; --zoom S glides to\n"
            "                              the centre at scale S, --fill N taps N regions of the selected colour,\n"
            "                              --screenshot FILE draws offscreen and writes one frame as a PNG\n",
            PaintLevelPackage};
}

}  // namespace hp::tool

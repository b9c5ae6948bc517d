// The CPU cost of one UI frame for a screen of 300 nodes — a header, 48 level tiles (each a card, a
// thumbnail, a progress ring, a percentage, a tag and a lock) and a navigation bar — as the UI host pays it
// every frame:
// the components' update, the end of the frame, then the layout of the whole tree and the draw list with
// its batches. Nothing on the screen changes between frames, as on a page the player is only looking at,
// so text layouts are reused; the GPU upload and the draw are not counted.
//
// Yardstick: the same frame for an empty screen (the canvas's root alone), measured in the same run, is
// the fixed cost of a frame with no UI at all.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/gfx/GlContext.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiResources.h"
#include "support/HeadlessUi.h"
#include "support/Ratio.h"

namespace {

namespace ui = hp::ui;
namespace theme = hp::ui::theme;

using Setup = hp::bench::HeadlessUi;
Setup& Shared() { return hp::bench::SharedHeadlessUi(); }

ui::Node& Child(ui::Node& parent, const char* name, hp::gfx::Vector2 size) {
    ui::Node& node = parent.AddChild(name);
    node.SizeDelta = size;
    return node;
}

// 300 nodes: the page, its header (bar, title, settings button), the grid with 48 tiles of six, and the
// navigation bar with three tabs of two.
int BuildLibraryScreen(ui::Canvas& canvas) {
    ui::Node& page = canvas.Root().AddChild("Library");
    page.Stretch();
    ui::Node& header = page.AddChild("Header");
    header.SetAnchors({0, 1}, {1, 1});
    header.Pivot = {0.5f, 1};
    header.SizeDelta = {0, 120};
    header.AddComponent<ui::Image>(theme::kBackground);
    Child(header, "Title", {400, 60}).AddComponent<ui::Text>("Library", theme::kTextHeadline).SetBold(true);
    ui::Node& settings = Child(header, "Settings", {theme::kIconBar, theme::kIconBar});
    settings.AnchoredPosition = {320, 0};
    auto& icon = settings.AddComponent<ui::Text>(std::string(theme::icon::kSettings), theme::kIconBar);
    icon.SetFont(ui::FontKind::Icons);
    settings.AddComponent<ui::Button>();
    ui::Node& grid = page.AddChild("Grid");
    grid.Stretch();
    grid.SetOffsetMax({0, -120});
    for (int i = 0; i < 48; ++i) {
        ui::Node& tile = grid.AddChild("LevelItem");
        tile.SetAnchors({0, 1}, {0, 1});
        tile.Pivot = {0, 1};
        tile.AnchoredPosition = {16 + static_cast<float>(i % 3) * 244, -16 - static_cast<float>(i / 3) * 244};
        tile.SizeDelta = {228, 228};
        tile.AddComponent<ui::Image>(theme::kSurface).SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
        tile.AddComponent<ui::Button>();
        ui::Node& thumb = Child(tile, "Thumbnail", {212, 212});
        thumb.AddComponent<ui::RawImage>(Shared().thumbnail);
        ui::Node& ring = Child(tile, "Progress", {48, 48});
        ring.AnchoredPosition = {80, -80};
        auto& progress = ring.AddComponent<ui::Image>(theme::kAccent);
        progress.SetShape(ui::ImageShape::Ring(6));
        progress.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
        progress.SetFillAmount(static_cast<float>(i % 10) / 10);
        Child(ring, "Rate", {48, 48}).AddComponent<ui::Text>(std::to_string(i * 2) + "%", theme::kTextCaption);
        Child(tile, "Tag", {56, 32}).AddComponent<ui::Image>(theme::kSuccess).SetShape(ui::ImageShape::Circle());
        Child(tile, "Lock", {36, 36}).AddComponent<ui::Image>(theme::kTextSecondary);
    }
    ui::Node& bar = page.AddChild("Navigation");
    bar.SetAnchors({0, 0}, {1, 0});
    bar.Pivot = {0.5f, 0};
    bar.SizeDelta = {0, 112};
    bar.AddComponent<ui::Image>(theme::kBackground);
    const std::string_view icons[] = {theme::icon::kLibrary, theme::icon::kDaily, theme::icon::kGallery};
    for (int i = 0; i < 3; ++i) {
        ui::Node& tab = Child(bar, "Tab", {200, 112});
        tab.AnchoredPosition = {static_cast<float>(i - 1) * 250, 0};
        tab.AddComponent<ui::Button>();
        auto& glyph = Child(tab, "Icon", {theme::kIconBar, theme::kIconBar})
                          .AddComponent<ui::Text>(std::string(icons[i]), theme::kIconBar, theme::kTextSecondary);
        glyph.SetFont(ui::FontKind::Icons);
    }
    int nodes = 0;
    auto count = [&](auto& self, ui::Node& node) -> void {
        ++nodes;
        for (int c = 0; c < node.ChildCount(); ++c) self(self, node.Child(c));
    };
    count(count, page);
    return nodes;
}

void Frame(ui::Canvas& canvas) {
    canvas.Update(1.0f / 60);
    canvas.EndFrame();
    benchmark::DoNotOptimize(canvas.BuildDrawList());
}

void RunFrames(benchmark::State& state, bool screen) {
    Setup& setup = Shared();
    if (!setup.resources) return state.SkipWithError("no GL context or UI resources");
    ui::Canvas canvas(*setup.resources);
    canvas.SetScreenSize({1080, 1920});
    if (screen) state.counters["nodes"] = BuildLibraryScreen(canvas);
    // The first frame lays the texts out and fills the atlas; a page on screen has done that long ago.
    Frame(canvas);
    for (auto _ : state) Frame(canvas);
    const ui::DrawStats stats = canvas.BuildDrawList();
    state.counters["quads"] = stats.Quads;
    state.counters["draws"] = stats.Batches;
}

void BM_UiFrame300Nodes(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_UiFrame300Nodes)->Unit(benchmark::kMillisecond);

void BM_UiFrameEmpty(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_UiFrameEmpty)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv, {{"BM_UiFrame300Nodes", "BM_UiFrameEmpty"}});
}

// The CPU cost of one UI frame while the player scrolls a grid of 200 level tiles: a two-column
// staggered grid on the phone canvas (750 × 1334), each tile a card, a thumbnail, a progress ring and
// its percentage, moved 20 units a frame at 60 frames a second (1200 units per second, a brisk fling)
// down to the end and back. A frame is what the UI host pays: the components' update (the scroll area,
// the grid measuring, recycling and placing tiles), the end of the frame, and the layout and draw list of
// the tree; the GPU upload and the draw are not counted.
//
// Yardstick: the same frame for an empty canvas, measured in the same run: the fixed cost of a frame
// with no UI at all.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/gfx/GlContext.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RecyclingStaggeredGrid.h"
#include "platform/ui/Text.h"
#include "platform/ui/Theme.h"
#include "platform/ui/UiResources.h"
#include "support/HeadlessUi.h"
#include "support/Ratio.h"

namespace {

namespace ui = hp::ui;
namespace theme = hp::ui::theme;

constexpr int kTiles = 200;
constexpr float kStep = 20;  // units per frame
constexpr float kFrame = 1.0f / 60;

using Setup = hp::bench::HeadlessUi;
Setup& Shared() { return hp::bench::SharedHeadlessUi(); }

std::unique_ptr<ui::Node> BuildTile() {
    auto tile = std::make_unique<ui::Node>("LevelItem");
    tile->AddComponent<ui::Image>(theme::kSurface).SetShape(ui::ImageShape::RoundedRect(theme::kRadiusCard));
    ui::Node& thumb = tile->AddChild("Thumbnail");
    thumb.Stretch();
    thumb.SetOffsetMin({8, 8});
    thumb.SetOffsetMax({-8, -8});
    thumb.AddComponent<ui::RawImage>(Shared().thumbnail);
    ui::Node& ring = tile->AddChild("Progress");
    ring.SizeDelta = {48, 48};
    auto& progress = ring.AddComponent<ui::Image>(theme::kAccent);
    progress.SetShape(ui::ImageShape::Ring(6));
    progress.SetFill(ui::FillMethod::Radial360, ui::FillOrigin::Top);
    ui::Node& rate = ring.AddChild("Rate");
    rate.SizeDelta = {48, 48};
    rate.AddComponent<ui::Text>("0%", theme::kTextCaption);
    return tile;
}

ui::RecyclingStaggeredGrid& BuildGrid(ui::Canvas& canvas) {
    ui::Node& node = canvas.Root().AddChild("Grid");
    node.Stretch();
    auto& grid = node.AddComponent<ui::RecyclingStaggeredGrid>();
    grid.RegisterTemplate("LevelItem", BuildTile);
    ui::StaggeredGridLayout layout;
    layout.Placement = {.Columns = 2, .PaddingLeft = 20, .PaddingRight = 20, .ColumnSpacing = 16, .ItemSpacing = 16};
    layout.Distances = {10, 5, 140, 130};
    grid.Init(kTiles, layout, [](ui::RecyclingStaggeredGrid& g, int index) {
        ui::Node& tile = g.NewItem("LevelItem");
        tile.SizeDelta = {347, 300 + static_cast<float>(index * 37 % 120)};
        const int rate = index * 7 % 100;
        ui::Node& ring = *tile.Find("Progress");
        ring.GetComponent<ui::Image>()->SetFillAmount(static_cast<float>(rate) / 100);
        ring.Find("Rate")->GetComponent<ui::Text>()->SetText(std::to_string(rate) + "%");
        return &tile;
    });
    return grid;
}

void Frame(ui::Canvas& canvas) {
    canvas.Update(kFrame);
    canvas.EndFrame();
    benchmark::DoNotOptimize(canvas.BuildDrawList());
}

void RunFrames(benchmark::State& state, bool withGrid) {
    Setup& setup = Shared();
    if (!setup.resources) return state.SkipWithError("no GL context or UI resources");
    ui::Canvas canvas(*setup.resources);
    canvas.SetScreenSize({1080, 1920});
    ui::RecyclingStaggeredGrid* grid = withGrid ? &BuildGrid(canvas) : nullptr;
    // One pass down and up first, so every tile has been measured and every text laid out once, as on a
    // list the player has already looked through.
    float step = kStep;
    auto scroll = [&] {
        if (!grid) return;
        ui::ScrollRect& area = grid->Scroll();
        const float end = grid->Content().SizeDelta.y - 1334;
        float top = area.ContentPosition().y + step;
        if (top > end || top < 0) {
            step = -step;
            top = area.ContentPosition().y + step;
        }
        area.SetContentPosition({0, top});
    };
    for (int i = 0; grid && i < 2 * kTiles * 180 / static_cast<int>(kStep); ++i) {
        scroll();
        Frame(canvas);
    }
    for (auto _ : state) {
        scroll();
        Frame(canvas);
    }
    const ui::DrawStats stats = canvas.BuildDrawList();
    state.counters["quads"] = stats.Quads;
    if (grid) state.counters["live tiles"] = static_cast<double>(grid->ShownIndices().size());
}

void BM_ScrollGrid200Frame(benchmark::State& state) { RunFrames(state, true); }
BENCHMARK(BM_ScrollGrid200Frame)->Unit(benchmark::kMillisecond);

void BM_EmptyFrame(benchmark::State& state) { RunFrames(state, false); }
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv, {{"BM_ScrollGrid200Frame", "BM_EmptyFrame"}});
}

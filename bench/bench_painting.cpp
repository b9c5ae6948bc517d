// The painting engine on a level of 10,000 regions — a 100 × 100 grid of 20 × 20-pixel cells on the 2048²
// stencil, in nine colour groups, built in memory as the loader would leave it:
//   - the region renderer's geometry build (Init: the box table, the quads on a worker, the mesh), next to
//     writing the same 40,000 vertices into an array, the memory floor of any build;
//   - one frame of the renderer with 100 fills growing (its Update and the vertex upload, the CPU side only:
//     the GPU is drained outside the timed part), next to the same frame with nothing animating;
//   - the worst hit test, a tap at scale 0.9 with no region of the selected group in reach, which searches
//     all 56 rings, next to a tap right on a region of the group (ring 0);
//   - the number labels' mesh generation, next to laying the 10,000 labels out with the text template alone.
// Targets to compare with: build under 50 ms, animated frame under 1 ms, hit test under 100 µs.
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "level/Color32.h"
#include "level/GamingRenderConfig.h"
#include "level/LevelAreaData.h"
#include "level/LevelGroupData.h"
#include "level/OrderedMap.h"
#include "painting/ColorSampler.h"
#include "painting/GameViewAreaRendererException.h"
#include "painting/GamingAreasRenderer.h"
#include "painting/RegionMaterials.h"
#include "painting/RegionVertex.h"
#include "painting/SingleMeshNumberRenderer.h"
#include "painting/VerticesAccessibleText.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/async/Spawn.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Node.h"
#include "support/HeadlessUi.h"
#include "support/Ratio.h"

namespace {

namespace level = hp::level;
namespace painting = hp::painting;
namespace gfx = hp::gfx;
namespace async = hp::async;

constexpr int kStencil = 2048;
constexpr int kGrid = 100;  // cells a side
constexpr int kCell = 20;   // stencil pixels a side
constexpr int kGroups = 9;  // one-digit numbers, so that every label fits the number mesh
constexpr int kAnimating = 100;
constexpr float kFrame = 1.0f / 60;

void Die(const std::string& why) {
    std::fprintf(stderr, "bench_painting: %s\n", why.c_str());
    std::exit(1);
}

// The level as the loader leaves it in GamingModel.
struct GridLevel {
    level::OrderedMap<std::int32_t, std::unique_ptr<level::LevelAreaData>> areas;
    std::vector<std::unique_ptr<level::LevelGroupData>> groups;
    std::vector<level::Color32> stencils;  // bottom row first
    std::unique_ptr<gfx::Texture> stencilTexture;
    level::GamingRenderConfig config = level::GamingRenderConfig::ForLoadedLevel();
    gfx::Vector2 rendererSize = level::kLoadedRendererSize;
    level::LevelGroupData unused;  // a selected group with no region anywhere

    GridLevel() {
        stencils.assign(static_cast<std::size_t>(kStencil) * kStencil, level::Color32{});
        for (int g = 1; g <= kGroups; ++g) {
            auto group = std::make_unique<level::LevelGroupData>();
            group->Index = g;
            group->Color = {static_cast<std::uint8_t>(25 * g), 120, static_cast<std::uint8_t>(255 - 25 * g), 255};
            groups.push_back(std::move(group));
        }
        unused.Index = kGroups + 1;
        for (int row = 0; row < kGrid; ++row)
            for (int column = 0; column < kGrid; ++column) {
                // Indexes 0 .. 9999: the renderer's whole box table.
                const std::int32_t index = row * kGrid + column;
                const int left = column * kCell, top = row * kCell;
                const auto stencil = level::StencilColor::FromIndex(index);
                for (int y = top; y < top + kCell; ++y)
                    for (int x = left; x < left + kCell; ++x)
                        stencils[static_cast<std::size_t>(kStencil - 1 - y) * kStencil + x] = {stencil.R, stencil.G,
                                                                                               stencil.B, 255};
                auto area = std::make_unique<level::LevelAreaData>();
                area->Source.Index = index;
                area->Source.FontSize = static_cast<float>(4 + index % 7);
                area->Source.NumberX = static_cast<float>(left) + kCell / 2.0f;
                area->Source.NumberY = static_cast<float>(top) + kCell / 2.0f;
                area->Source.XMin = left;
                area->Source.XMax = left + kCell - 1;
                area->Source.YMin = 2047 - top;
                area->Source.YMax = 2047 - (top + kCell - 1);
                area->Stencil = stencil;
                auto& group = *groups[static_cast<std::size_t>(index % kGroups)];
                area->MyGroup = &group;
                group.Regions.Set(index, area.get());
                areas.Set(index, std::move(area));
            }
        stencilTexture = std::make_unique<gfx::Texture>(kStencil, kStencil);
        stencilTexture->SetPixels(
            std::span(reinterpret_cast<const std::uint8_t*>(stencils.data()), stencils.size() * 4));
    }

    // The normalized canvas position (origin bottom left) of a stencil point (y from the top).
    static gfx::Vector2 Normalized(float x, float y) { return {x / kStencil, 1 - y / kStencil}; }
};

struct Shared {
    async::SystemClock clock;
    async::MainLoop loop{clock};
    GridLevel level;
};

Shared& Setup() {
    static Shared* shared = [] {
        if (!hp::bench::SharedHeadlessUi().resources) Die("no GL context or UI resources");
        return new Shared;
    }();
    return *shared;
}

// A renderer on its own node, initialised on the level; the node owns it.
std::unique_ptr<hp::ui::Node> MakeRenderer(Shared& shared, painting::GamingAreasRenderer*& renderer) {
    auto normal = painting::MakeRegionMaterial(false);
    auto textured = painting::MakeRegionMaterial(true);
    if (!normal || !textured) Die("the region shaders do not build");
    auto node = std::make_unique<hp::ui::Node>("Regions");
    renderer = &node->AddComponent<painting::GamingAreasRenderer>(std::move(*normal), std::move(*textured));
    bool done = false;
    auto init = [](painting::GamingAreasRenderer& into, GridLevel& level, bool& finished) -> async::Task<void> {
        co_await into.Init(level.areas, level.config, level.rendererSize, level.stencilTexture.get(), nullptr, nullptr,
                           level.stencils);
        finished = true;
    };
    async::Spawn(init(*renderer, shared.level, done), "bench_painting");
    while (!done) {
        shared.loop.WaitForPost(std::chrono::milliseconds(1));
        shared.loop.RunFrame();
    }
    return node;
}

void BM_RegionGeometryBuild10k(benchmark::State& state) {
    Shared& shared = Setup();
    for (auto _ : state) {
        painting::GamingAreasRenderer* renderer = nullptr;
        auto node = MakeRenderer(shared, renderer);
        benchmark::DoNotOptimize(renderer->verticesToDraw().data());
        state.PauseTiming();
        node.reset();
        glFinish();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegionGeometryBuild10k)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_VertexArrayWrite10k(benchmark::State& state) {
    for (auto _ : state) {
        std::vector<painting::RegionVertex> vertices;
        vertices.reserve(kGrid * kGrid * 4);
        for (int i = 0; i < kGrid * kGrid * 4; ++i) {
            painting::RegionVertex vertex{};
            vertex.pos = {static_cast<float>(i), 1, 0};
            vertex.uv = {0.5f, 0.5f};
            vertices.push_back(vertex);
        }
        benchmark::DoNotOptimize(vertices.data());
    }
}
BENCHMARK(BM_VertexArrayWrite10k)->Unit(benchmark::kMillisecond)->UseRealTime();

// One renderer frame; with `fills`, 100 regions are always growing (a new fill starts as one ends).
void RunRendererFrames(benchmark::State& state, bool fills) {
    Shared& shared = Setup();
    painting::GamingAreasRenderer* renderer = nullptr;
    auto node = MakeRenderer(shared, renderer);
    std::int32_t next = 0;
    auto topUp = [&] {
        while (fills && renderer->AnimatedAreaCount() < kAnimating) {
            level::LevelAreaData& area = **shared.level.areas.Find(next);
            const auto& source = area.Source;
            const gfx::Vector2 inRenderer{source.NumberX / kStencil * shared.level.rendererSize.x,
                                          (1 - source.NumberY / kStencil) * shared.level.rendererSize.y};
            renderer->FillArea(area, true, inRenderer, {source.NumberX, source.NumberY + 1});
            next = (next + 37) % (kGrid * kGrid);
        }
    };
    // Spread the fills over their whole second, as when the player taps steadily.
    for (int frame = 0; frame < 60; ++frame) {
        topUp();
        renderer->Update(kFrame);
    }
    for (auto _ : state) {
        topUp();
        renderer->Update(kFrame);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["animating"] = static_cast<double>(renderer->AnimatedAreaCount());
}

void BM_RegionFrame100Fills(benchmark::State& state) { RunRendererFrames(state, true); }
BENCHMARK(BM_RegionFrame100Fills)->Unit(benchmark::kMicrosecond);

void BM_RegionFrameIdle(benchmark::State& state) { RunRendererFrames(state, false); }
BENCHMARK(BM_RegionFrameIdle)->Unit(benchmark::kMicrosecond);

void RunHitTest(benchmark::State& state, bool hit) {
    Shared& shared = Setup();
    painting::GamingAreasRenderer* renderer = nullptr;
    auto node = MakeRenderer(shared, renderer);
    painting::ColorSampler sampler(*renderer);
    sampler.IgnoreFilled = true;
    sampler.OnlyInCurrentGroup = true;
    // The middle of the cell in row 50, column 50: region 5050, of group 5050 % 9 + 1.
    const gfx::Vector2 at = GridLevel::Normalized(50 * kCell + kCell / 2.0f, 50 * kCell + kCell / 2.0f);
    const level::LevelGroupData* plan = hit ? shared.level.groups[5050 % kGroups].get() : &shared.level.unused;
    level::LevelAreaData* found = nullptr;
    for (auto _ : state) {
        found = sampler.SampleAtPositionWithZoomScale(at, 0.9f, shared.level.areas, plan);
        benchmark::DoNotOptimize(found);
    }
    if ((found != nullptr) != hit) state.SkipWithError(hit ? "the tap found nothing" : "the tap found a region");
}

void BM_HitTestMissAtScale09(benchmark::State& state) { RunHitTest(state, false); }
BENCHMARK(BM_HitTestMissAtScale09)->Unit(benchmark::kMicrosecond);

void BM_HitTestRing0(benchmark::State& state) { RunHitTest(state, true); }
BENCHMARK(BM_HitTestRing0)->Unit(benchmark::kMicrosecond);

void BM_NumberMeshGenerate10k(benchmark::State& state) {
    Shared& shared = Setup();
    hp::ui::Node templateNode("NumberTemplate");
    auto& text = templateNode.AddComponent<painting::VerticesAccessibleText>(
        hp::bench::SharedHeadlessUi().resources->Family(hp::ui::FontKind::Sans));
    hp::ui::Node node("Numbers");
    auto& numbers = node.AddComponent<painting::SingleMeshNumberRenderer>(text);
    for (auto _ : state) {
        async::Spawn(numbers.GenerateNumbers(shared.level.areas, shared.level.config.stencilTextureSize,
                                             shared.level.rendererSize),
                     "bench_painting");
        benchmark::DoNotOptimize(numbers.verticesToDraw().data());
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["vertices"] = static_cast<double>(numbers.verticesToDraw().size());
}
BENCHMARK(BM_NumberMeshGenerate10k)->Unit(benchmark::kMillisecond);

void BM_NumberLayoutAlone10k(benchmark::State& state) {
    Shared& shared = Setup();
    hp::ui::Node templateNode("NumberTemplate");
    auto& text = templateNode.AddComponent<painting::VerticesAccessibleText>(
        hp::bench::SharedHeadlessUi().resources->Family(hp::ui::FontKind::Sans));
    for (auto _ : state) {
        std::size_t glyphVertices = 0;
        for (const auto& [index, area] : shared.level.areas) {
            text.SetFontSize(static_cast<float>(
                painting::SingleMeshNumberRenderer::NumberFontSize(area->Source.FontSize, area->MyGroup->Index)));
            text.SetText(std::to_string(area->MyGroup->Index));
            text.ClearVertexData();
            glyphVertices += text.vertexData().size();
        }
        benchmark::DoNotOptimize(glyphVertices);
    }
}
BENCHMARK(BM_NumberLayoutAlone10k)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return hp::bench::RunWithYardsticks(argc, argv,
                                        {{"BM_RegionGeometryBuild10k/real_time", "BM_VertexArrayWrite10k/real_time"},
                                         {"BM_RegionFrame100Fills", "BM_RegionFrameIdle"},
                                         {"BM_HitTestMissAtScale09", "BM_HitTestRing0"},
                                         {"BM_NumberMeshGenerate10k", "BM_NumberLayoutAlone10k"}});
}

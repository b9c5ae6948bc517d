#include "main/AutomationPainter.h"

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

#include "level/CanvasSpace.h"
#include "painting/GamingGroupItemController.h"
#include "platform/async/MainLoop.h"

namespace hp::main {

namespace {

using namespace std::chrono_literals;

// How far inside the view's edge a number must lie to be tapped, in pixels.
constexpr float kViewMargin = 48;
constexpr int kPanAttempts = 8;
constexpr int kZoomAttempts = 4;
constexpr float kZoomStep = 2;

ui::Rect ScreenRectOf(const ui::Node& node) {
    const gfx::Vector2 a = node.LocalToScreenPoint(node.LocalRect().Min());
    const gfx::Vector2 b = node.LocalToScreenPoint(node.LocalRect().Max());
    return ui::Rect::FromMinMax({std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)});
}

ui::Rect Inset(const ui::Rect& rect, float by) {
    const float x = std::min(by, rect.Width / 2), y = std::min(by, rect.Height / 2);
    return {rect.X + x, rect.Y + y, rect.Width - 2 * x, rect.Height - 2 * y};
}

// Where the region's number shows now, in window pixels.
gfx::Vector2 NumberOnScreen(const painting::PaintingBoard& board, const level::GamingModel& model,
                            const level::LevelAreaData& area) {
    const ui::Node& regions = board.gamingAreasRenderer().GetNode();
    const gfx::Vector3 renderer = level::CanvasSpace::StencilToRenderer(
        {area.Source.NumberX, area.Source.NumberY}, model.GamingRenderConfig.stencilTextureSize, model.RendererSize);
    const gfx::Vector2 local = regions.LocalRect().Min();
    return regions.LocalToScreenPoint({local.x + renderer.x, local.y + renderer.y});
}

class Painter {
public:
    Painter(AutomationRunner& runner, painting::PaintingBoard& board, level::GamingModel& model)
        : _runner(runner), _board(board), _model(model), _view(*board.GetNode().Find("GameView")) {}

    async::Task<std::string> SelectGroup(const level::LevelGroupData& group) {
        auto& palette = _board.groupListController();
        for (int attempt = 0; attempt < kPanAttempts && palette.selectedIndex() != group.Index; ++attempt) {
            const painting::GamingGroupItemController* item = nullptr;
            for (const auto& handle : palette.groupItems())
                if (handle && handle->index() == group.Index && !handle->isRemove()) item = handle.Get();
            if (!item) co_return "group " + std::to_string(group.Index) + " has no palette button";
            const ui::Rect strip = ScreenRectOf(palette.GetNode());
            const ui::Rect button = ScreenRectOf(item->GetNode());
            const gfx::Vector2 center = button.Center();
            if (center.x >= strip.X + button.Width / 2 && center.x <= strip.X + strip.Width - button.Width / 2) {
                co_await _runner.Tap(_runner.ToCanvasUnits(center));
                co_await async::Frames(3);
                continue;
            }
            // Out of sight in the strip: drag the strip by the distance to its middle.
            const gfx::Vector2 from = strip.Center();
            const float shift = std::clamp(from.x - center.x, -strip.Width * 0.4f, strip.Width * 0.4f);
            co_await _runner.Drag(_runner.ToCanvasUnits(from), _runner.ToCanvasUnits({from.x + shift, from.y}), 300ms,
                                  true);
            co_await async::Frames(3);
        }
        if (palette.selectedIndex() != group.Index)
            co_return "the palette did not select group " + std::to_string(group.Index);
        co_return std::string();
    }

    // Drags the picture until the region's number lies inside the view.
    async::Task<bool> BringIntoView(const level::LevelAreaData& area) {
        for (int attempt = 0; attempt < kPanAttempts; ++attempt) {
            const ui::Rect view = Inset(ScreenRectOf(_view), kViewMargin);
            const gfx::Vector2 target = NumberOnScreen(_board, _model, area);
            if (view.Contains(target)) co_return true;
            const gfx::Vector2 center = view.Center();
            const gfx::Vector2 shift{std::clamp(center.x - target.x, -view.Width * 0.4f, view.Width * 0.4f),
                                     std::clamp(center.y - target.y, -view.Height * 0.4f, view.Height * 0.4f)};
            co_await _runner.Drag(_runner.ToCanvasUnits(center),
                                  _runner.ToCanvasUnits({center.x + shift.x, center.y + shift.y}), 300ms, true);
            co_await async::Frames(3);
        }
        co_return false;
    }

    async::Task<std::string> Fill(level::LevelAreaData& area) {
        for (int attempt = 0; attempt <= kZoomAttempts; ++attempt) {
            const bool inView = co_await BringIntoView(area);
            if (!inView) co_return "region " + std::to_string(area.Source.Index) + " cannot be brought into view";
            const gfx::Vector2 target = NumberOnScreen(_board, _model, area);
            co_await _runner.Tap(_runner.ToCanvasUnits(target));
            co_await async::Frames(2);
            if (area.BeingFilled()) co_return std::string();
            // The tap landed beside a small region: zoom in about it, the way a player would.
            co_await _runner.Pinch(_runner.ToCanvasUnits(target), kZoomStep, 300ms);
            co_await async::Frames(20);
        }
        co_return "region " + std::to_string(area.Source.Index) + " could not be filled";
    }

    // Back to the whole picture when a zoom is left over.
    async::Task<void> ResetView() {
        if (!_board.ShowingReset()) co_return;
        if (ui::Node* reset = _view.Find("ButtonScrollReset")) {
            co_await _runner.Tap(_runner.CenterOf(*reset));
            co_await async::Frames(30);
        }
    }

private:
    AutomationRunner& _runner;
    painting::PaintingBoard& _board;
    level::GamingModel& _model;
    ui::Node& _view;
};

}  // namespace

async::Task<std::string> PaintAll(AutomationRunner& runner, painting::PaintingBoard& board, level::GamingModel& model,
                                  int limit) {
    Painter painter(runner, board, model);
    int painted = 0;
    for (const auto& group : model.LevelGroups) {
        std::vector<level::LevelAreaData*> unfilled;
        for (auto& [index, region] : group->Regions)
            if (!region->BeingFilled()) unfilled.push_back(region);
        if (unfilled.empty()) continue;
        if (std::string error = co_await painter.SelectGroup(*group); !error.empty()) co_return error;
        for (level::LevelAreaData* region : unfilled) {
            if (limit > 0 && painted >= limit) co_return std::string();
            // An earlier tap may have filled this one: the hit test takes the nearest region of the group.
            if (region->BeingFilled()) continue;
            if (std::string error = co_await painter.Fill(*region); !error.empty()) co_return error;
            ++painted;
        }
        co_await painter.ResetView();
        // A finished group's button leaves and the next group follows after a pause.
        co_await async::Delay(600ms);
    }
    co_return std::string();
}

}  // namespace hp::main

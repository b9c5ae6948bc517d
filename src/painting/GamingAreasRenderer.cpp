#include "painting/GamingAreasRenderer.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>

#include "app/ConfigModel.h"
#include "app/DebugLogger.h"
#include "level/CanvasSpace.h"
#include "painting/GameViewAreaRendererException.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Node.h"

namespace hp::painting {

namespace {

constexpr const char* kLogTag = "GamingAreasRenderer";
constexpr float kGridScalePerHighlightScale = 0.35f;
// The fill circle ends this many stencil pixels beyond the farthest corner of the padded box.
constexpr float kRadiusSpare = 10;

std::string SizeText(gfx::Vector2 size) {
    std::ostringstream text;
    text.setf(std::ios::fixed);
    text.precision(1);
    text << '(' << size.x << ", " << size.y << ')';
    return text.str();
}

float Distance(gfx::Vector2 a, gfx::Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

}  // namespace

GamingAreasRenderer::GamingAreasRenderer(ui::Node& node, gfx::Material normalMaterial, gfx::Material texturedMaterial,
                                         const app::ConfigModel* config)
    : ui::MeshGraphic(node),
      _normalMaterial(std::move(normalMaterial)),
      _texturedMaterial(std::move(texturedMaterial)),
      _config(config) {}

GamingAreasRenderer::~GamingAreasRenderer() {
    if (_loadTask) _loadTask->Stop();
}

async::Task<void> GamingAreasRenderer::Init(const LevelAreas& areas,
                                            const level::GamingRenderConfig& gamingRenderSpecific,
                                            gfx::Vector2 rendererSize, gfx::Texture* stencilTexture,
                                            gfx::Texture* filledTexture, gfx::Texture* gridTexture,
                                            std::span<const level::Color32> stencilColors) {
    if (_loadTask) _loadTask->Stop();
    const level::GamingRenderConfig config = gamingRenderSpecific;
    std::shared_ptr<AreaRendererLoadTask> task = AreaRendererLoadTask::Start(areas, config, rendererSize);
    _loadTask = task;
    // Only the task is touched until the state says the build completed: a stopped build means a newer
    // Init, or this renderer's end.
    const AreaRendererLoadState state = co_await task->loadTask();
    if (state != AreaRendererLoadState::Completed)
        throw GameViewAreaRendererException("GameViewAreaRenderer Init Failed");

    AreaRendererLoadTask::Result result = task->TakeResult();
    _areas = std::move(result.areas);
    _verticesToDraw = std::move(result.verticesToDraw);
    SetMesh(std::move(result.mesh));
    _gamingRenderSpecific = config;
    _rendererSize = rendererSize;
    app::DebugLogger::Log("Region renderer size: " + SizeText(rendererSize), kLogTag);
    GetNode().SizeDelta = rendererSize;

    _stencilTexture = stencilTexture;
    _filledTexture = filledTexture;
    _gridTexture = gridTexture;
    if (_stencilTexture) {
        _stencilTexture->SetWrap(gfx::WrapMode::Clamp);
        _stencilTexture->SetFilter(gfx::FilterMode::Point);
    }
    if (_filledTexture) _filledTexture->SetFilter(gfx::FilterMode::Bilinear);
    if (_gridTexture) _gridTexture->SetFilter(gfx::FilterMode::Trilinear);

    _stencilColors = stencilColors;
    _animatedAreas.clear();
    _gridUVScale = static_cast<float>(_config ? _config->HighlightScale() : 100) * kGridScalePerHighlightScale;

    auto material = std::make_unique<gfx::Material>(_filledTexture ? _texturedMaterial : _normalMaterial);
    material->SetTexture("_StencilTex", _stencilTexture);
    material->SetTexture("_FilledTex", _filledTexture);
    material->SetTexture("_GridTex", _gridTexture);
    material->SetFloat("_RendererWidth", rendererSize.x);
    material->SetFloat("_RendererHeight", rendererSize.y);
    material->SetFloat("GridScale", _gridUVScale);
    _currentMaterial = material.get();
    SetMaterial(std::move(material));

    UpdateVertices();
}

Area* GamingAreasRenderer::Lookup(const level::LevelAreaData& area, const char* operation) {
    const auto found = _areas.find(area.Source.Index);
    if (found != _areas.end()) return &found->second;
    app::DebugLogger::LogWarning(
        std::string(operation) + ": region " + std::to_string(area.Source.Index) + " has no quad", kLogTag);
    return nullptr;
}

const Area* GamingAreasRenderer::FindArea(std::int32_t index) const {
    const auto found = _areas.find(index);
    return found == _areas.end() ? nullptr : &found->second;
}

void GamingAreasRenderer::FillArea(const level::LevelAreaData& area, bool withAnimation, gfx::Vector2 fillPosInRenderer,
                                   gfx::Vector2 fillPosInStencil) {
    Area* state = Lookup(area, "FillArea");
    if (!state) return;
    const bool animate = withAnimation && _enableSplatterEffect;
    state->filledOn = 1;
    state->animationOn = animate ? 1 : 0;
    state->animationRadius = 0;
    state->animationAlpha = 1;
    if (animate) {
        const level::BoundingBoxData& box = state->BoundingBoxData;
        float farthest = 0;
        for (const gfx::Vector2 corner : {box.BottomLeft(), box.BottomRight(), box.TopRight(), box.TopLeft()})
            farthest = std::max(farthest, Distance(fillPosInStencil, corner));
        const float reach = farthest + kRadiusSpare;
        _animatedAreas.push_back({state, 0, reach * reach});
        for (std::int32_t v = state->vertexStart; v < state->vertexEnd; ++v)
            _verticesToDraw[static_cast<std::size_t>(v)].center = fillPosInRenderer;
        _needUpdateVertices = true;
    }
    UpdateArea(*state);
}

void GamingAreasRenderer::HighlightArea(const level::LevelAreaData& area, bool flag) {
    Area* state = Lookup(area, "HighlightArea");
    if (!state) return;
    state->highlightOn = flag ? 1 : 0;
    UpdateArea(*state);
}

void GamingAreasRenderer::ResetFillArea() {
    for (auto& [index, area] : _areas) {
        area.filledOn = 0;
        UpdateArea(area);
    }
}

void GamingAreasRenderer::ForceComplete() {
    _animatedAreas.clear();
    for (auto& [index, area] : _areas) {
        area.filledOn = 1;
        area.animationOn = 0;
        UpdateArea(area);
    }
    UpdateVertices();
}

void GamingAreasRenderer::DisableAnimation() {
    for (AnimationData& animation : _animatedAreas) {
        animation.area->animationOn = 0;
        UpdateArea(*animation.area);
    }
    UpdateVertices();
}

void GamingAreasRenderer::EnableAnimation() {
    for (AnimationData& animation : _animatedAreas) {
        animation.area->animationOn = 1;
        UpdateArea(*animation.area);
    }
    UpdateVertices();
}

void GamingAreasRenderer::UpdateArea(const Area& area) {
    const gfx::Vector2 animationState{area.animationRadius, area.animationAlpha};
    const gfx::Vector3 control{static_cast<float>(area.filledOn), static_cast<float>(area.animationOn),
                               static_cast<float>(area.highlightOn)};
    const float shown = area.filledOn > 0 || area.highlightOn >= 1 ? 1.0f : 0.0f;
    for (std::int32_t v = area.vertexStart; v < area.vertexEnd; ++v) {
        RegionVertex& vertex = _verticesToDraw[static_cast<std::size_t>(v)];
        vertex.animationState = animationState;
        vertex.controlParam = control;
        vertex.pos.z = shown;
    }
    _needUpdateVertices = true;
}

void GamingAreasRenderer::UpdateVertices() {
    // The canvas rebuilds its draw list every frame, so the new vertices show in the next one drawn.
    if (gfx::Mesh* regions = GetMesh()) regions->SetVertices(_verticesToDraw, AreaRendererLoadTask::disableAllFlag);
    _needUpdateVertices = false;
}

void GamingAreasRenderer::Update(float frameSeconds) {
    for (AnimationData& animation : _animatedAreas) {
        animation.duration += frameSeconds;
        animation.radius = std::sqrt(animation.maxRadius) * (animation.duration / _animationTime);
        animation.area->animationRadius = animation.radius * animation.radius;
        if (animation.maxRadius <= animation.area->animationRadius) animation.area->animationOn = 0;
        UpdateArea(*animation.area);
    }
    std::erase_if(_animatedAreas, [](const AnimationData& animation) { return animation.finished(); });
    if (_needUpdateVertices) UpdateVertices();
}

ui::Rect GamingAreasRenderer::MeshBounds(const ui::DrawContext& context) const {
    const ui::Rect& rect = context.LocalRect();
    return {rect.X, rect.Y, _rendererSize.x, _rendererSize.y};
}

void GamingAreasRenderer::Populate(ui::DrawContext& context) {
    if (_currentMaterial) {
        // The shader finds a pixel's place on the canvas from these, the same way for every quad.
        const float scale = context.PixelsPerCanvasUnit();
        const gfx::Vector2 corner = context.LocalRect().Min();
        const gfx::Vector2 low = context.ToCanvas().Apply(corner);
        const gfx::Vector2 high =
            context.ToCanvas().Apply(gfx::Vector2{corner.x + _rendererSize.x, corner.y + _rendererSize.y});
        const ui::Canvas* canvas = GetNode().GetCanvas();
        _currentMaterial->SetFloat("screenHeight", canvas ? canvas->ScreenSize().y : 0.0f);
        _currentMaterial->SetVector("screenMin", {low.x * scale, low.y * scale, 0, 0});
        _currentMaterial->SetVector("screenMax", {high.x * scale, high.y * scale, 0, 0});
    }
    ui::MeshGraphic::Populate(context);
}

level::Color32 GamingAreasRenderer::GetStencilColor(std::int32_t x, std::int32_t y) const {
    if (!_stencilTexture) return {};
    return level::CanvasSpace::SampleStencil(_stencilColors, x, y, _stencilTexture->Width(), _stencilTexture->Height());
}

gfx::Vector2 GamingAreasRenderer::stencilSize() const {
    if (!_stencilTexture) return {};
    return {static_cast<float>(_stencilTexture->Width()), static_cast<float>(_stencilTexture->Height())};
}

}  // namespace hp::painting

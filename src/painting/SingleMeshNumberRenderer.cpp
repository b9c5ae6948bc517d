#include "painting/SingleMeshNumberRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>

#include "level/CanvasSpace.h"
#include "level/LevelGroupData.h"
#include "platform/async/Lifetime.h"
#include "platform/async/MainLoop.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Shader.h"
#include "platform/gfx/VertexLayout.h"
#include "platform/log/Log.h"
#include "platform/text/TextRenderer.h"
#include "shaders/Shaders.h"

namespace hp::painting {

namespace {

// 16-bit indices, one per vertex.
constexpr std::size_t kMaxVertices = 65536;

// The level-of-detail rule compares detail levels as floats do when they are meant to be equal.
bool Approximately(float a, float b) {
    const float scale = std::max(std::abs(a), std::abs(b));
    return std::abs(a - b) < std::max(1e-6f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

std::int32_t ExtraDigits(std::int32_t number) {
    std::int32_t extra = 0;
    for (std::int32_t n = number; n >= 10; n /= 10) ++extra;
    return extra;
}

}  // namespace

void SingleMeshNumberRenderer::NumberData::SetCurrentAlpha(float value) {
    if (areaRef->BeingFilled() || value == alpha) return;
    alpha = value;
    RendererRef->WriteAlpha(*this);
}

void SingleMeshNumberRenderer::NumberData::ForceUpdateAlpha(float value) {
    alpha = value;
    RendererRef->WriteAlpha(*this);
}

SingleMeshNumberRenderer::SingleMeshNumberRenderer(ui::Node& node, VerticesAccessibleText& textTemplate)
    : ui::MeshGraphic(node), _textTemplate(&textTemplate) {
    // Touches go through the labels to the canvas beneath them.
    SetRaycastTarget(false);
}

std::int32_t SingleMeshNumberRenderer::NumberFontSize(float fontSize, std::int32_t groupIndex) {
    const double size = fontSize * 2.0 * std::pow(0.8, ExtraDigits(groupIndex));
    return static_cast<std::int32_t>(std::clamp(size, double{minFontSize}, double{maxFontSize}));
}

async::Task<void> SingleMeshNumberRenderer::GenerateNumbers(LevelAreas& areas, gfx::Vector2 stencilSize,
                                                            gfx::Vector2 rendererSize) {
    BuildNumbers(areas, stencilSize, rendererSize);
    BuildMesh();
    co_return;
}

void SingleMeshNumberRenderer::BuildNumbers(LevelAreas& areas, gfx::Vector2 stencilSize, gfx::Vector2 rendererSize) {
    NumberBuckets buckets;
    _verticesToDraw.clear();
    bool warned = false;
    const gfx::Vector2 scale{rendererSize.x / stencilSize.x, rendererSize.y / stencilSize.y};
    for (auto& [index, areaPointer] : areas) {
        level::LevelAreaData& area = *areaPointer;
        if (!area.MyGroup) continue;
        const std::int32_t groupNumber = area.MyGroup->Index;

        auto number = std::make_shared<NumberData>();
        number->areaRef = &area;
        number->RendererRef = this;
        number->vertexStart = static_cast<int>(_verticesToDraw.size());
        number->areaChangedHandler = [weak = std::weak_ptr<NumberData>(number)] {
            // The region may outlive this renderer (the level is released after the painting screen).
            const auto alive = weak.lock();
            if (!alive) return;
            alive->ForceUpdateAlpha(0);
            alive->RendererRef->_needUpdateVertices = true;
        };
        area.NumberHide = number->areaChangedHandler;

        const float size = static_cast<float>(NumberFontSize(area.Source.FontSize, groupNumber)) * _numberScale;
        _textTemplate->SetFontSize(std::min(size, static_cast<float>(maxFontSize)));
        _textTemplate->SetText(std::to_string(groupNumber));
        _textTemplate->ClearVertexData();
        const std::vector<text::TextVertex>& glyphs = _textTemplate->vertexData();

        if (_verticesToDraw.size() + glyphs.size() > kMaxVertices) {
            if (!warned)
                log::Warn("number labels: the mesh is full at {} vertices; region {} and others show no number",
                          kMaxVertices, index);
            warned = true;
        } else {
            const gfx::Vector3 at = level::CanvasSpace::StencilToRenderer({area.Source.NumberX, area.Source.NumberY},
                                                                          stencilSize, rendererSize);
            const float alpha = area.BeingFilled() ? 0.0f : 1.0f;
            for (const text::TextVertex& glyph : glyphs) {
                _verticesToDraw.push_back(
                    {{at.x + glyph.Position[0] * scale.x, at.y + glyph.Position[1] * scale.y, at.z + glyph.Position[2]},
                     {1, 1, 1, alpha},
                     {glyph.Uv[0], glyph.Uv[1]}});
            }
        }
        number->vertexEnd = static_cast<int>(_verticesToDraw.size());
        buckets[static_cast<std::int32_t>(area.Source.FontSize)].push_back(std::move(number));
    }
    _sortedNumberDatas = std::move(buckets);
}

void SingleMeshNumberRenderer::BuildMesh() {
    SetMesh(nullptr);
    auto mesh = std::make_unique<gfx::Mesh>(gfx::kNumberVertexLayout, gfx::MeshUsage::Dynamic);
    mesh->SetVertices(_verticesToDraw, disableAllFlag);
    std::vector<std::uint16_t> indices(_verticesToDraw.size());
    std::iota(indices.begin(), indices.end(), std::uint16_t{0});
    mesh->SetIndices(indices);
    SetMesh(std::move(mesh));

    if (!GetMaterial()) {
        auto shader = gfx::Shader::Create("number", shaders::Source("Number.vert"), shaders::Source("Number.frag"));
        if (!shader) {
            log::Error("number labels: the number shader does not build, no numbers are drawn ({})",
                       shader.ErrorText());
            return;
        }
        auto material = std::make_unique<gfx::Material>(std::make_shared<const gfx::Shader>(std::move(*shader)));
        material->SetBlendMode(gfx::BlendMode::Alpha);
        SetMaterial(std::move(material));
    }
    const gfx::Color color = _textTemplate->Color();
    GetMaterial()->SetVector("_Color", {color.r, color.g, color.b, color.a});
    GetMaterial()->SetTexture(text::kAtlasTextureProperty, _textTemplate->MainTexture());
}

void SingleMeshNumberRenderer::UploadVertices() {
    if (gfx::Mesh* mesh = GetMesh()) mesh->SetVertices(_verticesToDraw, disableAllFlag);
}

void SingleMeshNumberRenderer::WriteAlpha(const NumberData& number) {
    for (int i = number.vertexStart; i < number.vertexEnd; ++i)
        _verticesToDraw[static_cast<std::size_t>(i)].color.a = number.alpha;
}

void SingleMeshNumberRenderer::UpdateNumberAlpha(float detailLevel) {
    if (!_sortedNumberDatas) return;
    const int n = static_cast<int>(_sortedNumberDatas->size());
    const float step = n == 0 ? 1.0f : 1.0f / static_cast<float>(n);

    int bucket = 0;
    float fraction = 0;
    for (int j = 0; j < n; ++j) {
        const float low = step * static_cast<float>(j);
        const float high = step * static_cast<float>(j + 1);
        if (Approximately(detailLevel, low)) {
            bucket = j;
            fraction = 0;
        } else if (Approximately(detailLevel, high)) {
            bucket = j + 1;
            fraction = 0;
        } else if (low < detailLevel && detailLevel < high) {
            bucket = j;
            fraction = (detailLevel - low) / step;
        }
    }

    // Ranks run backwards: the largest font size has rank 0 and shows first.
    int rank = n - 1;
    for (auto& [fontSize, numbers] : *_sortedNumberDatas) {
        const bool visible = rank < bucket || (rank == bucket && fraction >= 0.4f);
        const float alpha = visible ? _globleAlpha : 0.0f;
        for (const auto& number : numbers) number->SetCurrentAlpha(alpha);
        --rank;
    }
    UploadVertices();
}

async::Task<void> SingleMeshNumberRenderer::NumberFadeOn(float detailLevel) {
    // The painting screen may close during the fade and take this renderer with it.
    co_await async::OwnedBy(Lifetime());
    async::MainLoop& loop = async::MainLoop::Current();
    while (_globleAlpha < 1) {
        _globleAlpha += loop.GetClock().FrameDelta() * 3;
        UpdateNumberAlpha(detailLevel);
        co_await loop.NextFrame();
    }
    _globleAlpha = 1;
    UpdateNumberAlpha(detailLevel);
}

float SingleMeshNumberRenderer::GetNormalizedLevel(std::int32_t fontSize) const {
    if (!_sortedNumberDatas || _sortedNumberDatas->empty()) return 0;
    const std::int32_t key = std::clamp(fontSize, minFontSize, maxFontSize);
    const auto n = static_cast<float>(_sortedNumberDatas->size());
    const auto found = _sortedNumberDatas->find(key);
    const float position =
        found == _sortedNumberDatas->end() ? n : static_cast<float>(std::distance(_sortedNumberDatas->begin(), found));
    return std::clamp(1 - position / n, 0.0f, 1.0f);
}

void SingleMeshNumberRenderer::Update(float) {
    if (!_needUpdateVertices) return;
    UploadVertices();
    _needUpdateVertices = false;
}

}  // namespace hp::painting

#include "platform/ui/Canvas.h"

#include <cmath>
#include <limits>

#include "platform/gfx/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/detail/UiShader.h"

namespace hp::ui {

namespace {

constexpr float kNoClip = std::numeric_limits<float>::max() / 4;
constexpr Rect kUnclipped{-kNoClip, -kNoClip, 2 * kNoClip, 2 * kNoClip};

// Whether the node's enabled groups let rays into its subtree, and the alpha they give it.
struct GroupEffect {
    float alpha = 1;
    bool blocksRaycasts = true;
};

GroupEffect GroupsOf(const Node& node) {
    GroupEffect effect;
    for (const auto& component : node.Components())
        if (component->GetRole() == Component::Role::CanvasGroup && component->Enabled()) {
            const auto& group = static_cast<const CanvasGroup&>(*component);
            effect.alpha *= group.Alpha();
            effect.blocksRaycasts = effect.blocksRaycasts && group.BlocksRaycasts();
        }
    return effect;
}

bool Masks(const Node& node) {
    for (const auto& component : node.Components())
        if (component->GetRole() == Component::Role::RectMask && component->Enabled()) return true;
    return false;
}

Graphic* AsGraphic(const std::unique_ptr<Component>& component) {
    return component->GetRole() == Component::Role::Graphic ? static_cast<Graphic*>(component.get()) : nullptr;
}

}  // namespace

Canvas::Canvas(UiResources& resources, std::string name)
    : _resources(resources), _root(std::make_unique<Node>(std::move(name))) {
    _root->_canvas = this;
}

Canvas::~Canvas() {
    _root->CallOnDestroy();
    _root.reset();
}

gfx::Vector2 Canvas::Size() const {
    const float scale = ScaleFactor();
    return {_screenSize.x / scale, _screenSize.y / scale};
}

gfx::Vector2 Canvas::ScreenToCanvas(gfx::Vector2 pixels) const {
    const float scale = ScaleFactor();
    return {pixels.x / scale, pixels.y / scale};
}

void Canvas::Update(float frameSeconds) {
    std::vector<Component*> components;
    CollectUpdates(*_root, components);
    // A component may destroy or deactivate others during the pass; those are skipped, not freed, since
    // freeing waits for EndFrame.
    for (Component* component : components)
        if (component->IsActiveAndEnabled()) component->Update(frameSeconds);
}

void Canvas::CollectUpdates(Node& node, std::vector<Component*>& out) {
    if (!node.ActiveInHierarchy()) return;
    for (const auto& component : node.Components())
        if (component->Enabled()) out.push_back(component.get());
    for (const auto& child : node._children) CollectUpdates(*child, out);
}

void Canvas::QueueDestroy(Node& node) { _destroyQueue.push_back(node.Handle()); }

void Canvas::AdoptDestroyed(Node& subtree) {
    if (subtree._destroyed) {
        QueueDestroy(subtree);
        return;
    }
    for (const auto& child : subtree._children) AdoptDestroyed(*child);
}

void Canvas::EndFrame() {
    // OnDestroy may destroy more nodes; they go in this same pass.
    while (!_destroyQueue.empty()) {
        std::vector<NodeHandle> queue = std::move(_destroyQueue);
        _destroyQueue.clear();
        for (const NodeHandle& handle : queue) {
            Node* node = handle.Get();
            // Gone with an ancestor freed before it, moved out of this canvas, or under a destroyed
            // ancestor that will free it (and tell its components) in turn.
            if (!node || node->GetCanvas() != this) continue;
            if (node->_parent && node->_parent->IsDestroyed()) continue;
            node->CallOnDestroy();
            if (node->_parent) node->Detach();
        }
    }
}

Node* Canvas::Raycast(gfx::Vector2 pixels) const {
    const gfx::Vector2 point = ScreenToCanvas(pixels);
    const gfx::Vector2 size = Size();
    const Rect canvasRect{0, 0, size.x, size.y};
    WalkState start{{}, canvasRect, 1, kUnclipped};
    return RaycastNode(*_root, canvasRect, start, point);
}

Node* Canvas::RaycastNode(Node& node, const Rect& parentRect, const WalkState& parent, gfx::Vector2 point) const {
    if (!node.ActiveInHierarchy()) return nullptr;
    if (!GroupsOf(node).blocksRaycasts) return nullptr;
    WalkState state;
    state.toCanvas = parent.toCanvas * node.LocalToParentIn(parentRect);
    state.rect = node.LocalRectIn(parentRect);
    state.clip = parent.clip;
    if (Masks(node)) {
        state.clip = state.clip.Intersect(state.toCanvas.Apply(state.rect));
        if (!state.clip.Contains(point)) return nullptr;
    }
    for (auto child = node._children.rbegin(); child != node._children.rend(); ++child)
        if (Node* hit = RaycastNode(**child, state.rect, state, point)) return hit;
    if (!state.clip.Contains(point)) return nullptr;
    const gfx::Vector2 local = state.toCanvas.ApplyInverse(point);
    for (const auto& component : node.Components())
        if (const Graphic* graphic = AsGraphic(component))
            if (graphic->Enabled() && graphic->RaycastTarget() && graphic->HitTest(local)) return &node;
    return nullptr;
}

DrawStats Canvas::BuildDrawList() {
    const gfx::Vector2 size = Size();
    const Rect canvasRect{0, 0, size.x, size.y};
    const WalkState start{{}, canvasRect, 1, kUnclipped};
    text::GlyphAtlas& atlas = _resources.Atlas();
    const std::uint64_t atlasVersion = atlas.Version();
    _buildScale = ScaleFactor();
    _drawList.Clear();
    Populate(*_root, canvasRect, start);
    // A page that grew while the texts laid out moved every uv taken on it before; the second pass
    // takes them again, and adds no glyphs, so it grows nothing.
    if (atlas.Version() != atlasVersion) {
        _drawList.Clear();
        Populate(*_root, canvasRect, start);
    }
    _resources.TextRenderer().SyncAtlas();
    _drawList.Finish();
    return {_drawList.QuadCount(), static_cast<int>(_drawList.Batches().size())};
}

void Canvas::Populate(Node& node, const Rect& parentRect, const WalkState& parent) {
    if (!node.ActiveInHierarchy()) return;
    WalkState state;
    state.alpha = parent.alpha * GroupsOf(node).alpha;
    // A subtree faded out completely draws nothing, however deep it is.
    if (state.alpha <= 0) return;
    state.toCanvas = parent.toCanvas * node.LocalToParentIn(parentRect);
    state.rect = node.LocalRectIn(parentRect);
    state.clip = parent.clip;
    for (const auto& component : node.Components())
        if (Graphic* graphic = AsGraphic(component); graphic && graphic->Enabled()) {
            _drawList.BeginGraphic();
            DrawContext context(_drawList, state.toCanvas, state.rect, state.alpha, state.clip, _buildScale);
            graphic->Populate(context);
        }
    if (Masks(node)) state.clip = state.clip.Intersect(state.toCanvas.Apply(state.rect));
    if (state.clip.Width <= 0 || state.clip.Height <= 0) return;
    for (const auto& child : node._children) Populate(*child, state.rect, state);
}

void Canvas::AppendDrawables(std::vector<gfx::Drawable>& drawables) {
    _drawList.Keep(_appended);
    const auto& batches = _drawList.Batches();
    const auto& vertices = _drawList.Vertices();
    int maxQuads = 0;
    int quadBatches = 0;
    for (const detail::Batch& batch : batches) {
        maxQuads = std::max(maxQuads, batch.VertexCount / 4);
        if (batch.Mesh < 0) ++quadBatches;
    }
    for (int quad = static_cast<int>(_quadIndices.size() / 6); quad < maxQuads; ++quad) {
        const auto first = static_cast<std::uint16_t>(quad * 4);
        for (int corner : {0, 1, 2, 0, 2, 3}) _quadIndices.push_back(static_cast<std::uint16_t>(first + corner));
    }
    while (static_cast<int>(_gpuBatches.size()) < quadBatches)
        _gpuBatches.push_back(std::make_unique<GpuBatch>(
            GpuBatch{gfx::Mesh(detail::kUiVertexLayout, gfx::MeshUsage::Dynamic), gfx::Material(_resources.Shader())}));

    const float scale = ScaleFactor();
    const gfx::Matrix4 toPixels = gfx::Matrix4::Scale({scale, scale, 1});
    std::size_t gpuIndex = 0;
    for (const detail::Batch& batch : batches) {
        if (batch.Mesh >= 0) {
            drawables.push_back(MeshDrawable(_drawList.Meshes()[static_cast<std::size_t>(batch.Mesh)], scale));
            continue;
        }
        GpuBatch& gpu = *_gpuBatches[gpuIndex++];
        const int quads = batch.VertexCount / 4;
        // The vertices go first, unchecked, because the indices of a larger earlier batch may still be set.
        gpu.mesh.SetVertices(std::as_bytes(std::span(vertices.data() + batch.FirstVertex, batch.VertexCount)),
                             gfx::MeshUpdateFlags::DontValidateIndices);
        if (gpu.quads != quads) {
            gpu.mesh.SetIndices(std::span(_quadIndices.data(), static_cast<std::size_t>(quads) * 6));
            gpu.quads = quads;
        }
        gpu.material.SetTexture(detail::kUiTextureProperty, batch.Texture ? batch.Texture : &_resources.White());
        drawables.push_back({&gpu.mesh, &gpu.material, toPixels});
    }
}

gfx::Drawable Canvas::MeshDrawable(const detail::MeshEntry& entry, float scale) {
    entry.Material->SetFloat(kAlphaUniform, entry.Alpha);
    const gfx::Matrix4 toPixels = gfx::Matrix4::Scale({scale, scale, 1});
    const gfx::Matrix4 placement = gfx::Matrix4::Translate({entry.ToCanvas.Offset.x, entry.ToCanvas.Offset.y, 0}) *
                                   gfx::Matrix4::Scale({entry.ToCanvas.Scale.x, entry.ToCanvas.Scale.y, 1});
    gfx::Drawable drawable{entry.Mesh, entry.Material, toPixels * placement};
    if (entry.Clip.Width < kNoClip) {
        // The pixels whose centres lie inside the clip, as the UI shader clips quads.
        const auto first = [&](float canvas) { return static_cast<int>(std::ceil(canvas * scale - 0.5f)); };
        const int x0 = first(entry.Clip.X), y0 = first(entry.Clip.Y);
        const int x1 = first(entry.Clip.X + entry.Clip.Width), y1 = first(entry.Clip.Y + entry.Clip.Height);
        drawable.scissor = gfx::PixelRect{x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0)};
    }
    return drawable;
}

DrawStats Canvas::RenderTo(gfx::RenderTarget& target, gfx::Color clearColor) {
    SetScreenSize({static_cast<float>(target.Width()), static_cast<float>(target.Height())});
    const DrawStats stats = BuildDrawList();
    std::vector<gfx::Drawable> drawables;
    AppendDrawables(drawables);
    gfx::Camera().RenderTo(target, drawables, clearColor);
    return stats;
}

}  // namespace hp::ui

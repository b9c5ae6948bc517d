// Canvas: the root of a UI tree, drawn in canvas units. Its scaler says how many screen pixels a unit
// covers; its root node spans the whole canvas. Each frame the owner (the UI host, or a test) calls
// Update, then EndFrame, then draws: BuildDrawList lays the tree out and collects every graphic's quads
// (and the meshes of MeshGraphics) in hierarchy order, batching consecutive quads into as few draws as
// their textures allow, and AppendDrawables hands the batches to a gfx Camera (RenderTo does both into a
// render target). Canvases
// are owned by the UI host or a test, over their UiResources. Main thread only, with the GL context
// current for drawing.
//
//   ui::Canvas canvas(resources);
//   canvas.SetScreenSize({1080, 1920});
//   auto& badge = canvas.Root().AddChild("Badge");
//   badge.AddComponent<ui::Image>().SetShape(ui::ImageShape::Circle());
//   canvas.RenderTo(target, theme::kBackground);
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/Drawable.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Handle.h"
#include "platform/ui/Node.h"
#include "platform/ui/UiResources.h"
#include "platform/ui/detail/DrawList.h"

namespace hp::ui {

struct DrawStats {
    int Quads = 0;
    int Batches = 0;  // draw calls
};

// The float a MeshGraphic's material receives: the graphic's alpha × the canvas groups above it.
inline constexpr const char* kAlphaUniform = "hp_Alpha";

class Canvas {
public:
    explicit Canvas(UiResources& resources, std::string name = "Canvas");
    // Every component of the tree hears OnDestroy, then the tree is freed.
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    Node& Root() { return *_root; }
    const Node& Root() const { return *_root; }
    UiResources& Resources() const { return _resources; }
    CanvasScaler& Scaler() { return _scaler; }
    const CanvasScaler& Scaler() const { return _scaler; }

    // Canvases with a higher order draw over and take input before lower ones.
    int SortOrder() const { return _sortOrder; }
    void SetSortOrder(int order) { _sortOrder = order; }

    // The pixels this canvas covers (the window's drawable, or a render target).
    void SetScreenSize(gfx::Vector2 pixels) { _screenSize = pixels; }
    gfx::Vector2 ScreenSize() const { return _screenSize; }
    // Pixels per canvas unit, and the canvas's size in units.
    float ScaleFactor() const { return _scaler.ScaleFor(_screenSize); }
    gfx::Vector2 Size() const;
    gfx::Vector2 ScreenToCanvas(gfx::Vector2 pixels) const;

    // Update of every enabled component in an active node, in hierarchy order. Components added during
    // the pass wait for the next frame.
    void Update(float frameSeconds);
    // Frees the nodes destroyed since the last call, after their components' OnDestroy.
    void EndFrame();

    // The topmost raycast target at a screen point: the last drawn graphic that is a raycast target, hits
    // the point, lies inside every mask above it and under no canvas group that lets rays through.
    Node* Raycast(gfx::Vector2 pixels) const;

    // Lays out the tree and collects the frame's quads and batches.
    DrawStats BuildDrawList();
    // Uploads the last built batches and adds one drawable per batch, placed in screen pixels (so a
    // camera with its default projection shows the canvas). Valid until the next call.
    void AppendDrawables(std::vector<gfx::Drawable>& drawables);
    // Whether the last built list draws exactly what the last AppendDrawables drew.
    bool DrawsAsLastAppended() const { return _drawList.Draws(_appended); }
    // SetScreenSize to the target, BuildDrawList, and draw over `clearColor`.
    DrawStats RenderTo(gfx::RenderTarget& target, gfx::Color clearColor);

    const detail::DrawList& LastDrawList() const { return _drawList; }

private:
    friend class Node;

    struct GpuBatch {
        gfx::Mesh mesh;
        gfx::Material material;
        int quads = 0;
    };
    struct WalkState {
        Transform2 toCanvas;
        Rect rect;
        float alpha = 1;
        Rect clip;
    };

    void QueueDestroy(Node& node);
    // Queues the destroyed nodes of a subtree that joined this canvas.
    void AdoptDestroyed(Node& subtree);
    void CollectUpdates(Node& node, std::vector<Component*>& out);
    void Populate(Node& node, const Rect& parentRect, const WalkState& parent);
    static gfx::Drawable MeshDrawable(const detail::MeshEntry& entry, float scale);
    Node* RaycastNode(Node& node, const Rect& parentRect, const WalkState& parent, gfx::Vector2 point) const;

    UiResources& _resources;
    std::unique_ptr<Node> _root;
    CanvasScaler _scaler;
    int _sortOrder = 0;
    gfx::Vector2 _screenSize{750, 1334};
    std::vector<NodeHandle> _destroyQueue;
    detail::DrawList _drawList;
    detail::DrawnFrame _appended;
    std::vector<std::unique_ptr<GpuBatch>> _gpuBatches;
    std::vector<std::uint16_t> _quadIndices;
    float _buildScale = 1;  // ScaleFactor() during a build, worked out once
};

}  // namespace hp::ui

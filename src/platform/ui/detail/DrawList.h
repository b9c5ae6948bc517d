// DrawList: the quads of one canvas frame and the batches that draw them, each batch one draw call. The
// quads come in hierarchy order, in runs (a graphic's consecutive quads of one texture). Finish may then
// move a run earlier or later past runs it does not overlap on the canvas — the picture stays the same,
// since only overlapping quads blend with each other — so that runs of one texture come together: the
// labels of a grid of tiles all draw in one batch, whatever textures the tiles show between them.
// Consecutive runs join a batch when they use the same texture or when one uses none (shapes and plain
// colours never sample), so text, shapes and one texture interleave freely; a batch at the 16-bit index
// limit starts another. A mesh entry (a MeshGraphic's own mesh and material) is a draw of its own: it
// never batches, and no run moves across a mesh entry it overlaps, so the mesh shows between the quads
// drawn before and after it in the hierarchy. Owned by its canvas; main thread only.
#pragma once

#include <array>
#include <vector>

#include "platform/gfx/Material.h"
#include "platform/gfx/Mesh.h"
#include "platform/gfx/Texture.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/detail/UiVertex.h"

namespace hp::ui::detail {

// A mesh drawn with its own material. Positions are in the graphic's local units measured from the lower-
// left corner of its rect; `toCanvas` maps them onto the canvas.
struct MeshEntry {
    const gfx::Mesh* Mesh = nullptr;
    gfx::Material* Material = nullptr;
    Transform2 ToCanvas;
    float Alpha = 1;
    Rect Clip;  // canvas units

    friend bool operator==(const MeshEntry&, const MeshEntry&) = default;
};

struct Batch {
    const gfx::Texture* Texture = nullptr;  // null: no quad of the batch samples a texture
    int FirstVertex = 0;
    int VertexCount = 0;
    int Mesh = -1;  // ≥ 0: this draw is Meshes()[Mesh], not quads

    friend bool operator==(const Batch&, const Batch&) = default;
};

// What a finished list drew, kept to tell whether a later frame draws exactly the same.
struct DrawnFrame {
    std::vector<UiVertex> Vertices;
    std::vector<Batch> Batches;
    std::vector<MeshEntry> Meshes;
};

class DrawList {
public:
    // 65536 vertices are what 16-bit indices reach.
    static constexpr int kMaxQuadsPerBatch = 16384;

    void Clear();
    // The quads that follow belong to a new graphic: a run never spans two.
    void BeginGraphic() { _runOpen = false; }
    // `bounds`: the part of the quad that shows, canvas units.
    void AddQuad(const std::array<UiVertex, 4>& quad, const gfx::Texture* texture, const Rect& bounds);
    // `bounds`: the part of the canvas the mesh may cover, canvas units.
    void AddMesh(const MeshEntry& mesh, const Rect& bounds);
    // Orders the runs and builds the batches; Vertices and Batches are valid after it.
    void Finish();

    const std::vector<UiVertex>& Vertices() const { return _vertices; }
    const std::vector<Batch>& Batches() const { return _batches; }
    const std::vector<MeshEntry>& Meshes() const { return _meshes; }
    int QuadCount() const { return static_cast<int>(_pending.size() / 4); }

    // Whether the finished list draws what `frame` kept: the same vertices, batches and meshes.
    bool Draws(const DrawnFrame& frame) const;
    void Keep(DrawnFrame& frame) const;

private:
    struct Run {
        const gfx::Texture* texture = nullptr;
        int firstQuad = 0;
        int quads = 0;
        Rect bounds;
        int rank = 0;   // the texture's place in order of first use; 0 for none
        int depth = 0;  // drawn over every run of another texture that it overlaps and that came before
        int mesh = -1;  // ≥ 0: the run is this mesh entry, with no quads
    };

    void Append(const Run& run);
    void Extend(const Rect& bounds);
    // Sets each run's depth, looking only at the earlier runs that share a cell of a coarse grid with it.
    void Layer();

    std::vector<UiVertex> _pending;  // hierarchy order
    std::vector<Run> _runs;
    std::vector<MeshEntry> _meshes;
    std::vector<const gfx::Texture*> _textures{nullptr};  // in order of first use, null first
    std::vector<int> _deepestUpTo;                        // per run: the deepest level of it and every run before
    Rect _extent;                                         // every run's bounds together
    bool _hasExtent = false;
    std::vector<std::vector<int>> _cells;
    bool _runOpen = false;
    std::vector<UiVertex> _vertices;  // batch order
    std::vector<Batch> _batches;
};

}  // namespace hp::ui::detail

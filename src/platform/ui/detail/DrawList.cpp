#include "platform/ui/detail/DrawList.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace hp::ui::detail {

namespace {

// Cells of about a tile's size; a larger canvas gets larger cells, not more of them.
constexpr float kCellSize = 96;
constexpr int kMaxCellsPerSide = 24;

bool Overlap(const Rect& a, const Rect& b) {
    return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

Rect Union(const Rect& a, const Rect& b) {
    return Rect::FromMinMax({std::min(a.X, b.X), std::min(a.Y, b.Y)},
                            {std::max(a.Max().x, b.Max().x), std::max(a.Max().y, b.Max().y)});
}

}  // namespace

bool DrawList::Draws(const DrawnFrame& frame) const {
    // UiVertex is floats and bytes without padding, so equal bytes are equal vertices.
    return _batches == frame.Batches && _meshes == frame.Meshes && _vertices.size() == frame.Vertices.size() &&
           (_vertices.empty() ||
            std::memcmp(_vertices.data(), frame.Vertices.data(), _vertices.size() * sizeof(UiVertex)) == 0);
}

void DrawList::Keep(DrawnFrame& frame) const {
    frame.Vertices = _vertices;
    frame.Batches = _batches;
    frame.Meshes = _meshes;
}

void DrawList::Clear() {
    _pending.clear();
    _runs.clear();
    _meshes.clear();
    _textures.assign(1, nullptr);
    _runOpen = false;
    _extent = {};
    _hasExtent = false;
    _vertices.clear();
    _batches.clear();
}

void DrawList::AddQuad(const std::array<UiVertex, 4>& quad, const gfx::Texture* texture, const Rect& bounds) {
    if (!_runOpen || _runs.back().texture != texture) {
        // A screen shows a few textures at a time, so a scan beats a hash.
        const auto seen = std::find(_textures.begin(), _textures.end(), texture);
        const int rank = static_cast<int>(seen - _textures.begin());
        if (seen == _textures.end()) _textures.push_back(texture);
        _runs.push_back({texture, QuadCount(), 0, bounds, rank, 0});
        _runOpen = true;
    }
    Extend(bounds);
    Run& run = _runs.back();
    run.bounds = Union(run.bounds, bounds);
    ++run.quads;
    _pending.insert(_pending.end(), quad.begin(), quad.end());
}

void DrawList::AddMesh(const MeshEntry& mesh, const Rect& bounds) {
    // After every texture in rank, so that within a level the quad runs keep batching together.
    constexpr int kMeshRank = 1 << 30;
    Extend(bounds);
    _runs.push_back({nullptr, QuadCount(), 0, bounds, kMeshRank, 0, static_cast<int>(_meshes.size())});
    _meshes.push_back(mesh);
    _runOpen = false;
}

void DrawList::Extend(const Rect& bounds) {
    _extent = _hasExtent ? Union(_extent, bounds) : bounds;
    _hasExtent = true;
}

void DrawList::Finish() {
    Layer();
    // Within a level no two runs of different textures overlap, so grouping them by texture (untextured
    // first, as those join any batch) changes nothing on screen.
    std::vector<const Run*> order;
    order.reserve(_runs.size());
    for (const Run& run : _runs) order.push_back(&run);
    std::stable_sort(order.begin(), order.end(), [](const Run* a, const Run* b) {
        return a->depth != b->depth ? a->depth < b->depth : a->rank < b->rank;
    });
    _vertices.clear();
    _vertices.reserve(_pending.size());
    _batches.clear();
    for (const Run* run : order) Append(*run);
}

void DrawList::Layer() {
    // A run must come after every earlier run it overlaps; over one of another texture it goes a level
    // deeper, over one of its own it may share the level (and keeps its place within it). Each cell's
    // list is scanned from its latest run back and stops once no earlier run is deep enough to push the
    // run further.
    const int columns = std::clamp(static_cast<int>(std::ceil(_extent.Width / kCellSize)), 1, kMaxCellsPerSide);
    const int rows = std::clamp(static_cast<int>(std::ceil(_extent.Height / kCellSize)), 1, kMaxCellsPerSide);
    const float cellWidth = std::max(_extent.Width / static_cast<float>(columns), 1e-3f);
    const float cellHeight = std::max(_extent.Height / static_cast<float>(rows), 1e-3f);
    auto column = [&](float x) { return std::clamp(static_cast<int>((x - _extent.X) / cellWidth), 0, columns - 1); };
    auto row = [&](float y) { return std::clamp(static_cast<int>((y - _extent.Y) / cellHeight), 0, rows - 1); };
    _cells.resize(static_cast<std::size_t>(columns * rows));
    for (auto& cell : _cells) cell.clear();
    _deepestUpTo.resize(_runs.size());

    for (std::size_t i = 0; i < _runs.size(); ++i) {
        Run& run = _runs[i];
        const int x0 = column(run.bounds.X), x1 = column(run.bounds.Max().x);
        const int y0 = row(run.bounds.Y), y1 = row(run.bounds.Max().y);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const auto& cell = _cells[static_cast<std::size_t>(y * columns + x)];
                for (auto j = cell.rbegin(); j != cell.rend(); ++j) {
                    if (run.depth > _deepestUpTo[*j]) break;
                    const Run& below = _runs[*j];
                    if (below.depth + 1 <= run.depth || !Overlap(run.bounds, below.bounds)) continue;
                    // A mesh shares a level with nothing it overlaps, so nothing crosses it.
                    const bool apart = below.texture != run.texture || below.mesh >= 0 || run.mesh >= 0;
                    run.depth = std::max(run.depth, below.depth + (apart ? 1 : 0));
                }
            }
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                _cells[static_cast<std::size_t>(y * columns + x)].push_back(static_cast<int>(i));
        _deepestUpTo[i] = std::max(run.depth, i > 0 ? _deepestUpTo[i - 1] : 0);
    }
}

void DrawList::Append(const Run& run) {
    if (run.mesh >= 0) {
        _batches.push_back({nullptr, static_cast<int>(_vertices.size()), 0, run.mesh});
        return;
    }
    for (int quad = 0; quad < run.quads; ++quad) {
        Batch* last = _batches.empty() ? nullptr : &_batches.back();
        const bool joins = last && last->Mesh < 0 && last->VertexCount < kMaxQuadsPerBatch * 4 &&
                           (!run.texture || !last->Texture || last->Texture == run.texture);
        if (!joins) {
            _batches.push_back({run.texture, static_cast<int>(_vertices.size()), 0});
            last = &_batches.back();
        }
        if (run.texture) last->Texture = run.texture;
        last->VertexCount += 4;
        const auto first = _pending.begin() + (run.firstQuad + quad) * 4;
        _vertices.insert(_vertices.end(), first, first + 4);
    }
}

}  // namespace hp::ui::detail

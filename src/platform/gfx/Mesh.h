// Mesh: one vertex buffer of a declared VertexLayout, a 16-bit index buffer and one sub-mesh of indexed
// triangles. Uploads replace the whole buffer. The mesh owns its GL buffers and vertex array. Main thread
// only, with the GL context current.
//
//   Mesh mesh(kRegionVertexLayout, MeshUsage::Dynamic);
//   mesh.SetVertices(vertices, MeshUpdateFlags::All);  // every frame something changed
//   mesh.SetIndices(indices);                           // once; the sub-mesh then covers them all
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <type_traits>
#include <vector>

#include "platform/Assert.h"
#include "platform/gfx/VertexLayout.h"

namespace hp::gfx {

// Static buffers are uploaded once; dynamic ones are re-uploaded often and hinted so to the driver.
enum class MeshUsage { Static, Dynamic };

// Flags of an upload. This mesh keeps no bounds, mesh users or bone data, so only DontValidateIndices
// changes anything; the others exist so that callers can pass the set of all four (15) by name.
enum class MeshUpdateFlags : std::uint32_t {
    Default = 0,
    DontValidateIndices = 1,  // skip the checks of byte count, vertex size and index range
    DontResetBoneBounds = 2,
    DontNotifyMeshUsers = 4,
    DontRecalculateBounds = 8,
    All = 15,
};
constexpr MeshUpdateFlags operator|(MeshUpdateFlags a, MeshUpdateFlags b) {
    return static_cast<MeshUpdateFlags>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}
constexpr bool HasFlag(MeshUpdateFlags flags, MeshUpdateFlags flag) {
    return (static_cast<std::uint32_t>(flags) & static_cast<std::uint32_t>(flag)) != 0;
}

struct SubMesh {
    int indexStart = 0;
    int indexCount = 0;
    friend bool operator==(const SubMesh&, const SubMesh&) = default;
};

class Mesh {
public:
    Mesh(const VertexLayout& layout, MeshUsage usage = MeshUsage::Static);

    Mesh(Mesh&& other) noexcept;
    Mesh& operator=(Mesh&& other) noexcept;
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;
    ~Mesh();

    // Replaces the vertex buffer; the vertex count becomes bytes / stride. Validated unless the flags say
    // DontValidateIndices: the bytes are whole vertices and the current indices stay in range.
    void SetVertices(std::span<const std::byte> bytes, MeshUpdateFlags flags = MeshUpdateFlags::Default);
    template <typename Vertex>
    requires std::is_trivially_copyable_v<Vertex>
    void SetVertices(const std::vector<Vertex>& vertices, MeshUpdateFlags flags = MeshUpdateFlags::Default) {
        if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices))
            HP_ASSERT(sizeof(Vertex) == static_cast<std::size_t>(_layout.stride),
                      "the vertex type's size must equal the mesh layout's stride");
        SetVertices(std::as_bytes(std::span(vertices)), flags);
    }
    // Replaces the index buffer and sets the sub-mesh to cover every index. Validated unless the flags say
    // DontValidateIndices: every index refers to an existing vertex.
    void SetIndices(std::span<const std::uint16_t> indices, MeshUpdateFlags flags = MeshUpdateFlags::Default);
    void SetSubMesh(SubMesh subMesh);

    // Draws the sub-mesh as triangles with the material already applied. A mesh whose indices reach past
    // its vertices draws nothing and logs an error, whatever the upload flags said, so that the GPU
    // never reads outside the buffer.
    void Draw() const;

    const VertexLayout& Layout() const { return _layout; }
    MeshUsage Usage() const { return _usage; }
    int VertexCount() const { return _vertexCount; }
    int IndexCount() const { return _indexCount; }
    SubMesh GetSubMesh() const { return _subMesh; }

private:
    void Release();

    VertexLayout _layout;
    MeshUsage _usage;
    unsigned int _vertexArray = 0;
    unsigned int _vertexBuffer = 0;
    unsigned int _indexBuffer = 0;
    int _vertexCount = 0;
    int _indexCount = 0;
    int _maxIndex = -1;
    SubMesh _subMesh;
};

}  // namespace hp::gfx

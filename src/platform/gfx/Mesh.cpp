#include "platform/gfx/Mesh.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>

#include "platform/gfx/ContentChanges.h"
#include "platform/gfx/GlCheck.h"
#include "platform/log/Log.h"

namespace hp::gfx {

namespace {

GLenum UsageHint(MeshUsage usage) { return usage == MeshUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW; }

}  // namespace

Mesh::Mesh(const VertexLayout& layout, MeshUsage usage) : _layout(layout), _usage(usage) {
    HP_ASSERT(layout.IsValid(), "declare each vertex attribute once, with 1 to 4 components, inside the stride");
    glGenVertexArrays(1, &_vertexArray);
    glGenBuffers(1, &_vertexBuffer);
    glGenBuffers(1, &_indexBuffer);
    glBindVertexArray(_vertexArray);
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    for (const VertexAttribute& a : _layout.Attributes()) {
        const bool isFloat = a.type == AttributeType::Float;
        glEnableVertexAttribArray(static_cast<GLuint>(a.location));
        glVertexAttribPointer(static_cast<GLuint>(a.location), a.components, isFloat ? GL_FLOAT : GL_UNSIGNED_BYTE,
                              isFloat ? GL_FALSE : GL_TRUE, _layout.stride,
                              reinterpret_cast<const void*>(static_cast<std::uintptr_t>(a.offset)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer);
    glBindVertexArray(0);
    HP_GL_CHECK();
}

Mesh::Mesh(Mesh&& other) noexcept
    : _layout(other._layout),
      _usage(other._usage),
      _vertexArray(std::exchange(other._vertexArray, 0)),
      _vertexBuffer(std::exchange(other._vertexBuffer, 0)),
      _indexBuffer(std::exchange(other._indexBuffer, 0)),
      _vertexCount(std::exchange(other._vertexCount, 0)),
      _indexCount(std::exchange(other._indexCount, 0)),
      _maxIndex(std::exchange(other._maxIndex, -1)),
      _subMesh(std::exchange(other._subMesh, {})) {}

Mesh& Mesh::operator=(Mesh&& other) noexcept {
    if (this != &other) {
        Release();
        _layout = other._layout;
        _usage = other._usage;
        _vertexArray = std::exchange(other._vertexArray, 0);
        _vertexBuffer = std::exchange(other._vertexBuffer, 0);
        _indexBuffer = std::exchange(other._indexBuffer, 0);
        _vertexCount = std::exchange(other._vertexCount, 0);
        _indexCount = std::exchange(other._indexCount, 0);
        _maxIndex = std::exchange(other._maxIndex, -1);
        _subMesh = std::exchange(other._subMesh, {});
    }
    return *this;
}

Mesh::~Mesh() { Release(); }

void Mesh::Release() {
    if (_vertexArray != 0) glDeleteVertexArrays(1, &_vertexArray);
    if (_vertexBuffer != 0) glDeleteBuffers(1, &_vertexBuffer);
    if (_indexBuffer != 0) glDeleteBuffers(1, &_indexBuffer);
    _vertexArray = _vertexBuffer = _indexBuffer = 0;
}

void Mesh::SetVertices(std::span<const std::byte> bytes, MeshUpdateFlags flags) {
    const auto stride = static_cast<std::size_t>(_layout.stride);
    const int count = static_cast<int>(bytes.size() / stride);
    if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices)) {
        HP_ASSERT(bytes.size() % stride == 0, "SetVertices takes whole vertices of the layout's stride");
        HP_ASSERT(_maxIndex < count, "SetVertices would leave indices pointing past the last vertex");
    }
    _vertexCount = count;
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer);
    // A whole-buffer upload through glBufferData lets the driver hand out fresh storage instead of waiting
    // for draws that still read the old contents.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(count * stride), bytes.data(), UsageHint(_usage));
    HP_GL_CHECK();
    NoteContentChange();
}

void Mesh::SetIndices(std::span<const std::uint16_t> indices, MeshUpdateFlags flags) {
    _maxIndex = indices.empty() ? -1 : *std::max_element(indices.begin(), indices.end());
    if (!HasFlag(flags, MeshUpdateFlags::DontValidateIndices))
        HP_ASSERT(_maxIndex < _vertexCount, "SetIndices got an index past the last vertex; set the vertices first");
    _indexCount = static_cast<int>(indices.size());
    _subMesh = {0, _indexCount};
    // The index buffer binding is part of the vertex array, so it is bound through ours and no other.
    glBindVertexArray(_vertexArray);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size_bytes()), indices.data(),
                 UsageHint(_usage));
    glBindVertexArray(0);
    HP_GL_CHECK();
    NoteContentChange();
}

void Mesh::SetSubMesh(SubMesh subMesh) {
    HP_ASSERT(
        subMesh.indexStart >= 0 && subMesh.indexCount >= 0 && subMesh.indexStart + subMesh.indexCount <= _indexCount,
        "the sub-mesh must lie within the index buffer; set the indices first");
    if (subMesh.indexStart != _subMesh.indexStart || subMesh.indexCount != _subMesh.indexCount) NoteContentChange();
    _subMesh = subMesh;
}

void Mesh::Draw() const {
    if (_subMesh.indexCount == 0) return;
    if (_maxIndex >= _vertexCount) {
        log::Error("mesh not drawn: index {} reaches past its {} vertices", _maxIndex, _vertexCount);
        return;
    }
    glBindVertexArray(_vertexArray);
    glDrawElements(GL_TRIANGLES, _subMesh.indexCount, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(static_cast<std::uintptr_t>(_subMesh.indexStart) * 2));
    glBindVertexArray(0);
    HP_GL_CHECK();
}

}  // namespace hp::gfx

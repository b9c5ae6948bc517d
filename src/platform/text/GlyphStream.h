// GlyphStream: the triangles of laid-out glyphs on one atlas page, for a mesh to draw or another mesh to
// copy. Four vertices per glyph (bottom-left, bottom-right, top-right, top-left) and six 16-bit indices
// (two counter-clockwise triangles); TriangleList expands them to three vertices per triangle with none
// shared. A value; any thread.
#pragma once

#include <cstdint>
#include <vector>

namespace hp::text {

// 36 bytes: position (3 floats, layout units, y up, z 0), straight colour (4 floats), atlas uv (2 floats),
// the layout a glyph mesh declares in this order.
struct TextVertex {
    float Position[3];
    float Color[4];
    float Uv[2];
};
static_assert(sizeof(TextVertex) == 36);

struct GlyphStream {
    std::vector<TextVertex> Vertices;
    std::vector<std::uint16_t> Indices;

    std::vector<TextVertex> TriangleList() const {
        std::vector<TextVertex> triangles;
        triangles.reserve(Indices.size());
        for (std::uint16_t index : Indices) triangles.push_back(Vertices[index]);
        return triangles;
    }
};

}  // namespace hp::text

// VertexLayout: how the bytes of one vertex map onto shader attribute locations, declared once per vertex
// type and given to a Mesh. Every shader of the engine reads attributes at the fixed slots of VertexSlot
// (`layout(location = N)`), so one shader convention serves every mesh. Plain constexpr values; any thread.
//
// The painting engine's two vertices, packed in declaration order:
//   region vertex, 72 bytes: pos float×3 @0 (Position), controlParam float×3 @12 (Normal),
//     apply float×4 @24 (Color), uv float×2 @40 (TexCoord0), stencil float×2 @48 (TexCoord1),
//     center float×2 @56 (TexCoord2), animationState float×2 @64 (TexCoord3)
//   number vertex, 36 bytes: pos float×3 @0 (Position), color float×4 @12 (Color), uv float×2 @28 (TexCoord0)
#pragma once

#include <array>
#include <initializer_list>
#include <span>

namespace hp::gfx {

namespace VertexSlot {
inline constexpr int Position = 0;
inline constexpr int Normal = 1;
inline constexpr int Color = 2;
inline constexpr int TexCoord0 = 3;
inline constexpr int TexCoord1 = 4;
inline constexpr int TexCoord2 = 5;
inline constexpr int TexCoord3 = 6;
}  // namespace VertexSlot

enum class AttributeType { Float, UByteNormalized };

struct VertexAttribute {
    int location = 0;
    int components = 0;  // 1 to 4
    AttributeType type = AttributeType::Float;
    int offset = 0;  // bytes from the start of the vertex
};

// The minimum number of vertex attributes every GLES 3.0 device supports.
inline constexpr int kMaxVertexAttributes = 16;

struct VertexLayout {
    std::array<VertexAttribute, kMaxVertexAttributes> attributes{};
    int attributeCount = 0;
    int stride = 0;  // bytes per vertex

    constexpr std::span<const VertexAttribute> Attributes() const {
        return {attributes.data(), std::size_t(attributeCount)};
    }

    // Each attribute has 1 to 4 components, a location below kMaxVertexAttributes that no other attribute
    // uses, and lies wholly inside the stride.
    constexpr bool IsValid() const {
        if (attributeCount < 0 || attributeCount > kMaxVertexAttributes || stride <= 0) return false;
        for (int i = 0; i < attributeCount; ++i) {
            const VertexAttribute& a = attributes[i];
            if (a.components < 1 || a.components > 4 || a.location < 0 || a.location >= kMaxVertexAttributes)
                return false;
            if (a.offset < 0 || a.offset + a.components * ComponentSize(a.type) > stride) return false;
            for (int j = 0; j < i; ++j)
                if (attributes[j].location == a.location) return false;
        }
        return true;
    }

    static constexpr int ComponentSize(AttributeType type) { return type == AttributeType::Float ? 4 : 1; }
};

struct PackedAttribute {
    int location;
    int components;
    AttributeType type = AttributeType::Float;
};

// A layout of the attributes laid one after another in the given order, with no padding.
constexpr VertexLayout PackedLayout(std::initializer_list<PackedAttribute> packed) {
    VertexLayout layout;
    for (const PackedAttribute& p : packed) {
        layout.attributes[layout.attributeCount++] = {p.location, p.components, p.type, layout.stride};
        layout.stride += p.components * VertexLayout::ComponentSize(p.type);
    }
    return layout;
}

inline constexpr VertexLayout kRegionVertexLayout = PackedLayout({{VertexSlot::Position, 3},
                                                                  {VertexSlot::Normal, 3},
                                                                  {VertexSlot::Color, 4},
                                                                  {VertexSlot::TexCoord0, 2},
                                                                  {VertexSlot::TexCoord1, 2},
                                                                  {VertexSlot::TexCoord2, 2},
                                                                  {VertexSlot::TexCoord3, 2}});
static_assert(kRegionVertexLayout.stride == 72 && kRegionVertexLayout.attributeCount == 7);
static_assert(kRegionVertexLayout.IsValid());

inline constexpr VertexLayout kNumberVertexLayout =
    PackedLayout({{VertexSlot::Position, 3}, {VertexSlot::Color, 4}, {VertexSlot::TexCoord0, 2}});
static_assert(kNumberVertexLayout.stride == 36 && kNumberVertexLayout.attributeCount == 3);
static_assert(kNumberVertexLayout.IsValid());

}  // namespace hp::gfx

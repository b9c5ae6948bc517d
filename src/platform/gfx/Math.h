// Small value types for positions, colours and transforms: Vector2/3/4, Color (float RGBA, 0..1) and a
// column-major Matrix4 laid out as GL takes it. Plain structs with no hidden state; any thread.
#pragma once

#include <array>

namespace hp::gfx {

struct Vector2 {
    float x = 0, y = 0;
    friend bool operator==(const Vector2&, const Vector2&) = default;
};

struct Vector3 {
    float x = 0, y = 0, z = 0;
    friend bool operator==(const Vector3&, const Vector3&) = default;
};

struct Vector4 {
    float x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector4&, const Vector4&) = default;
};

struct Color {
    float r = 0, g = 0, b = 0, a = 1;
    friend bool operator==(const Color&, const Color&) = default;
};

// m[column * 4 + row]; a point is transformed as M × (x, y, z, 1).
struct Matrix4 {
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    static constexpr Matrix4 Identity() { return {}; }

    // Maps the box left..right, bottom..top, zNear..zFar onto GL's clip cube, y up (as glOrtho).
    static constexpr Matrix4 Ortho(float left, float right, float bottom, float top, float zNear = -1, float zFar = 1) {
        Matrix4 r;
        r.m[0] = 2 / (right - left);
        r.m[5] = 2 / (top - bottom);
        r.m[10] = -2 / (zFar - zNear);
        r.m[12] = -(right + left) / (right - left);
        r.m[13] = -(top + bottom) / (top - bottom);
        r.m[14] = -(zFar + zNear) / (zFar - zNear);
        return r;
    }

    static constexpr Matrix4 Translate(Vector3 t) {
        Matrix4 r;
        r.m[12] = t.x;
        r.m[13] = t.y;
        r.m[14] = t.z;
        return r;
    }

    static constexpr Matrix4 Scale(Vector3 s) {
        Matrix4 r;
        r.m[0] = s.x;
        r.m[5] = s.y;
        r.m[10] = s.z;
        return r;
    }

    constexpr float At(int row, int column) const { return m[column * 4 + row]; }

    // (a × b) applies b first, then a.
    friend constexpr Matrix4 operator*(const Matrix4& a, const Matrix4& b) {
        Matrix4 r;
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += a.At(row, k) * b.At(k, column);
                r.m[column * 4 + row] = sum;
            }
        return r;
    }

    // The point (x, y, z, 1) transformed and divided by its w.
    constexpr Vector3 MultiplyPoint(Vector3 p) const {
        float x = At(0, 0) * p.x + At(0, 1) * p.y + At(0, 2) * p.z + At(0, 3);
        float y = At(1, 0) * p.x + At(1, 1) * p.y + At(1, 2) * p.z + At(1, 3);
        float z = At(2, 0) * p.x + At(2, 1) * p.y + At(2, 2) * p.z + At(2, 3);
        float w = At(3, 0) * p.x + At(3, 1) * p.y + At(3, 2) * p.z + At(3, 3);
        return {x / w, y / w, z / w};
    }

    friend bool operator==(const Matrix4&, const Matrix4&) = default;
};

}  // namespace hp::gfx

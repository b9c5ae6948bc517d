#include "platform/gfx/Math.h"

#include <gtest/gtest.h>

namespace hp::gfx {
namespace {

TEST(Math, OrthoMapsItsBoxOntoTheClipCube) {
    const Matrix4 ortho = Matrix4::Ortho(0, 750, 0, 1334, -1, 1);
    EXPECT_EQ(ortho.MultiplyPoint({0, 0, 0}), (Vector3{-1, -1, 0}));
    EXPECT_EQ(ortho.MultiplyPoint({750, 1334, 0}), (Vector3{1, 1, 0}));
    EXPECT_EQ(ortho.MultiplyPoint({375, 667, 1}), (Vector3{0, 0, -1})) << "z = far maps to the far plane at -1";
}

TEST(Math, AProductAppliesItsRightFactorFirst) {
    const Matrix4 translate = Matrix4::Translate({10, 20, 0});
    const Matrix4 scale = Matrix4::Scale({2, 3, 1});
    EXPECT_EQ((translate * scale).MultiplyPoint({1, 1, 0}), (Vector3{12, 23, 0}));
    EXPECT_EQ((scale * translate).MultiplyPoint({1, 1, 0}), (Vector3{22, 63, 0}));
    EXPECT_EQ(Matrix4::Identity() * translate, translate);
}

}  // namespace
}  // namespace hp::gfx

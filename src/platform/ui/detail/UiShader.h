// The UI shader: one program for every quad of the UI vertex — plain colour, texture (glyph pages too,
// which are white with coverage in alpha), rounded rects, circles, rings and soft shadows by signed
// distance, radial fills and rectangular clipping. Main thread only, with the GL context current.
#pragma once

#include "platform/Result.h"
#include "platform/gfx/Shader.h"

namespace hp::ui::detail {

inline constexpr const char* kUiTextureProperty = "_MainTex";

// Fails with the compile log's reason when it does not build.
Result<gfx::Shader> CreateUiShader();

}  // namespace hp::ui::detail

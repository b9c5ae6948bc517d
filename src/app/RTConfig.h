// RTConfig: how a family of render targets is made — size scale, pixel format, inversion, and the factor
// the debug panels use to estimate their memory. OptimizeSystem picks the three of ConfigModel by device
// memory.
#pragma once

namespace hp::app {

enum class RenderTargetFormat { RGBA32, RGB565 };

struct RTConfig {
    float SizeScale = 1.0f;
    RenderTargetFormat Format = RenderTargetFormat::RGB565;
    bool Invert = false;
    float DataSize = 0.0f;
    friend bool operator==(const RTConfig&, const RTConfig&) = default;
};

}  // namespace hp::app

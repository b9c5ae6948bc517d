// GraphicsFacts: what the current GL context tells about the graphics device — its name, the interface and
// version, the largest texture and, where a vendor extension reports it, the dedicated memory — for the
// debug panel. A fact the driver does not report stays empty. Needs a current context; main thread only.
#pragma once

#include <optional>
#include <string>

namespace hp::gfx {

struct GraphicsFacts {
    std::optional<std::string> Renderer;  // GL_RENDERER
    std::optional<std::string> Version;   // GL_VERSION
    std::optional<int> MajorVersion;
    std::optional<int> MinorVersion;
    // GL_ANDROID_extension_pack_es31a: the 3.1 context carries the features that 3.2 made core.
    bool ExtensionPack = false;
    std::optional<int> MaxTextureSize;
    std::optional<int> MemoryMegabytes;
};

GraphicsFacts ReadGraphicsFacts();

}  // namespace hp::gfx

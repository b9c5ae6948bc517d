#include "platform/gfx/GraphicsFacts.h"

#include <GLES3/gl3.h>

#include <string_view>

namespace hp::gfx {

namespace {

// GL_NVX_gpu_memory_info's dedicated video memory, in kilobytes.
constexpr GLenum kDedicatedMemoryNvx = 0x9047;

std::optional<std::string> GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    if (!text || !*text) return std::nullopt;
    return std::string(text);
}

std::optional<int> GlInteger(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    // A query the context does not know raises an error and leaves the value alone.
    if (glGetError() != GL_NO_ERROR || value < 0) return std::nullopt;
    return static_cast<int>(value);
}

bool HasExtension(std::string_view wanted) {
    const std::optional<int> count = GlInteger(GL_NUM_EXTENSIONS);
    for (int i = 0; i < count.value_or(0); ++i) {
        const auto* name = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, static_cast<GLuint>(i)));
        if (name && wanted == name) return true;
    }
    return false;
}

}  // namespace

GraphicsFacts ReadGraphicsFacts() {
    while (glGetError() != GL_NO_ERROR) {
    }
    GraphicsFacts facts;
    facts.Renderer = GlString(GL_RENDERER);
    facts.Version = GlString(GL_VERSION);
    if (!facts.Version) return facts;  // no current context
    facts.MajorVersion = GlInteger(GL_MAJOR_VERSION);
    facts.MinorVersion = GlInteger(GL_MINOR_VERSION);
    facts.ExtensionPack = HasExtension("GL_ANDROID_extension_pack_es31a");
    facts.MaxTextureSize = GlInteger(GL_MAX_TEXTURE_SIZE);
    if (HasExtension("GL_NVX_gpu_memory_info"))
        if (auto kilobytes = GlInteger(kDedicatedMemoryNvx)) facts.MemoryMegabytes = *kilobytes / 1024;
    return facts;
}

}  // namespace hp::gfx

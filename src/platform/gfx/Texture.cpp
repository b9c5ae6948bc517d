#include "platform/gfx/Texture.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <utility>

#include "platform/Assert.h"
#include "platform/codec/Image.h"
#include "platform/gfx/ContentChanges.h"
#include "platform/gfx/GlCheck.h"
#include "platform/gfx/LiveCounts.h"
#include "platform/gfx/detail/FramebufferScope.h"
#include "platform/gfx/detail/Readback.h"

namespace hp::gfx {

namespace {

struct GlFormat {
    GLenum internalFormat;
    GLenum format;
    int bytesPerPixel;  // of the uploaded data
};

// RGB565 is uploaded as 8-bit RGB and narrowed by the driver, one of the pairs GLES 3.0 allows.
GlFormat GlFormatOf(TextureFormat format) {
    switch (format) {
        case TextureFormat::RGBA8: return {GL_RGBA8, GL_RGBA, 4};
        case TextureFormat::RGB8: return {GL_RGB8, GL_RGB, 3};
        case TextureFormat::RGB565: return {GL_RGB565, GL_RGB, 3};
    }
    return {GL_RGBA8, GL_RGBA, 4};
}

std::vector<std::uint8_t> DropAlpha(std::span<const std::uint8_t> rgba) {
    std::vector<std::uint8_t> rgb(rgba.size() / 4 * 3);
    for (std::size_t source = 0, target = 0; source < rgba.size(); source += 4, target += 3) {
        rgb[target] = rgba[source];
        rgb[target + 1] = rgba[source + 1];
        rgb[target + 2] = rgba[source + 2];
    }
    return rgb;
}

}  // namespace

Texture::Texture(int width, int height, TextureFormat format, bool mipmaps)
    : _width(width), _height(height), _format(format), _mipmaps(mipmaps) {
    HP_ASSERT(width > 0 && height > 0, "a texture needs a width and height of at least 1 pixel");
    GlFormat gl = GlFormatOf(format);
    glGenTextures(1, &_name);
    if (_name != 0) detail::CountTexture(1);
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(gl.internalFormat), width, height, 0, gl.format, GL_UNSIGNED_BYTE,
                 nullptr);
    // The chain exists from the start, so that a mipmapped filter never samples an incomplete texture.
    if (_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling();
    HP_GL_CHECK();
    NoteContentChange();
}

Texture Texture::FromImage(const codec::Image& image, TextureFormat format, bool mipmaps) {
    Texture texture(image.width, image.height, format, mipmaps);
    if (image.rowOrder == codec::RowOrder::BottomFirst) {
        texture.SetPixels(image.rgba);
        return texture;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(image.width) * 4;
    std::vector<std::uint8_t> flipped(image.rgba.size());
    for (int row = 0; row < image.height; ++row)
        std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(row * rowBytes), rowBytes,
                    flipped.begin() + static_cast<std::ptrdiff_t>((image.height - 1 - row) * rowBytes));
    texture.SetPixels(flipped);
    return texture;
}

Texture::Texture(Texture&& other) noexcept
    : _name(std::exchange(other._name, 0)),
      _width(other._width),
      _height(other._height),
      _format(other._format),
      _mipmaps(other._mipmaps),
      _filter(other._filter),
      _wrap(other._wrap) {}

Texture& Texture::operator=(Texture&& other) noexcept {
    if (this != &other) {
        Release();
        _name = std::exchange(other._name, 0);
        _width = other._width;
        _height = other._height;
        _format = other._format;
        _mipmaps = other._mipmaps;
        _filter = other._filter;
        _wrap = other._wrap;
    }
    return *this;
}

Texture::~Texture() { Release(); }

void Texture::Release() {
    if (_name != 0) {
        glDeleteTextures(1, &_name);
        NoteContentChange();
        detail::CountTexture(-1);
    }
    _name = 0;
}

void Texture::SetPixels(std::span<const std::uint8_t> rgba) {
    HP_ASSERT(rgba.size() == static_cast<std::size_t>(_width) * _height * 4,
              "SetPixels takes exactly width * height * 4 bytes of RGBA");
    GlFormat gl = GlFormatOf(_format);
    std::vector<std::uint8_t> rgb;
    const void* data = rgba.data();
    if (gl.bytesPerPixel == 3) {
        rgb = DropAlpha(rgba);
        data = rgb.data();
    }
    glBindTexture(GL_TEXTURE_2D, _name);
    // Three-byte rows are not 4-byte aligned in general.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, gl.format, GL_UNSIGNED_BYTE, data);
    if (_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    HP_GL_CHECK();
    NoteContentChange();
}

void Texture::SetPixelsRgb565(std::span<const std::uint16_t> rgb565) {
    HP_ASSERT(_format == TextureFormat::RGB565, "SetPixelsRgb565 fills RGB565 textures only");
    HP_ASSERT(rgb565.size() == static_cast<std::size_t>(_width) * _height,
              "SetPixelsRgb565 takes exactly width * height values");
    glBindTexture(GL_TEXTURE_2D, _name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, _width, _height, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, rgb565.data());
    if (_mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    HP_GL_CHECK();
    NoteContentChange();
}

std::vector<std::uint8_t> Texture::ReadPixels() const {
    detail::FramebufferScope scope;
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, _name, 0);
    std::vector<std::uint8_t> pixels = detail::ReadFramebufferPixels(framebuffer, _width, _height);
    glDeleteFramebuffers(1, &framebuffer);
    HP_GL_CHECK();
    return pixels;
}

void Texture::GenerateMipmaps() {
    _mipmaps = true;
    glBindTexture(GL_TEXTURE_2D, _name);
    glGenerateMipmap(GL_TEXTURE_2D);
    ApplySampling();
    HP_GL_CHECK();
}

void Texture::SetFilter(FilterMode filter) {
    if (filter != _filter) NoteContentChange();
    _filter = filter;
    ApplySampling();
}

void Texture::SetWrap(WrapMode wrap) {
    if (wrap != _wrap) NoteContentChange();
    _wrap = wrap;
    ApplySampling();
}

void Texture::ApplySampling() const {
    GLint minFilter = GL_LINEAR;
    GLint magFilter = GL_LINEAR;
    switch (_filter) {
        case FilterMode::Point:
            minFilter = _mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST;
            magFilter = GL_NEAREST;
            break;
        case FilterMode::Bilinear: minFilter = _mipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR; break;
        case FilterMode::Trilinear: minFilter = _mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR; break;
    }
    GLint wrap = _wrap == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glBindTexture(GL_TEXTURE_2D, _name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    HP_GL_CHECK();
}

}  // namespace hp::gfx

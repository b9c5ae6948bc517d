// Texture: a 2D GL texture and the move-only owner of its name. Pixels go in and come out as tightly packed
// 8-bit RGBA rows, bottom row first (GL's order: texture coordinate v = 0 is the first row); formats without
// alpha drop it on upload and read it back as 255. Whoever holds the object owns the GL texture; it is
// deleted with the object. Main thread only, with the GL context current.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hp::codec {
struct Image;
}

namespace hp::gfx {

enum class TextureFormat { RGBA8, RGB8, RGB565 };

// Trilinear blends two mipmap levels; on a texture without mipmaps it is the same as bilinear.
enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Clamp, Repeat };

class Texture {
public:
    // Contents are undefined until SetPixels. With `mipmaps`, every upload regenerates the chain.
    Texture(int width, int height, TextureFormat format = TextureFormat::RGBA8, bool mipmaps = false);
    // A texture of the decoded image, its rows reordered bottom first when the image comes top first.
    static Texture FromImage(const codec::Image& image, TextureFormat format = TextureFormat::RGBA8,
                             bool mipmaps = false);

    Texture(Texture&& other) noexcept;
    Texture& operator=(Texture&& other) noexcept;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;
    ~Texture();

    // `rgba` holds exactly Width() × Height() × 4 bytes, bottom row first.
    void SetPixels(std::span<const std::uint8_t> rgba);
    // An RGB565 texture's pixels as packed 16-bit values (red in the top bits), uploaded as they are: the
    // driver has nothing to convert.
    void SetPixelsRgb565(std::span<const std::uint16_t> rgb565);
    // The level-0 pixels as RGBA, bottom row first.
    std::vector<std::uint8_t> ReadPixels() const;
    // Builds the mipmap chain from level 0 now; afterwards uploads keep it current.
    void GenerateMipmaps();

    void SetFilter(FilterMode filter);
    void SetWrap(WrapMode wrap);
    FilterMode Filter() const { return _filter; }
    WrapMode Wrap() const { return _wrap; }

    int Width() const { return _width; }
    int Height() const { return _height; }
    TextureFormat Format() const { return _format; }
    bool HasMipmaps() const { return _mipmaps; }
    unsigned int Name() const { return _name; }  // the GL texture name; 0 once moved from

private:
    void ApplySampling() const;
    void Release();

    unsigned int _name = 0;
    int _width = 0;
    int _height = 0;
    TextureFormat _format = TextureFormat::RGBA8;
    bool _mipmaps = false;
    // Tiled patterns (the highlight grid) rely on repeat being the default.
    FilterMode _filter = FilterMode::Bilinear;
    WrapMode _wrap = WrapMode::Repeat;
};

}  // namespace hp::gfx

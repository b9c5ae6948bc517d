// AppUtil, textures and render targets: copies of textures into render targets (scaled, in a chosen
// format, optionally colour-inverted), decoding image bytes into a render target, reading a target back
// as JPEG bytes or as a texture, and the shared 1 × 1 transparent texture. Ownership is explicit: a
// function that takes a std::unique_ptr destroys what it was given, and whatever it returns belongs to
// the caller. Main thread only, with the GL context current.
#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "app/RTConfig.h"
#include "platform/gfx/RenderTarget.h"
#include "platform/gfx/Texture.h"

namespace hp::app::AppUtil {

// The texture format of a render-target format.
gfx::TextureFormat TextureFormatOf(RenderTargetFormat format);
// A target of config.SizeScale × the input's size (each side rounded to the nearest integer, ties to even,
// and at least 1), without depth, in config.Format, holding the input's picture — colour-inverted through
// AssetStation's inverter when config.Invert is set. The input is destroyed.
std::unique_ptr<gfx::RenderTarget> GetRT(std::unique_ptr<gfx::Texture> input, const RTConfig& config);
// The PNG or JPEG image in `data`, as GetRT makes it. Undecodable data is logged and gives null.
std::unique_ptr<gfx::RenderTarget> GetRTFromByte(std::span<const std::uint8_t> data, const RTConfig& config);
// A 32-bit RGBA target of the input's size holding its picture. The input is destroyed.
std::unique_ptr<gfx::RenderTarget> GetRTDefault(std::unique_ptr<gfx::Texture> input);

// The target's picture as a JPEG (alpha dropped) at `quality` 0 to 100; empty, with the reason logged, when
// encoding fails.
std::vector<std::uint8_t> RTToJPG(const gfx::RenderTarget& rt, int quality);
// A new 24-bit RGB texture of the target's picture. `quality` has no effect; callers pass the JPEG quality
// they would use for the same picture.
std::unique_ptr<gfx::Texture> RTToTexture2D(const gfx::RenderTarget& rt, int quality);

template <typename T>
concept ReleasableTexture = std::same_as<T, gfx::Texture> || std::same_as<T, gfx::RenderTarget>;

// Destroys the texture when there is one; answers whether there was.
template <ReleasableTexture T>
bool ReleaseTexture(std::unique_ptr<T>& texture) {
    if (!texture) return false;
    texture.reset();
    return true;
}

// Destroys the texture when there is one.
template <ReleasableTexture T>
void TryRelease(std::unique_ptr<T>& texture) {
    texture.reset();
}

// One 1 × 1 texture whose pixel is transparent black (0, 0, 0, 0), made on the first call and shared for
// the life of the GL context. Callers never destroy it.
gfx::Texture& GetTransparentMinTexture();

}  // namespace hp::app::AppUtil

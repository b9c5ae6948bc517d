#include "app/AppUtilTextures.h"

#include <cmath>
#include <string>

#include "app/AssetStation.h"
#include "app/DebugLogger.h"
#include "platform/Assert.h"
#include "platform/codec/Image.h"
#include "platform/gfx/Blit.h"
#include "platform/gfx/Material.h"
#include "platform/gfx/PerContext.h"

namespace hp::app::AppUtil {

namespace {

constexpr std::string_view kLogName = "AppUtil";

// Nearest integer with ties to even (the default rounding mode), computed in float as the scale is given.
// A side never shrinks below one pixel, which a tiny thumbnail at half scale would otherwise do.
int ScaledSide(int side, float scale) {
    const float scaled = std::nearbyint(static_cast<float>(side) * scale);
    return scaled < 1.0f ? 1 : static_cast<int>(scaled);
}

void CopyInto(const gfx::Texture& input, gfx::RenderTarget& target, bool invert) {
    if (invert) {
        AssetStation* station = AssetStation::Instance();
        HP_ASSERT(station != nullptr, "inverted render targets need the AssetStation; create it with the main scene");
        if (station->inverter()) {
            gfx::Material material(station->inverter());
            material.SetBlendMode(gfx::BlendMode::Opaque);
            gfx::Blit(input, target, material);
            return;
        }
        DebugLogger::LogError("The inverter shader is unavailable; copying without inversion", kLogName);
    }
    gfx::Blit(input, target);
}

}  // namespace

gfx::TextureFormat TextureFormatOf(RenderTargetFormat format) {
    return format == RenderTargetFormat::RGBA32 ? gfx::TextureFormat::RGBA8 : gfx::TextureFormat::RGB565;
}

std::unique_ptr<gfx::RenderTarget> GetRT(std::unique_ptr<gfx::Texture> input, const RTConfig& config) {
    HP_ASSERT(input != nullptr, "GetRT needs a texture to copy");
    auto target = std::make_unique<gfx::RenderTarget>(ScaledSide(input->Width(), config.SizeScale),
                                                      ScaledSide(input->Height(), config.SizeScale),
                                                      TextureFormatOf(config.Format));
    CopyInto(*input, *target, config.Invert);
    return target;
}

std::unique_ptr<gfx::RenderTarget> GetRTFromByte(std::span<const std::uint8_t> data, const RTConfig& config) {
    Result<codec::Image> decoded = codec::DecodeImage(data, codec::RowOrder::BottomFirst);
    if (!decoded) {
        DebugLogger::LogError("Image bytes could not be decoded: " + decoded.ErrorText(), kLogName);
        return nullptr;
    }
    return GetRT(std::make_unique<gfx::Texture>(gfx::Texture::FromImage(decoded.Value())), config);
}

std::unique_ptr<gfx::RenderTarget> GetRTDefault(std::unique_ptr<gfx::Texture> input) {
    HP_ASSERT(input != nullptr, "GetRTDefault needs a texture to copy");
    auto target = std::make_unique<gfx::RenderTarget>(input->Width(), input->Height(), gfx::TextureFormat::RGBA8);
    gfx::Blit(*input, *target);
    return target;
}

std::vector<std::uint8_t> RTToJPG(const gfx::RenderTarget& rt, int quality) {
    const codec::Image image{rt.Width(), rt.Height(), codec::RowOrder::BottomFirst, rt.ReadPixels()};
    Result<std::vector<std::uint8_t>> jpeg = codec::EncodeJpeg(image, quality);
    if (!jpeg) {
        DebugLogger::LogError("Render target could not be encoded as JPEG: " + jpeg.ErrorText(), kLogName);
        return {};
    }
    return std::move(jpeg).Value();
}

std::unique_ptr<gfx::Texture> RTToTexture2D(const gfx::RenderTarget& rt, int /*quality*/) {
    auto texture = std::make_unique<gfx::Texture>(rt.Width(), rt.Height(), gfx::TextureFormat::RGB8);
    texture->SetPixels(rt.ReadPixels());
    return texture;
}

gfx::Texture& GetTransparentMinTexture() {
    static gfx::PerContext<gfx::Texture> transparent;
    return transparent.Get([] {
        gfx::Texture texture(1, 1);
        texture.SetPixels(std::vector<std::uint8_t>{0, 0, 0, 0});
        return texture;
    });
}

}  // namespace hp::app::AppUtil

/*
 * Turns 8-bit pictures into WebP bytes with libwebp and checks that encoded bytes decode back to
 * the same pixels. The lossless and the lossy encoder differ in the configuration they build; both
 * hand it to one shared routine that owns libwebp's picture and memory writer while it encodes. A
 * stop crosses libwebp's C code as a flag in the hook state and becomes an exception again once
 * both are freed.
 */
#include "levelgen/Webp.h"

#include <webp/encode.h>

#include <cstring>
#include <string>

#include "platform/Assert.h"
#include "platform/codec/Image.h"

namespace hp::levelgen {

namespace {

// libwebp's effort levels: the stencil's flat areas compress well even at low effort, and higher levels
// cost seconds per image for a few per cent.
constexpr int kLosslessEffort = 1;
constexpr int kLossyMethod = 3;

std::string PictureError(const WebPPicture& picture) {
    return "WebP encoding failed (libwebp error " + std::to_string(static_cast<int>(picture.error_code)) + ")";
}

// libwebp's progress hook, which may abort the encoding by answering 0.
struct HookState {
    const Progress* progress;
    bool stopped = false;
};

// Stopped must not unwind through libwebp's C frames, so it ends here as a flag and a 0. A percent
// of 50 reaches Progress as 0.5.
int ReportProgress(int percent, const WebPPicture* picture) {
    auto* state = static_cast<HookState*>(picture->user_data);
    try {
        state->progress->At(static_cast<float>(percent) / 100.0f);
        return 1;
    } catch (const Stopped&) {
        state->stopped = true;
        return 0;
    }
}

Result<Bytes> Encode(const WebPConfig& config, const cv::Mat& picture, const Progress& progress) {
    HP_ASSERT(picture.type() == CV_8UC3 || picture.type() == CV_8UC4, "WebP pictures are CV_8UC3 RGB or CV_8UC4 RGBA");
    WebPPicture webp;
    if (!WebPPictureInit(&webp)) return Error{"libwebp does not match its headers"};
    // Set before the import, which converts to YUV when this is 0 and would already lose colour
    // that a lossless file has to keep.
    webp.use_argb = config.lossless;
    webp.width = picture.cols;
    webp.height = picture.rows;
    int imported = picture.channels() == 4 ? WebPPictureImportRGBA(&webp, picture.data, static_cast<int>(picture.step))
                                           : WebPPictureImportRGB(&webp, picture.data, static_cast<int>(picture.step));
    if (!imported) {
        WebPPictureFree(&webp);
        return Error{"out of memory importing a picture into libwebp"};
    }
    WebPMemoryWriter writer;
    WebPMemoryWriterInit(&writer);
    webp.writer = WebPMemoryWrite;
    webp.custom_ptr = &writer;
    HookState hook{&progress};
    webp.user_data = &hook;
    webp.progress_hook = ReportProgress;
    bool encoded = WebPEncode(&config, &webp);
    std::string error = encoded ? "" : PictureError(webp);
    WebPPictureFree(&webp);
    Bytes bytes(writer.mem, writer.mem + writer.size);
    WebPMemoryWriterClear(&writer);
    // Tested before `encoded`, because a stop also makes WebPEncode fail and would otherwise come
    // back as an ordinary error.
    if (hook.stopped) throw Stopped{};
    if (!encoded) return Error{error};
    return bytes;
}

}  // namespace

Result<Bytes> EncodeLossless(const cv::Mat& rgba, const Progress& progress) {
    HP_ASSERT(rgba.type() == CV_8UC4, "the lossless stencil is CV_8UC4 RGBA");
    WebPConfig config;
    if (!WebPConfigInit(&config) || !WebPConfigLosslessPreset(&config, kLosslessEffort))
        return Error{"libwebp does not match its headers"};
    // Without this libwebp may change the colour under fully transparent pixels, and
    // VerifyDecodesTo, which compares all four channels, would refuse the result.
    config.exact = 1;
    return Encode(config, rgba, progress);
}

Result<Bytes> EncodeLossy(const cv::Mat& picture, int quality, const Progress& progress) {
    WebPConfig config;
    if (!WebPConfigInit(&config)) return Error{"libwebp does not match its headers"};
    config.quality = static_cast<float>(quality);
    config.method = kLossyMethod;
    return Encode(config, picture, progress);
}

Result<void> VerifyDecodesTo(const Bytes& webp, const cv::Mat& rgba) {
    Result<codec::Image> decoded = codec::DecodeWebP(webp);
    if (!decoded) return Error{"the stencil does not decode: " + decoded.ErrorText()};
    const codec::Image& image = decoded.Value();
    if (image.width != rgba.cols || image.height != rgba.rows)
        return Error{"the stencil decodes to " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                     " pixels instead of " + std::to_string(rgba.cols) + " x " + std::to_string(rgba.rows)};
    // The decoded rows lie back to back, while a cv::Mat may pad its rows, so the comparison goes
    // row by row and leaves padding out.
    const std::size_t rowBytes = static_cast<std::size_t>(rgba.cols) * 4;
    for (int y = 0; y < rgba.rows; ++y)
        if (std::memcmp(image.rgba.data() + y * rowBytes, rgba.ptr(y), rowBytes) != 0)
            return Error{"the stencil does not decode back exactly (first difference in row " + std::to_string(y) +
                         ")"};
    return {};
}

}  // namespace hp::levelgen

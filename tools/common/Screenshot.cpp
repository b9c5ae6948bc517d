#include "common/Screenshot.h"

#include <cstdio>
#include <fstream>

#include "platform/app/SyntheticInput.h"
#include "platform/codec/Image.h"

namespace hp::common {

Result<void> WriteScreenshot(application::Application& app, const std::string& path) {
    application::FrameCapture capture(app);
    app.RunFrame();
    if (!capture.Captured()) return Error{"no frame was drawn for the screenshot"};
    codec::Image image;
    image.width = capture.Width();
    image.height = capture.Height();
    image.rowOrder = codec::RowOrder::BottomFirst;
    image.rgba = capture.TakePixels();
    // The screen is opaque; blending leaves the framebuffer's alpha below one where shapes were drawn.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const auto png = codec::EncodePng(image);
    if (!png) return Error{"cannot encode the screenshot: " + png.ErrorText()};
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!file.flush()) return Error{"cannot write " + path};
    std::printf("%s: %d x %d\n", path.c_str(), image.width, image.height);
    return {};
}

}  // namespace hp::common

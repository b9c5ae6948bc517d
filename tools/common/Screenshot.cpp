#include "common/Screenshot.h"

#include <cstdio>
#include <fstream>

#include "platform/app/SyntheticInput.h"
#include "platform/codec/Image.h"

namespace hp::common {

bool WriteScreenshot(application::Application& app, const std::string& path, std::string* error) {
    application::FrameCapture capture(app);
    app.RunFrame();
    if (!capture.Captured()) {
        *error = "no frame was drawn for the screenshot";
        return false;
    }
    codec::Image image;
    image.width = capture.Width();
    image.height = capture.Height();
    image.rowOrder = codec::RowOrder::BottomFirst;
    image.rgba = capture.TakePixels();
    // The screen is opaque; blending leaves the framebuffer's alpha below one where shapes were drawn.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    const auto png = codec::EncodePng(image);
    if (!png) {
        *error = "cannot encode the screenshot: " + png.ErrorText();
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    if (!file.flush()) {
        *error = "cannot write " + path;
        return false;
    }
    std::printf("%s: %d x %d\n", path.c_str(), image.width, image.height);
    return true;
}

}  // namespace hp::common

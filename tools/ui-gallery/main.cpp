// hueprint-ui-gallery: one window with every widget of the UI toolkit in the game's theme, so that a
// person can judge its look and feel. --window WxH picks the window's shape, --language CODE the gallery's
// language (the device's otherwise; German is always shown beside it), and --screenshot FILE draws the
// page for a moment, writes one frame as a PNG and exits.
#include <GLES3/gl3.h>

#include <charconv>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "GalleryPage.h"
#include "platform/app/Application.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
#include "platform/codec/Image.h"
#include "platform/fs/ExecutableDirectory.h"
#include "platform/i18n/Localization.h"
#include "platform/native/DesktopDeviceInfo.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/UiHost.h"
#include "platform/ui/UiResources.h"

namespace {

using namespace hp;

struct Options {
    int width = 540;
    int height = 1170;
    std::string screenshot;
    std::string language;
};

constexpr const char* kUsage = "usage: hueprint-ui-gallery [--window WxH] [--language CODE] [--screenshot FILE]\n";
// Frames drawn before a screenshot, so that layouts have settled and the tweens are on their way.
constexpr int kScreenshotFrames = 45;

std::optional<std::pair<int, int>> ParseSize(std::string_view text) {
    const auto x = text.find('x');
    if (x == std::string_view::npos) return std::nullopt;
    int width = 0, height = 0;
    const auto w = std::from_chars(text.data(), text.data() + x, width);
    const auto h = std::from_chars(text.data() + x + 1, text.data() + text.size(), height);
    if (w.ec != std::errc() || w.ptr != text.data() + x || h.ec != std::errc() || h.ptr != text.data() + text.size() ||
        width < 64 || height < 64 || width > 8192 || height > 8192)
        return std::nullopt;
    return std::pair{width, height};
}

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (arg == "--window") {
            auto size = ParseSize(value);
            if (!size) return std::nullopt;
            options.width = size->first;
            options.height = size->second;
        } else if (arg == "--screenshot") {
            options.screenshot = value;
        } else if (arg == "--language") {
            options.language = value;
        } else {
            return std::nullopt;
        }
    }
    return options;
}

// Runs the gallery's tweens with the frame loop.
class TweenTicker : public application::SceneObject {
public:
    explicit TweenTicker(tween::TweenManager& tweens) : SceneObject("Tweens"), _tweens(tweens) {}
    void Update(float frameSeconds) override { _tweens.Tick(frameSeconds); }

private:
    tween::TweenManager& _tweens;
};

// The next frame's picture, read inside the render step (the back buffer is undefined after the swap).
codec::Image CaptureFrame(application::Application& app) {
    const auto hook = app.RenderHook();
    codec::Image image;
    image.rowOrder = codec::RowOrder::BottomFirst;
    app.SetRenderHook([&] {
        if (hook) hook();
        const auto size = app.Context().GetDrawableSize();
        image.width = size.width;
        image.height = size.height;
        image.rgba.resize(static_cast<std::size_t>(size.width) * static_cast<std::size_t>(size.height) * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, size.width, size.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    });
    app.RunFrame();
    app.SetRenderHook(hook);
    // The screen is opaque; blending leaves the framebuffer's alpha below one where shapes were drawn.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool WriteScreenshot(application::Application& app, const std::string& path) {
    const codec::Image image = CaptureFrame(app);
    std::string error;
    const auto png = codec::EncodePng(image, &error);
    if (png.empty()) {
        std::fprintf(stderr, "hueprint-ui-gallery: cannot encode the screenshot: %s\n", error.c_str());
        return false;
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    if (!file.flush()) {
        std::fprintf(stderr, "hueprint-ui-gallery: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s: %d x %d\n", path.c_str(), image.width, image.height);
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const auto options = ParseOptions(argc, argv);
    if (!options) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const bool screenshot = !options->screenshot.empty();

    async::SystemClock clock;
    async::MainLoop loop(clock);
    application::ApplicationOptions window;
    window.title = "Hueprint UI gallery";
    window.width = options->width;
    window.height = options->height;
    window.headless = screenshot;
    std::string error;
    auto app = application::Application::Create(window, loop, &error);
    if (!app) {
        std::fprintf(stderr, "hueprint-ui-gallery: %s\n", error.c_str());
        return 1;
    }
    auto resources = ui::UiResources::Create(&error);
    if (!resources) {
        std::fprintf(stderr, "hueprint-ui-gallery: %s\n", error.c_str());
        return 1;
    }

    const auto tables = fs::ExecutableDirectory() / ".." / "assets" / "i18n";
    i18n::Localization main;
    main.LoadTables(tables);
    main.SetDeviceLocale(native::DesktopDeviceInfo().PreferredLocale());
    main.SetLanguageOverride(std::string_view(options->language));
    i18n::Localization second;
    second.LoadTables(tables);
    second.SetDeviceLocale({"de", "DE"});

    tween::TweenManager tweens;
    app->Scenes().Add<TweenTicker>(tweens);
    auto& host = app->Scenes().Add<ui::UiHost>(*app, *resources);
    ui::Canvas& canvas = host.AddCanvas("Gallery");
    const auto size = app->Context().GetDrawableSize();
    gallery::BuildGalleryPage(canvas, {static_cast<float>(size.width), static_cast<float>(size.height)}, {main, second},
                              tweens);

    int status = 0;
    if (screenshot) {
        for (int i = 0; i < kScreenshotFrames && app->RunFrame(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        status = WriteScreenshot(*app, options->screenshot) ? 0 : 1;
    } else {
        app->Run();
    }
    // The canvases go with the host, before the resources they draw with.
    host.Destroy();
    app->Scenes().EndFrame();
    return status;
}

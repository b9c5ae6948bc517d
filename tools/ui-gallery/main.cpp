// hueprint-ui-gallery: one window with every widget of the UI toolkit in the game's theme, so that a
// person can judge its look and feel. --window WxH picks the window's shape, --language CODE the gallery's
// language (the device's otherwise; German is always shown beside it), and --screenshot FILE draws the
// page for a moment, writes one frame as a PNG and exits.
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "GalleryPage.h"
#include "common/Screenshot.h"
#include "common/TweenTicker.h"
#include "common/WindowSize.h"
#include "platform/app/Application.h"
#include "platform/async/Clock.h"
#include "platform/async/MainLoop.h"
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

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (i + 1 >= argc) return std::nullopt;
        const std::string_view value = argv[++i];
        if (arg == "--window") {
            auto size = common::ParseWindowSize(value);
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
    auto made = application::Application::Create(window, loop);
    if (!made) {
        std::fprintf(stderr, "hueprint-ui-gallery: %s\n", made.ErrorText().c_str());
        return 1;
    }
    std::unique_ptr<application::Application> app = std::move(made).Value();
    auto madeResources = ui::UiResources::Create();
    if (!madeResources) {
        std::fprintf(stderr, "hueprint-ui-gallery: %s\n", madeResources.ErrorText().c_str());
        return 1;
    }
    std::unique_ptr<ui::UiResources> resources = std::move(madeResources).Value();

    const auto tables = fs::ExecutableDirectory() / ".." / "assets" / "i18n";
    i18n::Localization main;
    main.LoadTables(tables);
    main.SetDeviceLocale(native::DesktopDeviceInfo().PreferredLocale());
    main.SetLanguageOverride(std::string_view(options->language));
    i18n::Localization second;
    second.LoadTables(tables);
    second.SetDeviceLocale({"de", "DE"});

    tween::TweenManager tweens;
    app->Scenes().Add<common::TweenTicker>(tweens);
    auto& host = app->Scenes().Add<ui::UiHost>(*app, *resources);
    ui::Canvas& canvas = host.AddCanvas("Gallery");
    const auto size = app->Context().GetDrawableSize();
    gallery::BuildGalleryPage(canvas, {static_cast<float>(size.width), static_cast<float>(size.height)}, {main, second},
                              tweens);

    int status = 0;
    if (screenshot) {
        for (int i = 0; i < kScreenshotFrames && app->RunFrame(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        if (auto written = common::WriteScreenshot(*app, options->screenshot); !written) {
            std::fprintf(stderr, "hueprint-ui-gallery: %s\n", written.ErrorText().c_str());
            status = 1;
        }
    } else {
        app->Run();
    }
    // The canvases go with the host, before the resources they draw with.
    host.Destroy();
    app->Scenes().EndFrame();
    return status;
}

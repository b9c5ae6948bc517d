// SdlDisplay: the Display of the native services for an SDL window. The screen is the window's drawable in
// pixels (so a resized or high-DPI window reports what is really drawn); the safe area comes from a
// setting (SafeAreaSetting.h), since desktops have none; the refresh rate is that of the window's display;
// vsync is the GL swap interval, and the target frame rate is held by the frame pacer whenever vsync is
// off. Owned by the Application, over its GL context. Main thread only.
#pragma once

#include <optional>
#include <string_view>

#include "platform/app/FramePacer.h"
#include "platform/app/SafeAreaSetting.h"
#include "platform/gfx/GlContext.h"
#include "platform/native/NativeServices.h"

namespace hp::application {

class SdlDisplay final : public native::Display {
public:
    // Starts with vsync off (`context` is made with swap interval 0) and 60 frames per second.
    explicit SdlDisplay(gfx::GlContext& context);

    int ScreenWidth() override;
    int ScreenHeight() override;
    native::PixelRect SafeArea() override;
    native::RefreshRate CurrentRefreshRate() override;
    // Vsync that the driver refuses stays off, and the frame pacer goes on holding the target rate.
    void SetVSync(bool on) override;
    void SetTargetFrameRate(int framesPerSecond) override;

    // The safe area as text (SafeAreaSetting.h); empty text makes the whole screen safe again. Malformed
    // text is logged and refused, leaving the whole screen safe; answers whether it was taken.
    bool SetSafeAreaSetting(std::string_view text);

    bool VSync() const { return _vsync; }
    int TargetFrameRate() const { return _targetFrameRate; }
    FramePacer& Pacer() { return _pacer; }

private:
    gfx::GlContext& _context;
    std::optional<SafeAreaSetting> _safeArea;
    bool _vsync = false;
    int _targetFrameRate = 60;
    std::optional<int> _refusedInterval;
    FramePacer _pacer;
};

}  // namespace hp::application

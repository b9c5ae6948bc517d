// DesktopDisplay: the screen as the game's window sees it. Size and safe area are plain values that the
// window feeds in (the whole screen is safe unless told otherwise); the refresh rate comes from SDL's
// first display once SDL video runs; vsync and the target frame rate are held for the frame loop to
// apply. Owned by the program's entry. Main thread only.
#pragma once

#include <optional>

#include "platform/native/NativeServices.h"

namespace hp::native {

class DesktopDisplay final : public Display {
public:
    int ScreenWidth() override { return _width; }
    int ScreenHeight() override { return _height; }
    PixelRect SafeArea() override;
    RefreshRate CurrentRefreshRate() override;
    void SetVSync(bool on) override { _vsync = on; }
    void SetTargetFrameRate(int framesPerSecond) override { _targetFrameRate = framesPerSecond; }

    void SetScreenSize(int width, int height) {
        _width = width;
        _height = height;
    }
    void SetSafeArea(PixelRect area) { _safeArea = area; }
    bool VSync() const { return _vsync; }
    int TargetFrameRate() const { return _targetFrameRate; }

private:
    int _width = 0;
    int _height = 0;
    std::optional<PixelRect> _safeArea;
    bool _vsync = false;
    int _targetFrameRate = 60;
};

}  // namespace hp::native

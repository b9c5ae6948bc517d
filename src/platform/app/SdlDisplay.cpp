#include "platform/app/SdlDisplay.h"

#include <SDL.h>

#include <string>

#include "platform/log/Log.h"

namespace hp::application {

SdlDisplay::SdlDisplay(gfx::GlContext& context) : _context(context) { _pacer.SetTargetFrameRate(_targetFrameRate); }

int SdlDisplay::ScreenWidth() { return _context.GetDrawableSize().width; }

int SdlDisplay::ScreenHeight() { return _context.GetDrawableSize().height; }

native::PixelRect SdlDisplay::SafeArea() {
    auto size = _context.GetDrawableSize();
    return ResolveSafeArea(_safeArea, size.width, size.height);
}

native::RefreshRate SdlDisplay::CurrentRefreshRate() {
    int index = SDL_GetWindowDisplayIndex(_context.Window());
    SDL_DisplayMode mode{};
    // Drivers that do not know the rate (the offscreen one among them) report 0.
    if (index >= 0 && SDL_GetCurrentDisplayMode(index, &mode) == 0 && mode.refresh_rate > 0)
        return {static_cast<std::uint32_t>(mode.refresh_rate), 1};
    return {60, 1};
}

void SdlDisplay::SetVSync(bool on) {
    int interval = on ? 1 : 0;
    if (!_context.SetSwapInterval(interval)) {
        // Drivers without swap control refuse every request; once is enough to say so.
        if (_refusedInterval != interval) log::Warn("display: swap interval {} refused: {}", interval, SDL_GetError());
        _refusedInterval = interval;
        on = false;
    }
    _vsync = on;
    _pacer.SetVSync(on);
}

void SdlDisplay::SetTargetFrameRate(int framesPerSecond) {
    _targetFrameRate = framesPerSecond;
    _pacer.SetTargetFrameRate(framesPerSecond);
}

bool SdlDisplay::SetSafeAreaSetting(std::string_view text) {
    if (text.empty()) {
        _safeArea.reset();
        return true;
    }
    auto setting = ParseSafeArea(text);
    if (!setting) {
        log::Warn("display: safe area \"{}\" is neither \"x,y,width,height\" nor \"top=..,bottom=..,left=..,right=..\"",
                  std::string(text));
        _safeArea.reset();
        return false;
    }
    _safeArea = setting;
    return true;
}

}  // namespace hp::application

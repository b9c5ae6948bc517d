#include "platform/native/DesktopDisplay.h"

#include <SDL.h>

namespace hp::native {

PixelRect DesktopDisplay::SafeArea() {
    return _safeArea.value_or(PixelRect{0, 0, static_cast<float>(_width), static_cast<float>(_height)});
}

RefreshRate DesktopDisplay::CurrentRefreshRate() {
    SDL_DisplayMode mode{};
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate > 0)
        return RefreshRate{static_cast<std::uint32_t>(mode.refresh_rate), 1};
    return RefreshRate{60, 1};
}

}  // namespace hp::native

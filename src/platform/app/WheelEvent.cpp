#include "platform/app/WheelEvent.h"

namespace hp::application {

std::optional<WheelEvent> WheelFromSdl(const SDL_MouseWheelEvent& wheel, const WindowMetrics& metrics, double time) {
    if (wheel.which == SDL_TOUCH_MOUSEID) return std::nullopt;
    const float scaleX = metrics.windowWidth > 0 ? float(metrics.pixelWidth) / float(metrics.windowWidth) : 1.0f;
    const float scaleY = metrics.windowHeight > 0 ? float(metrics.pixelHeight) / float(metrics.windowHeight) : 1.0f;
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    WheelEvent event;
    event.position = {float(wheel.mouseX) * scaleX, float(metrics.pixelHeight) - float(wheel.mouseY) * scaleY};
    event.notches = {wheel.preciseX * flip, wheel.preciseY * flip};
    event.time = time;
    return event;
}

}  // namespace hp::application

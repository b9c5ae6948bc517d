#include "app/ScreenSystem.h"

#include "app/AppModel.h"
#include "app/BusEvents.h"
#include "app/MainBus.h"

namespace hp::app {

void ScreenSystem::UpdateSafeArea(float canvasBaseWidth, float canvasBaseHeight) {
    auto& display = *Bus().Services().native.display;
    auto screenWidth = static_cast<float>(display.ScreenWidth());
    auto screenHeight = static_cast<float>(display.ScreenHeight());
    _screenAspectRatio = screenWidth / screenHeight;

    if (canvasBaseWidth / canvasBaseHeight < _screenAspectRatio) {
        _canvasCurrentSize = {_screenAspectRatio * canvasBaseHeight, canvasBaseHeight};
    } else {
        _canvasCurrentSize = {canvasBaseWidth, canvasBaseWidth / _screenAspectRatio};
    }

    float unitsPerPixel = _canvasCurrentSize.x / screenWidth;
    auto safe = display.SafeArea();
    Vector2 min{safe.x * unitsPerPixel, safe.y * unitsPerPixel};
    Vector2 max{(safe.x + safe.width) * unitsPerPixel, (safe.y + safe.height) * unitsPerPixel};
    // x and y are the left and bottom insets; width and height are minus the two insets of their axis.
    _safeOffset = {min.x, min.y, max.x - _canvasCurrentSize.x - min.x, max.y - _canvasCurrentSize.y - min.y};

    Bus().GetModel<AppModel>().SafeOffset = _safeOffset;
    Bus().SendEvent(ComEventSafeAreaChanged{});
}

}  // namespace hp::app

// ScreenSystem: turns the screen's pixel size and the operating system's safe area into the canvas size
// and the safe-area insets in canvas units, publishes them in AppModel::SafeOffset and announces them with
// ComEventSafeAreaChanged. Registered on the bus; main thread only.
#pragma once

#include "app/Component.h"
#include "app/Rect.h"

namespace hp::app {

class ScreenSystem : public BaseSystem {
public:
    void UpdateSafeArea(float canvasBaseWidth, float canvasBaseHeight);

    float ScreenAspectRatio() const { return _screenAspectRatio; }
    Vector2 CanvasCurrentSize() const { return _canvasCurrentSize; }
    Rect SafeOffset() const { return _safeOffset; }

private:
    float _screenAspectRatio = 0;
    Vector2 _canvasCurrentSize;
    Rect _safeOffset;
};

}  // namespace hp::app

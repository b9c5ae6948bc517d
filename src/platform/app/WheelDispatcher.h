// WheelDispatcher: the Application's mouse wheel events to their listeners (see ListenerDispatcher).
#pragma once

#include "platform/app/ListenerDispatcher.h"
#include "platform/app/WheelEvent.h"

namespace hp::application {

using WheelDispatcher = ListenerDispatcher<WheelListener, WheelEvent, &WheelListener::OnWheelEvent>;

}  // namespace hp::application

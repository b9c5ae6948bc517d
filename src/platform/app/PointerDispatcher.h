// PointerDispatcher: the Application's pointer events to their listeners (see ListenerDispatcher).
#pragma once

#include "platform/app/ListenerDispatcher.h"
#include "platform/app/PointerEvent.h"

namespace hp::application {

using PointerDispatcher = ListenerDispatcher<PointerListener, PointerEvent, &PointerListener::OnPointerEvent>;

}  // namespace hp::application

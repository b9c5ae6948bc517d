// KeyDispatcher: the Application's keyboard and text events to their listeners (see ListenerDispatcher).
#pragma once

#include "platform/app/KeyEvent.h"
#include "platform/app/ListenerDispatcher.h"

namespace hp::application {

using KeyDispatcher = ListenerDispatcher<KeyListener, KeyEvent, &KeyListener::OnKeyEvent>;

}  // namespace hp::application

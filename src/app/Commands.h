// The navigation and setting commands: one-shot objects sent with MainBus::SendCommand, each sending one
// page event.
#pragma once

#include "app/BusEvents.h"
#include "app/MainBus.h"

namespace hp::app {

struct CommandNavigationToLibrary {
    void OnExecute(MainBus& bus) const { bus.SendEvent(ComEventShowUI{PageType::Library, {}}); }
};
struct CommandNavigationToDaily {
    void OnExecute(MainBus& bus) const { bus.SendEvent(ComEventShowUI{PageType::Daily, {}}); }
};
struct CommandNavigationToGallery {
    void OnExecute(MainBus& bus) const { bus.SendEvent(ComEventShowUI{PageType::Gallery, {}}); }
};
struct CommandShowSetting {
    void OnExecute(MainBus& bus) const { bus.SendEvent(ComEventShowUI{PageType::Setting, {}}); }
};
struct CommandHideSetting {
    void OnExecute(MainBus& bus) const { bus.SendEvent(ComEventHideUI{PageType::Setting, {}}); }
};

}  // namespace hp::app

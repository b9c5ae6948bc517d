// LibrarySystem: the library's operations. It has none: loading the catalogue is MainSystem's work and
// paging is each category list's. It is registered so that the bus holds every system in its fixed order.
// A system on the bus; main thread only.
#pragma once

#include "app/Component.h"

namespace hp::catalogue {

class LibrarySystem : public app::BaseSystem {};

}  // namespace hp::catalogue

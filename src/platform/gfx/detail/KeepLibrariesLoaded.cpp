#include "platform/gfx/detail/KeepLibrariesLoaded.h"

#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>

namespace hp::gfx::detail {

// Mesa unloads its driver when SDL terminates the EGL display with the last window. What the driver never
// frees is then held only by memory that is gone, and LeakSanitizer reports it from code it can no longer
// name, so it cannot be told apart from our own; kept loaded, the driver also starts faster the next time.
void KeepLibrariesLoaded() {
    std::vector<std::string> names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(found)->emplace_back(info->dlpi_name);
            return 0;
        },
        &names);
    // Opened outside the walk, which holds the loader's lock. The handles are never closed: that is the point.
    for (const auto& name : names) dlopen(name.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace hp::gfx::detail

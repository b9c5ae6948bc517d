#include "platform/fs/OpenDescriptors.h"

#include <dirent.h>

namespace hp::fs {

int OpenDescriptorCount() {
    DIR* listing = ::opendir("/proc/self/fd");
    if (!listing) return -1;
    int count = 0;
    while (const dirent* entry = ::readdir(listing))
        if (entry->d_name[0] != '.') ++count;
    ::closedir(listing);
    // The listing's own descriptor was among them.
    return count - 1;
}

}  // namespace hp::fs

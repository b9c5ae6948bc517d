#include "platform/native/DesktopNetworkMonitor.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

#include "platform/log/Log.h"

namespace hp::native {

Reachability ReachabilityOf(const ifaddrs* interfaces) {
    constexpr unsigned kWorking = IFF_UP | IFF_RUNNING;
    for (const ifaddrs* entry = interfaces; entry; entry = entry->ifa_next) {
        if ((entry->ifa_flags & kWorking) != kWorking || (entry->ifa_flags & IFF_LOOPBACK)) continue;
        // Linux lists every interface once more with its link-layer (AF_PACKET) address; only an IP address
        // means the interface is on a network.
        if (!entry->ifa_addr) continue;
        int family = entry->ifa_addr->sa_family;
        if (family == AF_INET || family == AF_INET6) return Reachability::LocalAreaNetwork;
    }
    return Reachability::None;
}

Reachability DesktopNetworkMonitor::CurrentReachability() {
    ifaddrs* interfaces = nullptr;
    if (getifaddrs(&interfaces) != 0) {
        log::Warn("network: cannot list the interfaces ({}); reporting offline", std::strerror(errno));
        return Reachability::None;
    }
    auto reachability = ReachabilityOf(interfaces);
    freeifaddrs(interfaces);
    return reachability;
}

}  // namespace hp::native

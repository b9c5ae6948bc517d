// DesktopNetworkMonitor: online means an interface that is up and running, is not the loopback and has an
// IP address; a desktop reports no mobile network class. Owned by the program's entry. Main thread only.
#pragma once

#include "platform/native/NativeServices.h"

struct ifaddrs;

namespace hp::native {

class DesktopNetworkMonitor final : public NetworkMonitor {
public:
    Reachability CurrentReachability() override;
    std::optional<std::string> MobileNetworkClass() override { return std::nullopt; }
};

// The reachability that a getifaddrs list shows.
Reachability ReachabilityOf(const ifaddrs* interfaces);

}  // namespace hp::native

// NetworkSystem: HTTP requests and downloads. For now it holds the parallel-transfer limits that
// OptimizeSystem sets by device memory; the transfers themselves come with the HTTP client.
#pragma once

#include "app/Component.h"
#include "app/TransferLimits.h"

namespace hp::transfer {

class NetworkSystem : public app::BaseSystem, public app::TransferLimits {
public:
    void SetParallelLimits(int maxParallelNet, int maxParallelLocal) override {
        MaxParallelNet = maxParallelNet;
        MaxParallelLocal = maxParallelLocal;
    }

    int MaxParallelNet = 3;
    int MaxParallelLocal = 3;
};

}  // namespace hp::transfer

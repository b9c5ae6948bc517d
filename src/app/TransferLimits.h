// TransferLimits: how many transfers of each kind the network layer may run at once. Declared here so
// that OptimizeSystem can tune the network system, which lives above this folder and implements it.
#pragma once

namespace hp::app {

class TransferLimits {
public:
    virtual ~TransferLimits() = default;
    virtual void SetParallelLimits(int maxParallelNet, int maxParallelLocal) = 0;
};

}  // namespace hp::app

// LevelAreaData: one region of the open level at run time — its source record, its colour group, its
// stencil colour and whether it is painted. Setting it painted hides its number label. Owned by
// GamingModel::LevelAreas from a successful load until the next one; main thread only.
#pragma once

#include <functional>

#include "level/LevelAreaSource.h"
#include "level/StencilColor.h"

namespace hp::level {

class LevelGroupData;

class LevelAreaData {
public:
    LevelAreaSource Source;
    LevelGroupData* MyGroup = nullptr;
    StencilColor Stencil;
    std::function<void()> NumberHide;  // set by the number labels

    bool BeingFilled() const { return _beingFilled; }
    void SetBeingFilled(bool value) {
        _beingFilled = value;
        if (value && NumberHide) NumberHide();
    }

private:
    bool _beingFilled = false;
};

}  // namespace hp::level

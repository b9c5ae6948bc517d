// LevelGroupData: one colour group of the open level at run time — its number, fill colour, regions (in
// the order they were added) and how many of them are painted; every assignment of the count tells the
// palette. Owned by GamingModel::LevelGroups from a successful load until the next one; main thread only.
#pragma once

#include <cstdint>
#include <functional>

#include "app/FillColor.h"
#include "level/LevelAreaData.h"
#include "level/OrderedMap.h"

namespace hp::level {

class LevelGroupData {
public:
    std::int32_t Index = 0;
    app::FillColor Color;
    OrderedMap<std::int32_t, LevelAreaData*> Regions;  // the regions belong to GamingModel::LevelAreas
    std::function<void()> ProgressChanged;             // set by the palette

    std::int32_t FillCount() const { return _fillCount; }
    // Tells the palette on every assignment, also when the count stays the same.
    void SetFillCount(std::int32_t value) {
        _fillCount = value;
        if (ProgressChanged) ProgressChanged();
    }

private:
    std::int32_t _fillCount = 0;
};

}  // namespace hp::level

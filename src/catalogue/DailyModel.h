// DailyModel: the daily calendar. It holds the calendar's list of levels, which MainSystem makes anew at
// every launch preparation; the list stays empty until the calendar itself is built. A model on the bus;
// main thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/Component.h"
#include "level/LevelData.h"

namespace hp::catalogue {

class DailyModel : public app::BaseModel {
public:
    std::vector<std::shared_ptr<level::LevelData>> DailyDataList;
};

}  // namespace hp::catalogue

// DailyModel: the daily calendar. It holds the calendar's one list, which MainSystem makes anew at every
// launch preparation; null before the first. A model on the bus; main thread only.
#pragma once

#include <memory>

#include "app/Component.h"
#include "catalogue/DailyDataList.h"

namespace hp::catalogue {

class DailyModel : public app::BaseModel {
public:
    std::shared_ptr<catalogue::DailyDataList> DailyDataList;
};

}  // namespace hp::catalogue

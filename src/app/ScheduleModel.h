// ScheduleModel: the live scheduled tasks, in creation order. Tasks add themselves when created
// (ScheduleTask::Create); ScheduleController ticks and removes them. Main thread only.
#pragma once

#include <memory>
#include <vector>

#include "app/Component.h"

namespace hp::app {

class ScheduleTask;

class ScheduleModel : public BaseModel {
public:
    std::vector<std::shared_ptr<ScheduleTask>> ScheduleTasks;

    // One tick of every task, in order; tasks created during the walk are polled in the same walk.
    void PollAll();
};

}  // namespace hp::app

#include "app/ScheduleModel.h"

#include "app/ScheduleTask.h"

namespace hp::app {

void ScheduleModel::PollAll() {
    // By index, re-reading the size: actions may append tasks, which this same walk then polls.
    for (size_t i = 0; i < ScheduleTasks.size();) {
        auto task = ScheduleTasks[i];  // keep it alive while its action runs
        if (task->Polling()) {
            ++i;
        } else {
            ScheduleTasks.erase(ScheduleTasks.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

}  // namespace hp::app

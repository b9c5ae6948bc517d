#include "app/ScheduleTask.h"

#include "app/DebugLogger.h"
#include "app/MainBus.h"
#include "app/ScheduleModel.h"

namespace hp::app {

ScheduleTask::Handle ScheduleTask::Create(MainBus& bus, std::int32_t time, bool isLoop,
                                                   std::function<void()> action, std::string name,
                                                   std::int32_t counter) {
    std::shared_ptr<ScheduleTask> task(new ScheduleTask(time, isLoop, std::move(action), std::move(name), counter));
    bus.GetModel<ScheduleModel>().ScheduleTasks.push_back(task);
    DebugLogger::Log(task->_name + " Created", "Schedule");
    return Handle(std::move(task));
}

bool ScheduleTask::Polling() {
    _counter += 1;
    if (_counter < _time) return true;
    if (_abort) return false;
    _counter = 0;
    if (_action) _action();
    return _isLoop;
}

}  // namespace hp::app

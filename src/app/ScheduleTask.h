// ScheduleTask: periodic or one-shot work counted in ticks (about one second of foreground time each).
// Creating one registers it with the bus's ScheduleModel, which owns it; the creator keeps the returned
// handle to Abort it. A task runs `time - counter` ticks after its creation, then every `time` ticks when
// it loops; an aborted task disappears at its next due tick without running. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hp::app {

class MainBus;

class ScheduleTask {
public:
    static std::shared_ptr<ScheduleTask> Create(MainBus& bus, std::int32_t time, bool isLoop,
                                                std::function<void()> action, std::string name,
                                                std::int32_t counter = 0);

    // One tick; false means the task is finished and must be removed.
    bool Polling();
    void Abort() { _abort = true; }

    const std::string& Name() const { return _name; }
    std::int32_t Counter() const { return _counter; }

private:
    ScheduleTask(std::int32_t time, bool isLoop, std::function<void()> action, std::string name, std::int32_t counter)
        : _time(time), _counter(counter), _isLoop(isLoop), _action(std::move(action)), _name(std::move(name)) {}

    std::int32_t _time;
    std::int32_t _counter;
    bool _isLoop;
    bool _abort = false;
    std::function<void()> _action;
    std::string _name;
};

}  // namespace hp::app

// ScheduleTask: periodic or one-shot work counted in ticks (about one second of foreground time each).
// Creating one registers it with the bus's ScheduleModel, which owns it; the creator keeps the returned
// handle, and the task is aborted when the handle goes, so an action never runs for an owner that is gone.
// A task runs `time - counter` ticks after its creation, then every `time` ticks when it loops; an
// aborted task disappears at its next due tick without running. Main thread only.
//
//   _saveTask = ScheduleTask::Create(bus, 10, true, [this] { Save(); }, "Save");  // aborted with _saveTask
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace hp::app {

class MainBus;

class ScheduleTask {
public:
    // The creator's hold on a task: move-only, aborts the task when destroyed or reset.
    class Handle {
    public:
        Handle() = default;
        Handle(Handle&&) noexcept = default;
        Handle& operator=(Handle&& other) noexcept {
            if (this != &other) {
                Reset();
                _task = std::move(other._task);
            }
            return *this;
        }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        ~Handle() { Reset(); }

        void Reset() {
            if (auto task = std::exchange(_task, nullptr)) task->Abort();
        }

    private:
        friend class ScheduleTask;
        explicit Handle(std::shared_ptr<ScheduleTask> task) : _task(std::move(task)) {}

        std::shared_ptr<ScheduleTask> _task;
    };

    [[nodiscard]] static Handle Create(MainBus& bus, std::int32_t time, bool isLoop,
                                                std::function<void()> action, std::string name,
                                                std::int32_t counter = 0);

    // One tick; false means the task is finished and must be removed.
    bool Polling();

    const std::string& Name() const { return _name; }
    std::int32_t Counter() const { return _counter; }

private:
    void Abort() { _abort = true; }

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

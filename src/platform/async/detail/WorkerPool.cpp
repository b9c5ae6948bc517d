#include "platform/async/detail/WorkerPool.h"

namespace hp::async::detail {

WorkerPool::WorkerPool(int threadCount) {
    _threads.reserve(static_cast<size_t>(threadCount));
    for (int i = 0; i < threadCount; ++i) _threads.emplace_back([this] { Run(); });
}

WorkerPool::~WorkerPool() { Stop(); }

void WorkerPool::Stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (auto& thread : _threads)
        if (thread.joinable()) thread.join();
}

void WorkerPool::Submit(std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
}

void WorkerPool::Run() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(_mutex);
            _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
            if (_jobs.empty()) return;
            job = std::move(_jobs.front());
            _jobs.pop_front();
        }
        job();
    }
}

}  // namespace hp::async::detail

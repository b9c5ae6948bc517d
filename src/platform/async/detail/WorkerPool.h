// A fixed set of worker threads that run jobs in submission order. Owned by MainLoop; the game reaches
// it only through MainLoop::OnWorker, which brings the result back to the main thread.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace hp::async::detail {

class WorkerPool {
public:
    explicit WorkerPool(int threadCount);
    ~WorkerPool();  // Stop()
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    void Submit(std::function<void()> job);
    // Finishes the queued jobs, then joins the threads; a job submitted after this never runs.
    void Stop();
    int ThreadCount() const noexcept { return static_cast<int>(_threads.size()); }

private:
    void Run();

    std::mutex _mutex;
    std::condition_variable _wake;
    std::deque<std::function<void()>> _jobs;
    bool _stopping = false;
    std::vector<std::thread> _threads;
};

}  // namespace hp::async::detail

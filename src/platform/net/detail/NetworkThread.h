// The HTTP client's network thread: it owns the libcurl multi handle and every easy handle, adds submitted
// transfers, removes cancelled ones at once, and posts each finished transfer's response to the main loop,
// where its awaiter resumes. Submit, Cancel and Stop may be called from any thread; everything else runs
// on the network thread.
#pragma once

#include <coroutine>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <curl/curl.h>

#include "platform/async/Cancellation.h"
#include "platform/async/MainLoop.h"
#include "platform/net/detail/BodySink.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace hp::net::detail {

struct Transfer {
    HttpRequest request;
    std::optional<std::string> postBody;  // set for a POST
    async::MainLoop* loop = nullptr;
    std::coroutine_handle<> waiter;
    // Main thread only: dropped when the awaiter resumes.
    async::CancellationRegistration registration;

    // Network thread only until the response is posted.
    HttpResponse response;
    std::unique_ptr<BodySink> sink;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::string range;
    char errorText[CURL_ERROR_SIZE] = {};
};

class NetworkThread {
public:
    // `trustBundle`: PEM text of every trusted authority, or empty for libcurl's default trust.
    explicit NetworkThread(std::string trustBundle);
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    void Submit(std::shared_ptr<Transfer> transfer);
    void Cancel(std::shared_ptr<Transfer> transfer);
    // Joins the thread; transfers still running are dropped without resuming their awaiters, and so are
    // those whose response was posted to the main loop but has not been handed over yet.
    void Stop();

private:
    void Run();
    void Start(const std::shared_ptr<Transfer>& transfer);
    bool Configure(Transfer& transfer);
    void Finish(const std::shared_ptr<Transfer>& transfer, CURLcode code, bool cancelled);
    void Release(Transfer& transfer);

    const std::string _trustBundle;
    std::mutex _mutex;  // guards the three fields below and the multi handle's lifetime for wake-ups
    CURLM* _multi = nullptr;
    std::vector<std::shared_ptr<Transfer>> _submitted;
    std::vector<std::shared_ptr<Transfer>> _cancelled;
    bool _stopping = false;
    // Main thread only: false once stopped, so that responses still queued on the main loop are dropped
    // rather than resuming into an owner that is gone.
    std::shared_ptr<bool> _open = std::make_shared<bool>(true);
    // Network thread only.
    std::vector<std::shared_ptr<Transfer>> _running;
    std::thread _thread;
};

}  // namespace hp::net::detail

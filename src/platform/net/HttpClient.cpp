#include "platform/net/HttpClient.h"

#include <coroutine>
#include <utility>

#include "platform/net/detail/NetworkThread.h"
#include "platform/net/detail/TrustBundle.h"

namespace hp::net {

namespace {

struct TransferAwaiter {
    std::weak_ptr<detail::NetworkThread> thread;
    std::shared_ptr<detail::Transfer> transfer;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
        transfer->waiter = handle;
        auto network = thread.lock();
        network->Submit(transfer);
        // Weak on both sides: the token may outlive the client, and the transfer may be long finished.
        transfer->registration = transfer->request.Cancellation.Register(
            [thread = thread, weakTransfer = std::weak_ptr<detail::Transfer>(transfer)] {
                auto network = thread.lock();
                auto cancelled = weakTransfer.lock();
                if (network && cancelled) network->Cancel(std::move(cancelled));
            });
    }
    HttpResponse await_resume() {
        transfer->registration.Unregister();
        return std::move(transfer->response);
    }
};

}  // namespace

HttpClient::HttpClient(async::MainLoop& loop, const HttpClientOptions& options)
    : _loop(loop),
      _thread(std::make_shared<detail::NetworkThread>(
          detail::ComposeTrustBundle(detail::SystemCaBundlePath(), options.ExtraCaBundle))) {}

HttpClient::~HttpClient() { _thread->Stop(); }

async::Task<HttpResponse> HttpClient::Get(HttpRequest request) { return Send(std::move(request), std::nullopt); }

async::Task<HttpResponse> HttpClient::Post(HttpRequest request, std::string body) {
    return Send(std::move(request), std::move(body));
}

async::Task<HttpResponse> HttpClient::Send(HttpRequest request, std::optional<std::string> postBody) {
    auto transfer = std::make_shared<detail::Transfer>();
    transfer->request = std::move(request);
    transfer->postBody = std::move(postBody);
    transfer->loop = &_loop;
    TransferAwaiter awaiter{_thread, std::move(transfer)};
    co_return co_await awaiter;
}

}  // namespace hp::net

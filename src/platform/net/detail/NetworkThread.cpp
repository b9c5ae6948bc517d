#include "platform/net/detail/NetworkThread.h"

#include <algorithm>
#include <exception>
#include <string_view>

#include "platform/Assert.h"
#include "platform/log/Log.h"

namespace hp::net::detail {

namespace {

constexpr long kMaxRedirects = 10;
constexpr int kIdlePollMilliseconds = 1000;

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log::Error("HTTP client: curl_global_init failed");
    });
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    try {
        if (!transfer->sink->Write(std::string_view(data, size * count), transfer->response.Body)) return 0;
        return size * count;
    } catch (const std::exception&) {
        return 0;  // libcurl ends the transfer with CURLE_WRITE_ERROR
    }
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    std::string_view line(data, size * count);
    // Every answer of a redirect chain starts with its status line; the last one is the response's.
    if (line.starts_with("HTTP/")) {
        std::string_view status = line;
        while (!status.empty() && (status.back() == '\r' || status.back() == '\n')) status.remove_suffix(1);
        try {
            transfer->response.StatusLine.assign(status);
        } catch (const std::exception&) {
            return 0;
        }
    }
    return transfer->sink->OnHeaderLine(line) ? size * count : 0;
}

RequestResult ResultOf(CURLcode code, long status) {
    if (code == CURLE_OK) return status >= 400 ? RequestResult::ProtocolError : RequestResult::Success;
    switch (code) {
        case CURLE_WRITE_ERROR:
        case CURLE_FILESIZE_EXCEEDED:
        case CURLE_BAD_CONTENT_ENCODING:
        case CURLE_OUT_OF_MEMORY: return RequestResult::DataProcessingError;
        default: return RequestResult::ConnectionError;
    }
}

}  // namespace

NetworkThread::NetworkThread(std::string trustBundle) : _trustBundle(std::move(trustBundle)) {
    InitCurlOnce();
    _multi = curl_multi_init();
    HP_ASSERT(_multi != nullptr, "curl_multi_init failed; is libcurl initialised and memory available?");
    _thread = std::thread([this] { Run(); });
}

NetworkThread::~NetworkThread() { Stop(); }

void NetworkThread::Submit(std::shared_ptr<Transfer> transfer) {
    std::lock_guard lock(_mutex);
    if (_multi == nullptr) return;
    _submitted.push_back(std::move(transfer));
    curl_multi_wakeup(_multi);
}

void NetworkThread::Cancel(std::shared_ptr<Transfer> transfer) {
    std::lock_guard lock(_mutex);
    if (_multi == nullptr) return;
    _cancelled.push_back(std::move(transfer));
    curl_multi_wakeup(_multi);
}

void NetworkThread::Stop() {
    *_open = false;
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
        if (_multi != nullptr) curl_multi_wakeup(_multi);
    }
    if (_thread.joinable()) _thread.join();
}

void NetworkThread::Run() {
    for (;;) {
        std::vector<std::shared_ptr<Transfer>> submitted;
        std::vector<std::shared_ptr<Transfer>> cancelled;
        {
            std::lock_guard lock(_mutex);
            if (_stopping) break;
            submitted.swap(_submitted);
            cancelled.swap(_cancelled);
        }
        // A token cancelled before its transfer was added is seen here, so Cancel needs no ordering.
        for (const auto& transfer : submitted) {
            if (transfer->request.Cancellation.IsCancellationRequested()) {
                Finish(transfer, CURLE_ABORTED_BY_CALLBACK, true);
            } else {
                Start(transfer);
            }
        }
        for (const auto& transfer : cancelled) {
            auto found = std::find(_running.begin(), _running.end(), transfer);
            if (found == _running.end()) continue;  // already finished, its response is on its way
            _running.erase(found);
            Finish(transfer, CURLE_ABORTED_BY_CALLBACK, true);
        }

        int stillRunning = 0;
        curl_multi_perform(_multi, &stillRunning);
        int queued = 0;
        while (CURLMsg* message = curl_multi_info_read(_multi, &queued)) {
            if (message->msg != CURLMSG_DONE) continue;
            auto found = std::find_if(_running.begin(), _running.end(),
                                      [&](const auto& transfer) { return transfer->easy == message->easy_handle; });
            if (found == _running.end()) continue;
            auto transfer = *found;
            _running.erase(found);
            Finish(transfer, message->data.result, false);
        }

        CURLMcode polled = curl_multi_poll(_multi, nullptr, 0, kIdlePollMilliseconds, nullptr);
        if (polled != CURLM_OK) log::Error("HTTP client: curl_multi_poll failed: {}", curl_multi_strerror(polled));
    }

    for (const auto& transfer : _running) Release(*transfer);
    _running.clear();
    std::lock_guard lock(_mutex);
    _submitted.clear();
    _cancelled.clear();
    curl_multi_cleanup(_multi);
    _multi = nullptr;
}

void NetworkThread::Start(const std::shared_ptr<Transfer>& transfer) {
    std::function<void(std::string)> deliver;
    if (transfer->request.OnLine) {
        // Posted before the transfer's end is, so every line reaches the owner before its response does.
        deliver = [weak = std::weak_ptr<Transfer>(transfer), open = _open](std::string line) {
            auto strong = weak.lock();
            if (!strong) return;
            async::MainLoop* loop = strong->loop;
            loop->Post([strong = std::move(strong), open, line = std::move(line)]() mutable {
                if (*open) strong->request.OnLine(std::move(line));
            });
        };
    }
    transfer->sink = std::make_unique<BodySink>(transfer->request, std::move(deliver));
    transfer->easy = curl_easy_init();
    if (transfer->easy == nullptr) {
        Finish(transfer, CURLE_FAILED_INIT, false);
        return;
    }
    if (!Configure(*transfer)) {
        Finish(transfer, CURLE_OUT_OF_MEMORY, false);
        return;
    }
    if (CURLMcode added = curl_multi_add_handle(_multi, transfer->easy); added != CURLM_OK) {
        log::Error("HTTP client: curl_multi_add_handle failed: {}", curl_multi_strerror(added));
        Finish(transfer, CURLE_FAILED_INIT, false);
        return;
    }
    _running.push_back(transfer);
}

bool NetworkThread::Configure(Transfer& transfer) {
    CURL* easy = transfer.easy;
    const HttpRequest& request = transfer.request;
    bool ok = curl_easy_setopt(easy, CURLOPT_URL, request.Url.c_str()) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https,file") == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_MAXREDIRS, kMaxRedirects) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L) == CURLE_OK;
    if (!_trustBundle.empty()) {
        curl_blob blob{const_cast<char*>(_trustBundle.data()), _trustBundle.size(), CURL_BLOB_NOCOPY};
        ok &= curl_easy_setopt(easy, CURLOPT_CAINFO_BLOB, &blob) == CURLE_OK;
    }
    if (request.Timeout.count() > 0)
        ok &= curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(request.Timeout.count())) == CURLE_OK;
    if (request.StallTimeout.count() > 0) {
        ok &= curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L) == CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.StallTimeout.count())) ==
              CURLE_OK;
    }
    if (request.RangeStart) {
        transfer.range = std::to_string(*request.RangeStart) + "-";
        ok &= curl_easy_setopt(easy, CURLOPT_RANGE, transfer.range.c_str()) == CURLE_OK;
    }
    if (transfer.postBody) {
        ok &= curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.postBody->size())) ==
              CURLE_OK;
        ok &= curl_easy_setopt(easy, CURLOPT_POSTFIELDS, transfer.postBody->data()) == CURLE_OK;
    }
    for (const auto& [name, value] : request.Headers) {
        std::string line = name + ": " + value;
        curl_slist* grown = curl_slist_append(transfer.headers, line.c_str());
        if (grown == nullptr) return false;
        transfer.headers = grown;
    }
    if (transfer.headers != nullptr) ok &= curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer.headers) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &OnBody) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &OnHeader) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer) == CURLE_OK;
    ok &= curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorText) == CURLE_OK;
    return ok;
}

void NetworkThread::Finish(const std::shared_ptr<Transfer>& transfer, CURLcode code, bool cancelled) {
    HttpResponse& response = transfer->response;
    long status = 0;
    if (transfer->easy != nullptr) curl_easy_getinfo(transfer->easy, CURLINFO_RESPONSE_CODE, &status);
    BodySink* sink = transfer->sink.get();
    if (code == CURLE_OK && !cancelled && sink != nullptr && !sink->Complete()) code = CURLE_WRITE_ERROR;
    if (sink != nullptr && sink->TooLarge()) {
        code = CURLE_FILESIZE_EXCEEDED;
        response.TooLarge = true;
        fs::Bytes().swap(response.Body);
    }
    response.CurlCode = code;
    response.Cancelled = cancelled;
    response.Status = status;
    response.Result = cancelled ? RequestResult::ConnectionError : ResultOf(code, status);
    if (cancelled) {
        response.Error = "Request aborted";
    } else if (sink != nullptr && !sink->Error().empty()) {
        response.Error = sink->Error();
    } else if (code != CURLE_OK) {
        response.Error = transfer->errorText[0] != '\0' ? transfer->errorText : curl_easy_strerror(code);
    } else if (response.Result == RequestResult::ProtocolError) {
        response.Error = response.StatusLine.empty() ? "HTTP status " + std::to_string(status) : response.StatusLine;
    }
    Release(*transfer);

    // After the post the main thread may resume the awaiter and let go of the transfer at any moment.
    auto* loop = transfer->loop;
    loop->Post([transfer, open = _open] {
        if (*open) transfer->waiter.resume();
    });
}

void NetworkThread::Release(Transfer& transfer) {
    if (transfer.easy != nullptr) {
        curl_multi_remove_handle(_multi, transfer.easy);
        curl_easy_cleanup(transfer.easy);
        transfer.easy = nullptr;
    }
    curl_slist_free_all(transfer.headers);
    transfer.headers = nullptr;
    if (transfer.sink) transfer.sink->Close();
}

}  // namespace hp::net::detail

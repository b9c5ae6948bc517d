// HttpClient: GET and POST requests over libcurl's multi interface, driven by one network thread that the client
// owns. Get() is lazy: the transfer starts when its task is first awaited, runs on the network thread, and
// the awaiter resumes on the main loop with the response. Cancelling the request's token stops the transfer
// at once (the connection is closed) and resumes the awaiter with the bytes received until then. Every
// answer is bounded by its request's MaxBodyBytes, and a request may stream its body into a file instead of
// memory (HttpRequest says how).
//
//   net::HttpClient client(loop, {.ExtraCaBundle = "/etc/hueprint/content-ca.pem"});
//   net::HttpRequest request{.Url = "https://127.0.0.1:8443/api/..."};  // its own statement: GCC 12 trap
//   net::HttpResponse response = co_await client.Get(std::move(request));
//
// TLS peers and host names are always verified and nothing turns that off; an extra CA bundle adds its
// authorities to the system's trust rather than replacing it. Create, use and destroy on the main thread.
// The destructor stops the network thread: a transfer still awaited then is dropped and its awaiter never
// resumes, so the owner lets its requests end (or cancels and awaits them) before destroying the client.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/async/MainLoop.h"
#include "platform/async/Task.h"
#include "platform/net/HttpRequest.h"
#include "platform/net/HttpResponse.h"

namespace hp::net {

namespace detail {
class NetworkThread;
}

struct HttpClientOptions {
    // A PEM file of authorities trusted besides the system's (the local content server's); empty for none.
    // A file that cannot be read is logged and left out, so those servers then fail verification.
    std::string ExtraCaBundle;
};

class HttpClient {
public:
    explicit HttpClient(async::MainLoop& loop, const HttpClientOptions& options = {});
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Never throws for network failures: they are results (RequestResult, CurlCode, Error).
    async::Task<HttpResponse> Get(HttpRequest request);
    // The same with `body` sent as a POST (its Content-Type among the request's headers); a redirect of a
    // POST is followed as libcurl does (a GET after 301 to 303).
    async::Task<HttpResponse> Post(HttpRequest request, std::string body);

private:
    async::Task<HttpResponse> Send(HttpRequest request, std::optional<std::string> postBody);

    async::MainLoop& _loop;
    std::shared_ptr<detail::NetworkThread> _thread;
};

}  // namespace hp::net

#include "content-publish/PushSender.h"

#include <curl/curl.h>

#include <memory>

#include <nlohmann/json.hpp>

namespace hp::contentpublish {

namespace {

size_t Collect(char* data, size_t size, size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

std::string DeepLinkMessage(const std::string& action, const std::string& detail) {
    return nlohmann::ordered_json{{"action", action}, {"detail", detail}}.dump(
        -1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PushSent SendPush(const PushOrder& order) {
    std::string server = order.server;
    while (!server.empty() && server.back() == '/') server.pop_back();
    const std::string url = server + (order.token ? "/" + *order.token : "/v1/push/all");
    const std::string body = DeepLinkMessage(order.action, order.detail);
    const std::string authorization = "Authorization: Bearer " + order.key;
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), curl_easy_cleanup);
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(
        curl_slist_append(nullptr, authorization.c_str()), curl_slist_free_all);
    if (!curl || !headers) return {"cannot make a request", ""};
    PushSent sent;
    const std::string caBundle = order.caBundle.string();
    CURL* easy = curl.get();
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.c_str());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, 10L);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT, 30L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Collect);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sent.answer);
    if (!caBundle.empty()) {
        // Beside the system's authorities, not instead of them.
        curl_easy_setopt(easy, CURLOPT_CAINFO, caBundle.c_str());
        curl_easy_setopt(easy, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    if (CURLcode code = curl_easy_perform(easy); code != CURLE_OK) {
        sent.error = std::string(url) + ": " + curl_easy_strerror(code);
        return sent;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != 200) sent.error = url + " answered " + std::to_string(status) + ": " + sent.answer;
    return sent;
}

}  // namespace hp::contentpublish

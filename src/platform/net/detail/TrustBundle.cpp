#include "platform/net/detail/TrustBundle.h"

#include <curl/curl.h>

#include "platform/fs/AtomicFile.h"
#include "platform/log/Log.h"

namespace hp::net::detail {

namespace {
std::string ReadPem(const std::string& path, const char* what) {
    if (path.empty()) return {};
    auto read = fs::ReadWholeFile(path);
    if (!read || !*read) {
        log::Error("HTTP client: cannot read the {} CA bundle {}: {}", what, path, read ? "missing" : read.ErrorText());
        return {};
    }
    const fs::Bytes& bytes = **read;
    std::string text(bytes.begin(), bytes.end());
    if (!text.empty() && text.back() != '\n') text.push_back('\n');
    return text;
}
}  // namespace

std::string SystemCaBundlePath() {
    CURL* easy = curl_easy_init();
    if (easy == nullptr) return {};
    char* path = nullptr;
    std::string result;
    if (curl_easy_getinfo(easy, CURLINFO_CAINFO, &path) == CURLE_OK && path != nullptr) result = path;
    curl_easy_cleanup(easy);
    return result;
}

std::string ComposeTrustBundle(const std::string& systemBundle, const std::string& extraBundle) {
    if (extraBundle.empty()) return {};
    std::string extra = ReadPem(extraBundle, "extra");
    if (extra.empty()) return {};
    // libcurl also reads its CA directory when given a bundle in memory, so a system without a bundle file
    // still keeps its trust; the file, when there is one, goes first.
    return ReadPem(systemBundle, "system") + extra;
}

}  // namespace hp::net::detail

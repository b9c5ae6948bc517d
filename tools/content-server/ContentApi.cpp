#include "content-server/ContentApi.h"

#include <algorithm>

#include "content-server/QueryNumbers.h"
#include "content/ApiNames.h"
#include "content/ApiSignature.h"

namespace hp::contentserver {

namespace {

namespace names = transfer::ApiNames;

// Enough for every way one machine is reached (loopback name, address, a LAN name); a stranger sending
// arbitrary Host values then costs a rendering per request instead of memory.
constexpr std::size_t kMaxCachedHosts = 16;

ApiAnswer Plain(int status, std::string text) { return {status, "text/plain; charset=utf-8", std::move(text) + "\n"}; }
ApiAnswer Json(std::string body) { return {200, kJsonType, std::move(body)}; }

const std::string* Param(const transfer::QueryParams& params, std::string_view name) {
    auto it = params.find(std::string(name));
    return it == params.end() ? nullptr : &it->second;
}

template <typename Parse>
auto Number(const transfer::QueryParams& params, std::string_view name, Parse parse, std::string& error)
    -> decltype(parse(std::string_view{})) {
    const std::string* text = Param(params, name);
    if (!text) {
        if (error.empty()) error = "missing " + std::string(name);
        return std::nullopt;
    }
    auto value = parse(*text);
    if (!value && error.empty()) error = std::string(name) + " is not a plain decimal number: " + *text;
    return value;
}

}  // namespace

ApiPaths ApiPaths::From(const app::BuildSettings& settings) {
    return {settings.PublicPath + settings.PathLaunch, settings.PublicPath + settings.PathLibrary,
            settings.PublicPath + settings.PathDaily, settings.PublicPath + settings.PathLevel};
}

bool IsPlainHost(std::string_view host) {
    return !host.empty() && host.size() <= 255 && std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
               c == '_' || c == ':' || c == '[' || c == ']';
    });
}

ContentApi::ContentApi(const ContentCatalog& catalog, const app::BuildSettings& settings, std::string scheme,
                       std::string fallbackHost)
    : _catalog(catalog),
      _publicSign(settings.PublicSign),
      _paths(ApiPaths::From(settings)),
      _scheme(std::move(scheme)),
      _fallbackHost(std::move(fallbackHost)) {}

std::shared_ptr<const CatalogAnswers> ContentApi::AnswersFor(const std::string& host) {
    std::lock_guard lock(_mutex);
    auto it = _answersByHost.find(host);
    if (it != _answersByHost.end()) return it->second;
    auto answers = std::make_shared<const CatalogAnswers>(_catalog, _scheme + "://" + host);
    if (_answersByHost.size() < kMaxCachedHosts) _answersByHost.emplace(host, answers);
    return answers;
}

std::optional<ApiAnswer> ContentApi::Answer(const ApiRequest& request) {
    const bool launch = request.Path == _paths.Launch, library = request.Path == _paths.Library,
               daily = request.Path == _paths.Daily, level = request.Path == _paths.Level;
    if (!launch && !library && !daily && !level) return std::nullopt;

    auto params = transfer::VerifySignedQuery(request.Query, _publicSign);
    if (!params) return Plain(403, "wrong or missing signature");

    std::string host = request.Host.empty() ? _fallbackHost : std::string(request.Host);
    if (!IsPlainHost(host)) return Plain(400, "bad Host header");
    auto answers = AnswersFor(host);

    std::string error;
    if (launch) return Json(answers->Launch());
    if (level) {
        const std::string* uuid = Param(*params, names::PaintStamp);
        if (!uuid || uuid->empty()) return Plain(400, "missing " + std::string(names::PaintStamp));
        auto detail = answers->LevelDetail(*uuid);
        if (!detail) return Plain(404, "no level " + *uuid);
        return Json(std::move(*detail));
    }
    auto maxCount = Number(*params, names::MaxCount, ParseCount, error);
    auto startFrom = Number(*params, names::StartFrom, ParseCount, error);
    if (library) {
        auto category = Number(*params, names::CategoryId, ParseInteger, error);
        if (!error.empty()) return Plain(400, error);
        return Json(answers->CategoryPage(*category, *maxCount, *startFrom));
    }
    auto timeRecord = Number(*params, names::TimeRecord, ParseInteger, error);
    if (!error.empty()) return Plain(400, error);
    return Json(answers->DailyPage(*timeRecord, *maxCount, *startFrom));
}

}  // namespace hp::contentserver

/*
 * Turns a parameter map into a signed query and takes a received one apart again. The digest is
 * computed over the joined text itself, so checking hashes the received bytes before it parses
 * them. Parsing then refuses pairs that JoinParams would not have written.
 */
#include "content/ApiSignature.h"

#include "app/AppUtil.h"

namespace hp::transfer {

namespace {

// The leading "&" belongs to the marker, so an empty map builds "?&sign=" plus the digest;
// checking that finds the marker at 0, skips the loop and answers an empty map.
constexpr std::string_view kSignPair = "&sign=";

}  // namespace

std::string JoinParams(const QueryParams& params) {
    std::string joined;
    for (const auto& [name, value] : params) {
        // Each pair adds at least "=", so the text is empty only before the first pair.
        if (!joined.empty()) joined += '&';
        joined += name;
        joined += '=';
        joined += value;
    }
    return joined;
}

std::string SignJoinedParams(std::string_view publicSign, std::string_view joined) {
    std::string signedText;
    signedText.reserve(publicSign.size() + joined.size());
    signedText += publicSign;
    signedText += joined;
    return app::AppUtil::GetMD5(signedText);
}

std::string BuildSignedQuery(const QueryParams& params, std::string_view publicSign) {
    std::string joined = JoinParams(params);
    return "?" + joined + std::string(kSignPair) + SignJoinedParams(publicSign, joined);
}

std::optional<QueryParams> VerifySignedQuery(std::string_view query, std::string_view publicSign) {
    // Searching from the end keeps an earlier "&sign=" inside the digested text, where the name
    // check below refuses it.
    auto signAt = query.rfind(kSignPair);
    if (signAt == std::string_view::npos) return std::nullopt;
    std::string_view joined = query.substr(0, signAt);
    std::string_view digest = query.substr(signAt + kSignPair.size());
    if (digest != SignJoinedParams(publicSign, joined)) return std::nullopt;

    // A digest that matches proves the text came from the key's holder; the pairs must still be the ones
    // the builder makes, or a client that orders or repeats them differently would pass unnoticed.
    QueryParams params;
    std::string_view rest = joined;
    std::string_view previous;
    while (!rest.empty()) {
        auto end = rest.find('&');
        std::string_view pair = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
        // "a=1&" would otherwise end the loop like "a=1".
        if (end != std::string_view::npos && rest.empty()) return std::nullopt;
        // The first "=" splits the pair: "a=b=c" gives the value "b=c", and "a=" an empty one.
        auto equals = pair.find('=');
        if (equals == std::string_view::npos || equals == 0) return std::nullopt;
        std::string_view name = pair.substr(0, equals);
        // Strictly ascending names rule out repeats too: in "a=1&a=2" the second "a" is not
        // greater than the first.
        if (!params.empty() && name <= previous) return std::nullopt;
        if (name == "sign") return std::nullopt;
        previous = name;
        params.emplace(name, pair.substr(equals + 1));
    }
    return params;
}

}  // namespace hp::transfer

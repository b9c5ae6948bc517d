// ApiSignature: how an API request's query text is signed, and how a received one is checked. The text is
// the parameter pairs ordered by name and joined as name=value&..., with names and values exactly as given
// (no URL encoding), and the digest is the MD5 of the signing key followed by that text. The game builds its
// requests with these functions and the content server checks them with the same ones, so the two can never
// disagree. Pure functions; any thread.
//
//   std::string query = BuildSignedQuery({{"appInfoIdentifier", "32"}, {"paint_stamp", uuid}}, key);
//   // "?appInfoIdentifier=32&paint_stamp=<uuid>&sign=<32 hex digits>"
//   std::optional<QueryParams> params = VerifySignedQuery(query.substr(1), key);  // the two pairs
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace hp::transfer {

// Parameter name → value; std::map keeps the names in the ascending byte order the signature uses.
using QueryParams = std::map<std::string, std::string>;

// The pairs in name order, joined as name=value&...; no final "&".
std::string JoinParams(const QueryParams& params);

// The MD5 of `publicSign` followed by `joined`, as 32 lower-case hexadecimal digits.
std::string SignJoinedParams(std::string_view publicSign, std::string_view joined);

// "?" + the joined text + "&sign=" + its digest.
std::string BuildSignedQuery(const QueryParams& params, std::string_view publicSign);

// Checks a received query text (after the "?", not URL-decoded) and answers its parameters without "sign".
// The text must be exactly what BuildSignedQuery makes: pairs in ascending name order, each name once, then
// "sign" last with the digest of the text before it. Anything else answers nullopt.
std::optional<QueryParams> VerifySignedQuery(std::string_view query, std::string_view publicSign);

}  // namespace hp::transfer

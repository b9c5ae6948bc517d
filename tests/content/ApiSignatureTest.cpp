/*
 * Checks how a request's parameters become a signed query string and how such a string is checked
 * on receipt. The first tests pin exact output: pairs sorted by name, values left unencoded, and a
 * digest appended last. The later ones build query strings by hand with WithSign and pass them to
 * VerifySignedQuery, which must accept nothing but what BuildSignedQuery would have made and must
 * hand back the parsed pairs.
 */
#include "content/ApiSignature.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "content/ApiNames.h"

namespace hp::transfer {
namespace {

// Digests worked out with md5sum over the key followed by the joined text.
TEST(ApiSignatureTest, TheQueryIsTheSortedUnencodedPairsAndTheDigestOfTheKeyFollowedByThem) {
    // The pairs are given in the wrong order on purpose: "appInfoIdentifier" has to come out
    // before "paint_stamp".
    EXPECT_EQ(BuildSignedQuery({{"paint_stamp", "u1"}, {"appInfoIdentifier", "32"}}, "s3Gn8wKe5Tq1Zb7Y"),
              "?appInfoIdentifier=32&paint_stamp=u1&sign=6f1ed1b52ed103be02d6cee675a2f288");

    QueryParams page{{"zoneOfTime", "Etc/GMT"},   {"timeRecord", "1772353500"}, {"startFrom", "96"},
                     {"response_payload", "one"}, {"maxCount", "48"},           {"element_type", "one"},
                     {"categoryId", "7"}};
    // The slash in "Etc/GMT" has to stay a slash, both in the text sent and in the text the digest
    // covers.
    EXPECT_EQ(BuildSignedQuery(page, "KEY"),
              "?categoryId=7&element_type=one&maxCount=48&response_payload=one&startFrom=96&timeRecord=1772353500"
              "&zoneOfTime=Etc/GMT&sign=1a8ccb6508577259ae5178bd6fd5cf8a");
    // With no pairs the joined text is empty, so the digest covers the key alone, and "&sign="
    // still follows the question mark.
    EXPECT_EQ(BuildSignedQuery({}, "KEY"), "?&sign=3b5949e0c26b87767a4752a276de9570");
}

TEST(ApiSignatureTest, TheLaunchParametersComeOutInTheServersOrder) {
    QueryParams launch;
    // The value is "x" throughout because only the order of the names matters here.
    for (const auto& entry : ApiNames::ParmaLaunch) launch.emplace(entry.Wire, std::string_view("x"));
    launch.emplace(ApiNames::ElementType, ApiNames::ParmaTypeGo);
    launch.emplace(ApiNames::ResponsePayload, ApiNames::ParmaTypeBack);
    EXPECT_EQ(JoinParams(launch),
              "appInfoIdentifier=x&element_type=one&lang=x&response_payload=one&softwareVersion=x&timeRecord=x"
              "&zoneOfTime=x");
}

TEST(ApiSignatureTest, OnlyATimestampChangeChangesTheSignature) {
    QueryParams params{{"timeRecord", "1000"}, {"zoneOfTime", "Etc/GMT"}};
    std::string first = BuildSignedQuery(params, "KEY");
    EXPECT_EQ(BuildSignedQuery(params, "KEY"), first);
    params["timeRecord"] = "1001";
    EXPECT_NE(BuildSignedQuery(params, "KEY"), first);
}

// `sent` followed by "&sign=" and the digest of `signedText` under `key`.
std::string WithSign(std::string sent, const std::string& signedText, const std::string& key = "KEY") {
    sent += "&sign=";
    sent += SignJoinedParams(key, signedText);
    return sent;
}

TEST(ApiSignatureTest, AReceivedQueryPassesOnlyWhenItIsExactlyWhatTheBuilderMakes) {
    // The builder puts a question mark in front, while the verifier takes the query without it, so
    // the first character is dropped.
    const std::string good = BuildSignedQuery({{"maxCount", "48"}, {"categoryId", "7"}}, "KEY").substr(1);
    const std::string joined = "categoryId=7&maxCount=48";
    std::string capitals = WithSign(joined, joined);
    // Starts five characters after the start of "sign=", at the first digit of the digest, so only
    // the digest changes case and the pairs stay valid.
    for (std::size_t i = capitals.find("sign=") + 5; i < capitals.size(); ++i)
        capitals[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(capitals[i])));
    struct Case {
        const char* name;
        std::string query;
        bool passes;
    };
    // The malformed entries from "pairs out of order" to "an empty pair" carry a correct digest of
    // their own text. Their digest therefore matches, and they can be turned down only for their
    // form.
    const std::vector<Case> cases = {
        {"as built", good, true},
        {"a value changed", WithSign("categoryId=8&maxCount=48", joined), false},
        {"signed with another key", WithSign(joined, joined, "OTHER"), false},
        {"digest in capitals", capitals, false},
        {"no sign", joined, false},
        {"empty", "", false},
        {"pairs out of order", WithSign("maxCount=48&categoryId=7", "maxCount=48&categoryId=7"), false},
        {"a name twice", WithSign("a=1&a=2", "a=1&a=2"), false},
        {"a pair without =", WithSign("a&b=1", "a&b=1"), false},
        {"an empty pair", WithSign("a=1&&b=1", "a=1&&b=1"), false},
        {"sign not last", WithSign(joined, joined) + "&z=1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(VerifySignedQuery(c.query, "KEY").has_value(), c.passes) << c.query;
    }
    EXPECT_EQ(VerifySignedQuery(good, "KEY"), (QueryParams{{"categoryId", "7"}, {"maxCount", "48"}}));
}

TEST(ApiSignatureTest, ValuesAreCheckedAsSentWithoutDecoding) {
    std::string query = BuildSignedQuery({{"zoneOfTime", "Etc/GMT"}}, "KEY").substr(1);
    EXPECT_EQ(VerifySignedQuery(query, "KEY"), (QueryParams{{"zoneOfTime", "Etc/GMT"}}));
    // The digest here belongs to the decoded text. A verifier that decoded "%2F" to a slash before
    // hashing would accept this query.
    EXPECT_FALSE(VerifySignedQuery(WithSign("zoneOfTime=Etc%2FGMT", "zoneOfTime=Etc/GMT"), "KEY").has_value());
}

}  // namespace
}  // namespace hp::transfer

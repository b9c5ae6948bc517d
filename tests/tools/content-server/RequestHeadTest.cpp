/*
 * Feeds raw bytes to the request head parser and checks the status, the number of bytes consumed
 * and the fields it reads. A caller appends what arrives and parses again while the status is
 * Incomplete, passing how far it had searched before. The cases cover whole, partial, malformed
 * and oversized heads, then byte-by-byte arrival, and last the choice between keeping and closing
 * a connection.
 */
#include "content-server/RequestHead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace hp::contentserver {
namespace {

using Status = RequestHeadStatus;

TEST(RequestHeadTest, HeadsAreReadWhenWholeAndRefusedPastTheirLimits) {
    // Each of these passes one limit. The target alone fills kMaxRequestLine; bigHead never
    // reaches a blank line, yet must be refused instead of awaiting more; the loop's <= adds one
    // field too many.
    std::string longTarget = "GET /";
    longTarget.append(kMaxRequestLine, 'a').append(" HTTP/1.1\r\n");
    std::string bigHead = "GET / HTTP/1.1\r\n";
    bigHead.append(kMaxRequestHead, 'x');
    std::string manyFields = "GET / HTTP/1.1\r\n";
    for (std::size_t i = 0; i <= kMaxHeaderFields; ++i)
        manyFields.append("F").append(std::to_string(i)).append(": v\r\n");
    manyFields.append("\r\n");
    struct Case {
        std::string bytes;
        Status status;
        std::size_t consumed;
    };
    // Consumed counts the blank line: 17 bytes of request line, 9 of Host and 2 more make 28. With
    // bare LFs it is 2 + 15 + 2 = 19. Every status but Complete consumes nothing.
    const std::vector<Case> cases = {
        {"GET /a HTTP/1.1\r\nHost: x\r\n\r\n", Status::Complete, 28},
        {"GET /a HTTP/1.1\r\nHost: x\r\n\r\nGET /b", Status::Complete, 28},  // the next request stays
        {"\r\nGET /a HTTP/1.1\n\n", Status::Complete, 19},                   // a blank line first; bare LFs
        {"GET /a HTTP/1.1\r\nHost: x\r\n", Status::Incomplete, 0},
        {"GET /a HTT", Status::Incomplete, 0},
        {"GET /a HTTP/2.0\r\n\r\n", Status::Malformed, 0},
        {"GET /a\r\n\r\n", Status::Malformed, 0},
        {"GET  /a HTTP/1.1\r\n\r\n", Status::Malformed, 0},
        {"G(T /a HTTP/1.1\r\n\r\n", Status::Malformed, 0},
        {"GET /a HTTP/1.1\r\nno colon\r\n\r\n", Status::Malformed, 0},
        {"GET /a HTTP/1.1\r\n folded: x\r\n\r\n", Status::Malformed, 0},
        {longTarget, Status::RequestLineTooLong, 0},
        {bigHead, Status::HeadTooLarge, 0},
        {manyFields, Status::HeadTooLarge, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes.substr(0, 60));
        auto parsed = ParseRequestHead(c.bytes);
        EXPECT_EQ(parsed.status, c.status);
        EXPECT_EQ(parsed.consumed, c.consumed);
    }
    EXPECT_EQ(StatusFor(Status::Malformed), 400);
    EXPECT_EQ(StatusFor(Status::RequestLineTooLong), 414);
    EXPECT_EQ(StatusFor(Status::HeadTooLarge), 431);
}

TEST(RequestHeadTest, AHeadArrivingAByteAtATimeIsFoundWhereverTheSearchResumed) {
    const std::string request =
        "GET /files/a%2Fb.zip?x=%20 HTTP/1.0\r\nRANGE:  bytes=0-1 \r\nConnection: keep-alive\r\n\r\n";
    std::string received;
    std::size_t searched = 0;
    ParsedRequestHead parsed;
    for (char c : request) {
        received.push_back(c);
        // On the last byte, `searched` already lies past three of the four bytes that end the
        // head, so the parser has to look back a little to find the end.
        parsed = ParseRequestHead(received, searched);
        // An error ends the loop as well, so the assertion below reports the first status that was
        // not Incomplete.
        if (parsed.status != Status::Incomplete) break;
        searched = received.size();
    }
    ASSERT_EQ(parsed.status, Status::Complete);
    EXPECT_EQ(parsed.consumed, request.size());
    EXPECT_EQ(parsed.head.method, "GET");
    EXPECT_EQ(parsed.head.target, "/files/a%2Fb.zip?x=%20");
    // The path is decoded, so %2F becomes a slash, while target keeps the bytes as sent.
    EXPECT_EQ(parsed.head.path, "/files/a/b.zip");
    EXPECT_EQ(parsed.head.query, "x=%20") << "the query stays as sent: its signature covers the raw text";
    // The name matches whatever its case, and the spaces around the value are gone.
    EXPECT_EQ(parsed.head.Field("range"), "bytes=0-1");
    EXPECT_TRUE(parsed.head.KeepAlive());
}

TEST(RequestHeadTest, ConnectionsStayOpenAsEachHttpVersionSays) {
    struct Case {
        const char* head;
        bool keepAlive;
    };
    // 1.1 stays open unless told to close, 1.0 closes unless told to stay; the Connection value is
    // compared without regard to case.
    const std::vector<Case> cases = {
        {"GET / HTTP/1.1\r\n\r\n", true},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", false},
        {"GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", false},
        {"GET / HTTP/1.0\r\n\r\n", false},
        {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        auto parsed = ParseRequestHead(c.head);
        ASSERT_EQ(parsed.status, Status::Complete);
        EXPECT_EQ(parsed.head.KeepAlive(), c.keepAlive);
    }
}

}  // namespace
}  // namespace hp::contentserver

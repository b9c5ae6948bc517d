// Offline content names its files relative to the server; the seeded answers carry the address of the server
// the game uses, and only the file addresses of the records change.
#include "content/ServerAddresses.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "content/ApiPayloads.h"

namespace hp::transfer {
namespace {

constexpr const char* kHost = "https://127.0.0.1:51234";

fs::Bytes Bytes(std::string_view text) { return fs::Bytes(text.begin(), text.end()); }

TEST(ServerAddressesTest, OnlyAnAddressRelativeToTheServerGetsTheServerInFront) {
    struct Case {
        const char* address;
        std::string resolved;
    };
    const std::vector<Case> cases = {
        {"/files/levels/a.zip", std::string(kHost) + "/files/levels/a.zip"},
        {"https://cdn.example/files/a.zip", "https://cdn.example/files/a.zip"},  // already whole
        {"//cdn.example/a.zip", "//cdn.example/a.zip"},                          // another host, not this server
        {"files/a.zip", "files/a.zip"},                                          // relative to nothing known
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveServerAddress(c.address, kHost), c.resolved) << c.address;
}

TEST(ServerAddressesTest, TheRelativeAddressOfAFileOnTheServer) {
    EXPECT_EQ(ServerRelativeAddress(std::string(kHost) + "/files/a.webp", kHost), "/files/a.webp");
    EXPECT_EQ(ServerRelativeAddress("https://127.0.0.1:512345/files/a.webp", kHost), std::nullopt)
        << "another port that starts with the same digits";
    EXPECT_EQ(ServerRelativeAddress("https://cdn.example/files/a.webp", kHost), std::nullopt);
    EXPECT_EQ(ServerRelativeAddress(kHost, kHost), std::nullopt);
}

TEST(ServerAddressesTest, APackagedAnswerGetsTheServerInFrontOfItsFileAddressesOnly) {
    const std::string page = R"([{"paint_stamp":"/a","compressed_art_v2":"/files/levels/a.zip",)"
                             R"("image512_link":"/files/levels/a_thumb.webp","cell_titles":"/Animals"},)"
                             R"({"paint_stamp":"b","compressed_art_v2":"https://cdn.example/b.zip"}])";
    const auto resolved = nlohmann::json::parse(AsText(ResolvePackagedAnswer(Bytes(page), kHost)));
    EXPECT_EQ(resolved[0]["compressed_art_v2"], std::string(kHost) + "/files/levels/a.zip");
    EXPECT_EQ(resolved[0]["image512_link"], std::string(kHost) + "/files/levels/a_thumb.webp");
    EXPECT_EQ(resolved[0]["paint_stamp"], "/a") << "not a file address";
    EXPECT_EQ(resolved[0]["cell_titles"], "/Animals");
    EXPECT_EQ(resolved[1]["compressed_art_v2"], "https://cdn.example/b.zip");

    const std::string launch = R"({"kite_flying":[{"desert_mirage":"/files/banner.webp"}],"pigeon_hole":[]})";
    EXPECT_EQ(AsText(ResolvePackagedAnswer(Bytes(launch), kHost)),
              R"({"kite_flying":[{"desert_mirage":")" + std::string(kHost) + R"(/files/banner.webp"}],"pigeon_hole":[]})")
        << "members keep their order";
}

TEST(ServerAddressesTest, AnAnswerWithNothingToResolveIsKeptByteForByte) {
    for (const std::string text : {R"([ {"compressed_art_v2" : "https://h/a.zip"} ])", "[not json", ""})
        EXPECT_EQ(AsText(ResolvePackagedAnswer(Bytes(text), kHost)), text);
}

}  // namespace
}  // namespace hp::transfer

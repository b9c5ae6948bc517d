#include <curl/curl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/HttpClient.h"
#include "platform/net/detail/TrustBundle.h"
#include "platform/net/support/AwaitTask.h"
#include "platform/net/support/TlsPeers.h"
#include "support/LogCapture.h"
#include "support/LoopDriver.h"
#include "support/TempDir.h"

namespace hp::net {
namespace {

using namespace std::chrono_literals;

enum class Peer { OpenSsl, Nginx };

std::string PeerName(const ::testing::TestParamInfo<Peer>& info) {
    return info.param == Peer::OpenSsl ? "OpenSslServer" : "Nginx";
}

class TlsTest : public ::testing::TestWithParam<Peer> {
protected:
    void SetUp() override {
        if (!test::FindProgram("openssl")) GTEST_SKIP() << "openssl is not installed (scripts/install-deps)";
        if (GetParam() == Peer::Nginx && !test::FindProgram("nginx"))
            GTEST_SKIP() << "nginx is not installed (scripts/install-deps)";
        pki = std::make_unique<test::TestPki>(dir.Path() / "pki");
        std::filesystem::create_directories(dir.Path() / "www");
        test::WriteText(dir.Path() / "www" / "hello.txt", "hello over TLS");
    }

    // Serves the www folder with the named certificate and fetches hello.txt with or without the test
    // authority added to the client's trust.
    HttpResponse Fetch(const std::string& certificate, bool trustTestAuthority) {
        HttpClientOptions options;
        if (trustTestAuthority) options.ExtraCaBundle = pki->Authority();
        HttpClient client(driver.loop, options);
        auto cert = pki->Certificate(certificate);
        auto key = pki->Key(certificate);
        if (GetParam() == Peer::OpenSsl) {
            test::OpenSslWebServer server(dir.Path() / "www", cert, key);
            return test::AwaitTask(driver, client.Get({.Url = server.Url("/hello.txt"), .Timeout = 10s}));
        }
        test::NginxServer server(dir.Path() / ("nginx-" + certificate), dir.Path() / "www", cert, key);
        return test::AwaitTask(driver, client.Get({.Url = server.Url("/hello.txt"), .Timeout = 10s}));
    }

    test::TempDir dir;
    test::LoopDriver driver;
    std::unique_ptr<test::TestPki> pki;
};

TEST_P(TlsTest, OnlyACertificateOfATrustedAuthorityForTheHostIsAccepted) {
    struct Case {
        const char* name;
        std::string certificate;
        bool trustTestAuthority;
        RequestResult result;
    };
    const std::vector<Case> cases = {
        {"signed by the added test authority", "server", true, RequestResult::Success},
        {"signed by a test authority the client was not given", "server", false, RequestResult::ConnectionError},
        {"self-signed and not trusted", "self", true, RequestResult::ConnectionError},
        {"trusted authority, other host name", "elsewhere", true, RequestResult::ConnectionError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto response = Fetch(c.certificate, c.trustTestAuthority);
        EXPECT_EQ(response.Result, c.result) << response.Error;
        if (c.result == RequestResult::Success) {
            EXPECT_EQ(response.BodyText(), "hello over TLS");
        } else {
            EXPECT_TRUE(response.CurlCode == CURLE_PEER_FAILED_VERIFICATION || response.CurlCode == CURLE_SSL_CACERT)
                << "curl code " << response.CurlCode << ": " << response.Error;
            EXPECT_TRUE(response.Body.empty()) << "nothing is read from a peer that failed verification";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, TlsTest, ::testing::Values(Peer::OpenSsl, Peer::Nginx), PeerName);

TEST(TrustBundleTest, TheExtraAuthoritiesComeAfterTheSystemsRatherThanInsteadOfThem) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "system.pem", "SYSTEM AUTHORITIES\n");
    test::WriteText(dir.Path() / "extra.pem", "EXTRA AUTHORITY");
    EXPECT_EQ(detail::ComposeTrustBundle(dir / "system.pem", dir / "extra.pem"),
              "SYSTEM AUTHORITIES\nEXTRA AUTHORITY\n");
    EXPECT_EQ(detail::ComposeTrustBundle(dir / "system.pem", ""), "") << "no extra bundle keeps libcurl's default";
}

TEST(TrustBundleTest, AnExtraBundleThatCannotBeReadIsLoggedAndLeftOut) {
    test::TempDir dir;
    test::WriteText(dir.Path() / "system.pem", "SYSTEM AUTHORITIES\n");
    test::LogCapture log;
    EXPECT_EQ(detail::ComposeTrustBundle(dir / "system.pem", dir / "missing.pem"), "");
    EXPECT_TRUE(log.Contains("cannot read the extra CA bundle")) << log.Joined();
}

}  // namespace
}  // namespace hp::net

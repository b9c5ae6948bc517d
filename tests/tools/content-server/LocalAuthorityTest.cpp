#include "content-publish/LocalAuthority.h"

#include <gtest/gtest.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <string>

#include "support/TempDir.h"

namespace hp::contentpublish {
namespace {

X509* ReadCertificate(const std::filesystem::path& path) {
    FILE* file = std::fopen(path.c_str(), "r");
    if (!file) return nullptr;
    X509* certificate = PEM_read_X509(file, nullptr, nullptr, nullptr);
    std::fclose(file);
    return certificate;
}

TEST(LocalAuthorityTest, TheAuthorityKeepsNoKeyAndMaySignOnlyLoopbackNames) {
    test::TempDir dir;
    ASSERT_EQ(MakeLocalAuthority(dir.Path() / "tls"), "");

    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path() / "tls"))
        files.insert(entry.path().filename().string());
    EXPECT_EQ(files, (std::set<std::string>{"ca.pem", "server.key", "server.pem"}));
    auto keyMode = std::filesystem::status(dir.Path() / "tls" / "server.key").permissions();
    EXPECT_EQ(keyMode & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    X509* authority = ReadCertificate(dir.Path() / "tls" / "ca.pem");
    X509* server = ReadCertificate(dir.Path() / "tls" / "server.pem");
    ASSERT_NE(authority, nullptr);
    ASSERT_NE(server, nullptr);
    int critical = 0;
    auto* constraints =
        static_cast<NAME_CONSTRAINTS*>(X509_get_ext_d2i(authority, NID_name_constraints, &critical, nullptr));
    ASSERT_NE(constraints, nullptr);
    EXPECT_EQ(critical, 1);
    EXPECT_EQ(sk_GENERAL_SUBTREE_num(constraints->permittedSubtrees), 3);
    NAME_CONSTRAINTS_free(constraints);

    EXPECT_EQ(X509_check_issued(authority, server), X509_V_OK);
    EXPECT_EQ(X509_check_ip_asc(server, "127.0.0.1", 0), 1);
    EXPECT_EQ(X509_check_ip_asc(server, "::1", 0), 1);
    EXPECT_EQ(X509_check_host(server, "localhost", 0, 0, nullptr), 1);
    EXPECT_EQ(X509_check_host(server, "example.org", 0, 0, nullptr), 0);
    X509_free(server);
    X509_free(authority);
}

}  // namespace
}  // namespace hp::contentpublish

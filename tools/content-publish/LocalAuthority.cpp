#include "content-publish/LocalAuthority.h"

#include <fcntl.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

namespace hp::contentpublish {

namespace {

template <auto Free>
struct Deleter {
    template <typename T>
    void operator()(T* pointer) const {
        Free(pointer);
    }
};
using Key = std::unique_ptr<EVP_PKEY, Deleter<EVP_PKEY_free>>;
using Certificate = std::unique_ptr<X509, Deleter<X509_free>>;
using Bio = std::unique_ptr<BIO, Deleter<BIO_free_all>>;

constexpr const char* kLoopbackNames = "IP:127.0.0.1,IP:::1,DNS:localhost";
constexpr const char* kLoopbackConstraints =
    "critical,permitted;IP:127.0.0.1/255.255.255.255,"
    "permitted;IP:::1/ffff:ffff:ffff:ffff:ffff:ffff:ffff:ffff,permitted;DNS:localhost";

Key NewKey() { return Key(EVP_EC_gen("P-256")); }

bool AddExtension(X509* certificate, X509* issuer, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension) return false;
    bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `subjectKey`, named `commonName`, signed by `issuerKey` (itself when no issuer is given).
Certificate NewCertificate(EVP_PKEY* subjectKey, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                           int validDays, const std::vector<std::pair<int, const char*>>& extensions) {
    Certificate certificate(X509_new());
    if (!certificate) return nullptr;
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return nullptr;
    serial[0] &= 0x7f;  // a positive serial number
    BIGNUM* number = BN_bin2bn(serial, sizeof serial, nullptr);
    bool ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate.get()));
    BN_free(number);
    ok = ok && X509_set_version(certificate.get(), 2) == 1;
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(certificate.get()), -3600);
    ok = ok && X509_gmtime_adj(X509_getm_notAfter(certificate.get()), static_cast<long>(validDays) * 86400);
    ok = ok && X509_set_pubkey(certificate.get(), subjectKey) == 1;
    X509_NAME* name = X509_get_subject_name(certificate.get());
    ok = ok && X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(commonName),
                                          -1, -1, 0) == 1;
    X509* signer = issuer ? issuer : certificate.get();
    ok = ok && X509_set_issuer_name(certificate.get(), X509_get_subject_name(signer)) == 1;
    for (const auto& [nid, value] : extensions) ok = ok && AddExtension(certificate.get(), signer, nid, value);
    ok = ok && X509_sign(certificate.get(), issuerKey, EVP_sha256()) > 0;
    return ok ? std::move(certificate) : nullptr;
}

// Writes beside the target and renames, so a failure never leaves half a file; a key is never readable by
// others, not even while it is being written.
std::string WritePem(const std::filesystem::path& path, X509* certificate, EVP_PKEY* key) {
    std::filesystem::path partial = path;
    partial += ".partial";
    const mode_t mode = key ? 0600 : 0644;
    int fd = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, mode);
    if (fd < 0 || ::fchmod(fd, mode) != 0) {
        if (fd >= 0) ::close(fd);
        return "cannot write " + partial.string();
    }
    Bio file(BIO_new_fd(fd, BIO_CLOSE));
    if (!file) {
        ::close(fd);
        return "cannot write " + partial.string();
    }
    bool ok = certificate ? PEM_write_bio_X509(file.get(), certificate) == 1
                          : PEM_write_bio_PrivateKey(file.get(), key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    ok = ok && BIO_flush(file.get()) == 1;
    file.reset();
    std::error_code error;
    if (ok) std::filesystem::rename(partial, path, error);
    if (!ok || error) return "cannot write " + path.string();
    return "";
}

}  // namespace

std::string MakeLocalAuthority(const std::filesystem::path& directory, int validDays) {
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) return "cannot create " + directory.string() + ": " + error.message();

    Key authorityKey = NewKey(), serverKey = NewKey();
    if (!authorityKey || !serverKey) return "cannot make a key";
    Certificate authority =
        NewCertificate(authorityKey.get(), "Hueprint local content authority", nullptr, authorityKey.get(), validDays,
                       {{NID_basic_constraints, "critical,CA:TRUE,pathlen:0"},
                        {NID_key_usage, "critical,keyCertSign,cRLSign"},
                        {NID_name_constraints, kLoopbackConstraints},
                        {NID_subject_key_identifier, "hash"}});
    if (!authority) return "cannot make the authority's certificate";
    Certificate server = NewCertificate(serverKey.get(), "localhost", authority.get(), authorityKey.get(), validDays,
                                        {{NID_basic_constraints, "critical,CA:FALSE"},
                                         {NID_key_usage, "critical,digitalSignature"},
                                         {NID_ext_key_usage, "serverAuth"},
                                         {NID_subject_alt_name, kLoopbackNames},
                                         {NID_authority_key_identifier, "keyid:always"}});
    if (!server) return "cannot make the server's certificate";
    // authorityKey goes out of scope unwritten: nothing else can ever be signed with it.

    for (auto written : {WritePem(directory / "server.key", nullptr, serverKey.get()),
                         WritePem(directory / "server.pem", server.get(), nullptr),
                         WritePem(directory / "ca.pem", authority.get(), nullptr)}) {
        if (!written.empty()) return written;
    }
    return "";
}

}  // namespace hp::contentpublish

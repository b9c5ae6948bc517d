// TlsContext: the server side of TLS — an OpenSSL context with the server's certificate chain and key,
// shared by every connection. Made once before serving; read-only afterwards, so any thread may use it.
#pragma once

#include <openssl/ssl.h>

#include <filesystem>
#include <memory>
#include <string>

namespace hp::contentserver {

struct TlsContextDeleter {
    void operator()(SSL_CTX* context) const { SSL_CTX_free(context); }
};
using TlsContext = std::unique_ptr<SSL_CTX, TlsContextDeleter>;

// Null when the certificate or key cannot be used, or they do not belong together.
TlsContext MakeTlsContext(const std::filesystem::path& certificate, const std::filesystem::path& key);

}  // namespace hp::contentserver

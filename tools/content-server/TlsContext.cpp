/*
 * Builds the server's OpenSSL context with TLS 1.2 as the lowest version; the unique_ptr frees it
 * on each early return.
 */
#include "content-server/TlsContext.h"

#include <openssl/err.h>

namespace hp::contentserver {

TlsContext MakeTlsContext(const std::filesystem::path& certificate, const std::filesystem::path& key) {
    TlsContext context(SSL_CTX_new(TLS_server_method()));
    if (!context) return nullptr;
    SSL_CTX_set_options(context.get(), SSL_OP_NO_COMPRESSION | SSL_OP_NO_SESSION_RESUMPTION_ON_RENEGOTIATION);
    SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION);
    // Non-blocking writes resume from wherever the unsent bytes sit, and may send part of a buffer.
    SSL_CTX_set_mode(context.get(),
                     SSL_MODE_ENABLE_PARTIAL_WRITE | SSL_MODE_ACCEPT_MOVING_WRITE_BUFFER | SSL_MODE_RELEASE_BUFFERS);
    // The order matters: the last check compares the key with the certificate, so both must be
    // loaded by then.
    if (SSL_CTX_use_certificate_chain_file(context.get(), certificate.c_str()) != 1 ||
        SSL_CTX_use_PrivateKey_file(context.get(), key.c_str(), SSL_FILETYPE_PEM) != 1 ||
        SSL_CTX_check_private_key(context.get()) != 1) {
        // OpenSSL's error queue belongs to the thread, and leftover entries could mislead a later
        // SSL_get_error.
        ERR_clear_error();
        return nullptr;
    }
    return context;
}

}  // namespace hp::contentserver

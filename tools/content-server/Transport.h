// Transport: the bytes of one accepted connection, over a non-blocking socket, plain or through TLS. Every
// call returns at once: it moves what it can and says whether it must wait for the socket to become readable
// or writable. Owns the socket and the TLS session; one event-loop thread uses it.
#pragma once

#include <openssl/ssl.h>

#include <cstddef>
#include <cstdint>

namespace hp::contentserver {

enum class IoStatus { Done, WantRead, WantWrite, Closed, Failed };

struct IoResult {
    IoStatus status = IoStatus::Done;
    std::size_t bytes = 0;
};

class Transport {
public:
    // `tls` null: plain. With TLS the handshake runs on the first calls.
    Transport(int socket, SSL_CTX* tls);
    ~Transport();
    Transport(const Transport&) = delete;
    Transport& operator=(const Transport&) = delete;

    int Socket() const { return _socket; }
    bool Secure() const { return _ssl != nullptr; }

    // Whether TLS holds bytes it has read from the socket but not yet handed out.
    bool HasPendingBytes() const { return _ssl && SSL_has_pending(_ssl); }
    // Completes the TLS handshake (Done at once for plain connections).
    IoStatus Handshake();
    IoResult Read(char* into, std::size_t size);
    IoResult Write(const char* from, std::size_t size);
    // Sends file bytes straight from the kernel; plain connections only.
    IoResult SendFile(int file, std::uint64_t offset, std::size_t size);
    // Goes on without TLS, for answering a client that spoke plain HTTP before any handshake.
    void DropTls();
    // Ends the sending side (TLS close_notify, then a TCP half-close); reading stays open.
    void ShutdownWrite();

private:
    IoStatus TlsStatus(int returned);

    int _socket;
    SSL* _ssl = nullptr;
};

}  // namespace hp::contentserver

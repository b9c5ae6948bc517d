/*
 * Moves a connection's bytes through OpenSSL when there is a TLS session, and straight through the
 * socket otherwise. SocketResult and TlsStatus translate the two kinds of outcome into the same
 * IoStatus values. The caller waits as the status says and then calls again.
 */
#include "content-server/Transport.h"

#include <openssl/err.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace hp::contentserver {

namespace {

// `wait` is what the caller should wait for if the socket is not ready. An interrupted call is
// reported the same way, so it is simply tried again.
IoResult SocketResult(ssize_t returned, IoStatus wait) {
    if (returned > 0) return {IoStatus::Done, static_cast<std::size_t>(returned)};
    if (returned == 0) return {IoStatus::Closed, 0};
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return {wait, 0};
    return {IoStatus::Failed, 0};
}

}  // namespace

Transport::Transport(int socket, SSL_CTX* tls) : _socket(socket) {
    if (!tls) return;
    _ssl = SSL_new(tls);
    if (_ssl) SSL_set_fd(_ssl, socket);
}

// SSL_set_fd leaves the descriptor with its owner, so freeing the session does not close the
// socket.
Transport::~Transport() {
    if (_ssl) SSL_free(_ssl);
    ::close(_socket);
}

// Call it right after the failed SSL call. A read can yield WantWrite and a write WantRead,
// because TLS may need to exchange records of its own.
IoStatus Transport::TlsStatus(int returned) {
    switch (SSL_get_error(_ssl, returned)) {
        case SSL_ERROR_WANT_READ: return IoStatus::WantRead;
        case SSL_ERROR_WANT_WRITE: return IoStatus::WantWrite;
        case SSL_ERROR_ZERO_RETURN: return IoStatus::Closed;
        default:
            // The error queue is per thread and shared by every connection of the loop; leave nothing behind.
            ERR_clear_error();
            return IoStatus::Failed;
    }
}

IoStatus Transport::Handshake() {
    if (!_ssl) return IoStatus::Done;
    if (SSL_is_init_finished(_ssl)) return IoStatus::Done;
    int returned = SSL_accept(_ssl);
    return returned == 1 ? IoStatus::Done : TlsStatus(returned);
}

IoResult Transport::Read(char* into, std::size_t size) {
    if (!_ssl) return SocketResult(::recv(_socket, into, size, 0), IoStatus::WantRead);
    std::size_t read = 0;
    int returned = SSL_read_ex(_ssl, into, size, &read);
    if (returned == 1) return {IoStatus::Done, read};
    return {TlsStatus(returned), 0};
}

IoResult Transport::Write(const char* from, std::size_t size) {
    if (!_ssl) return SocketResult(::send(_socket, from, size, MSG_NOSIGNAL), IoStatus::WantWrite);
    std::size_t written = 0;
    int returned = SSL_write_ex(_ssl, from, size, &written);
    if (returned == 1) return {IoStatus::Done, written};
    return {TlsStatus(returned), 0};
}

IoResult Transport::SendFile(int file, std::uint64_t offset, std::size_t size) {
    // sendfile advances this copy and leaves the file's own position alone, so the caller must add
    // the returned bytes to its offset before the next call.
    auto position = static_cast<off_t>(offset);
    ssize_t sent = ::sendfile(_socket, file, &position, size);
    if (sent == 0) return {IoStatus::Failed, 0};  // the file is shorter than it was when the answer began
    return SocketResult(sent, IoStatus::WantWrite);
}

// With the session null, later calls take the plain path on the same socket.
void Transport::DropTls() {
    SSL_free(_ssl);
    _ssl = nullptr;
}

void Transport::ShutdownWrite() {
    // SSL_shutdown is an error during an unfinished handshake, so close_notify is sent only after
    // it.
    if (_ssl && SSL_is_init_finished(_ssl)) {
        SSL_shutdown(_ssl);
        ERR_clear_error();
    }
    ::shutdown(_socket, SHUT_WR);
}

}  // namespace hp::contentserver

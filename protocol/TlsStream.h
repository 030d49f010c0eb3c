// One TLS session over memory: the caller moves the bytes between the socket and the stream, so
// the stream never blocks and the socket code stays the same with or without TLS. What the
// socket read goes in through receive(); what is to be written comes out in `wire`.
#pragma once

#include "protocol/TlsContext.h"

#include <cstddef>
#include <string>

typedef struct ssl_st SSL;
typedef struct bio_st BIO;

namespace gridlark::protocol {

class TlsStream {
public:
    // `peerName` (client side): the host name or IP address the certificate must be made out
    // to. Check ok() before use.
    TlsStream(const TlsContext& context, const std::string& peerName = "");
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    bool ok() const { return ssl_ != nullptr; }

    // Client side: the first handshake bytes into `wire`.
    bool start(std::string& wire);
    // Bytes read from the socket. Plain text that arrived is appended to `plain`, bytes to send
    // (handshake, alerts) to `wire`. False on a failed handshake or a broken record (error()).
    bool receive(const char* data, size_t length, std::string& plain, std::string& wire);
    // Plain text to send: its records are appended to `wire` (held until the handshake is done).
    bool send(const char* data, size_t length, std::string& wire);
    // The close notice, for a connection closed on purpose.
    void close(std::string& wire);

    bool established() const { return established_; }
    bool peerClosed() const { return peerClosed_; }  // the peer sent its close notice
    const std::string& error() const { return error_; }

private:
    bool handshake(std::string& wire);
    bool readPlain(std::string& plain);
    bool writePlain(const char* data, size_t length);
    bool fail(int result, const char* what);
    void drain(std::string& wire);

    SSL* ssl_ = nullptr;
    BIO* in_ = nullptr;   // owned by ssl_
    BIO* out_ = nullptr;  // owned by ssl_
    std::string early_;   // plain text sent before the handshake finished
    std::string error_;
    bool established_ = false;
    bool peerClosed_ = false;
    bool broken_ = false;
};

}  // namespace gridlark::protocol

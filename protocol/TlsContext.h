// The OpenSSL settings of one side of the game link: the server's certificate and key, or the
// client's trusted authorities. One context serves many TlsStreams.
#pragma once

#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace gridlark::protocol {

class TlsContext {
public:
    // The server side: a PEM certificate chain and its PEM private key. Nothing, with `error`
    // set, when either cannot be read or they do not match.
    static std::unique_ptr<TlsContext> forServer(const std::string& certFile, const std::string& keyFile,
                                                 std::string& error);
    // The client side: the peer's certificate must chain to an authority of `caFile` (PEM), or of
    // the system's store when it is empty.
    static std::unique_ptr<TlsContext> forClient(const std::string& caFile, std::string& error);

    ~TlsContext();
    TlsContext(const TlsContext&) = delete;
    TlsContext& operator=(const TlsContext&) = delete;

    SSL_CTX* get() const { return ctx_; }
    bool isServer() const { return server_; }

private:
    TlsContext(SSL_CTX* ctx, bool server) : ctx_(ctx), server_(server) {}
    SSL_CTX* ctx_;
    bool server_;
};

// The text of the oldest error OpenSSL queued on this thread (the queue is emptied), or `fallback`.
std::string takeTlsError(const char* fallback);

}  // namespace gridlark::protocol

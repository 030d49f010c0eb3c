#include "protocol/TlsStream.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>

#include <arpa/inet.h>

#include <algorithm>

namespace gridlark::protocol {

namespace {
bool isIpAddress(const std::string& name) {
    unsigned char bytes[16];
    return inet_pton(AF_INET, name.c_str(), bytes) == 1 || inet_pton(AF_INET6, name.c_str(), bytes) == 1;
}

// The certificate must name the peer: an IP address in its addresses, a host name in its names.
bool expectPeer(SSL* ssl, const std::string& name) {
    if (isIpAddress(name)) return X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), name.c_str()) == 1;
    return SSL_set_tlsext_host_name(ssl, name.c_str()) == 1 && SSL_set1_host(ssl, name.c_str()) == 1;
}
}  // namespace

TlsStream::TlsStream(const TlsContext& context, const std::string& peerName) {
    ERR_clear_error();
    SSL* ssl = SSL_new(context.get());
    BIO* in = BIO_new(BIO_s_mem());
    BIO* out = BIO_new(BIO_s_mem());
    if (!ssl || !in || !out || (!context.isServer() && !expectPeer(ssl, peerName))) {
        error_ = "cannot set up TLS: " + takeTlsError("out of memory");
        SSL_free(ssl);
        BIO_free(in);
        BIO_free(out);
        return;
    }
    BIO_set_mem_eof_return(in, -1);  // an empty input means "more to come", not the end
    SSL_set_bio(ssl, in, out);
    if (context.isServer()) SSL_set_accept_state(ssl);
    else SSL_set_connect_state(ssl);
    ssl_ = ssl;
    in_ = in;
    out_ = out;
}

TlsStream::~TlsStream() { SSL_free(ssl_); }

void TlsStream::drain(std::string& wire) {
    char buf[16 * 1024];
    int n;
    while ((n = BIO_read(out_, buf, sizeof buf)) > 0) wire.append(buf, static_cast<size_t>(n));
}

bool TlsStream::fail(int result, const char* what) {
    int code = SSL_get_error(ssl_, result);
    broken_ = true;
    long verified = SSL_get_verify_result(ssl_);
    if (!established_ && verified != X509_V_OK)
        error_ = std::string("the server's certificate was refused: ") + X509_verify_cert_error_string(verified);
    else if (code == SSL_ERROR_SSL)
        error_ = std::string(what) + ": " + takeTlsError("TLS error");
    else
        error_ = std::string(what) + " (TLS error " + std::to_string(code) + ")";
    ERR_clear_error();
    return false;
}

bool TlsStream::start(std::string& wire) { return handshake(wire); }

bool TlsStream::handshake(std::string& wire) {
    if (!ssl_ || broken_) return false;
    if (established_) return true;
    ERR_clear_error();
    int r = SSL_do_handshake(ssl_);
    if (r != 1) {
        int code = SSL_get_error(ssl_, r);
        bool more = code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE;
        drain(wire);  // the next handshake flight, or the alert that ends it
        return more || fail(r, "TLS handshake failed");
    }
    established_ = true;
    bool sent = early_.empty() || writePlain(early_.data(), early_.size());
    early_.clear();
    early_.shrink_to_fit();
    drain(wire);
    return sent;
}

bool TlsStream::readPlain(std::string& plain) {
    char buf[16 * 1024];
    for (;;) {
        ERR_clear_error();
        int n = SSL_read(ssl_, buf, sizeof buf);
        if (n > 0) {
            plain.append(buf, static_cast<size_t>(n));
            continue;
        }
        int code = SSL_get_error(ssl_, n);
        if (code == SSL_ERROR_WANT_READ || code == SSL_ERROR_WANT_WRITE) return true;
        if (code == SSL_ERROR_ZERO_RETURN) {
            peerClosed_ = true;
            return true;
        }
        return fail(n, "TLS record refused");
    }
}

bool TlsStream::receive(const char* data, size_t length, std::string& plain, std::string& wire) {
    if (!ssl_ || broken_) return false;
    if (length > 0 && BIO_write(in_, data, static_cast<int>(length)) != static_cast<int>(length)) {
        error_ = "out of memory for TLS input";
        broken_ = true;
        return false;
    }
    bool ok = handshake(wire) && (!established_ || peerClosed_ || readPlain(plain));
    drain(wire);  // what reading set off (a key update's answer, an alert)
    return ok;
}

bool TlsStream::writePlain(const char* data, size_t length) {
    while (length > 0) {
        ERR_clear_error();
        // A memory output never fills up, so a write takes all it is given.
        int n = SSL_write(ssl_, data, static_cast<int>(std::min<size_t>(length, 1 << 20)));
        if (n <= 0) return fail(n, "TLS write failed");
        data += n;
        length -= static_cast<size_t>(n);
    }
    return true;
}

bool TlsStream::send(const char* data, size_t length, std::string& wire) {
    if (!ssl_ || broken_) return false;
    if (!established_) {
        early_.append(data, length);
        return true;
    }
    bool ok = writePlain(data, length);
    drain(wire);
    return ok;
}

void TlsStream::close(std::string& wire) {
    if (!ssl_ || broken_ || !established_) return;
    ERR_clear_error();
    SSL_shutdown(ssl_);
    ERR_clear_error();
    drain(wire);
}

}  // namespace gridlark::protocol

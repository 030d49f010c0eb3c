#include "protocol/TlsContext.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace gridlark::protocol {

std::string takeTlsError(const char* fallback) {
    unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    return text;
}

namespace {
SSL_CTX* newContext(const SSL_METHOD* method, std::string& error) {
    ERR_clear_error();
    SSL_CTX* ctx = SSL_CTX_new(method);
    if (!ctx) {
        error = "cannot set up TLS: " + takeTlsError("SSL_CTX_new failed");
        return nullptr;
    }
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    // Idle connections give their record buffers back; a server holds thousands of them.
    SSL_CTX_set_mode(ctx, SSL_MODE_RELEASE_BUFFERS);
    return ctx;
}
}  // namespace

std::unique_ptr<TlsContext> TlsContext::forServer(const std::string& certFile, const std::string& keyFile,
                                                  std::string& error) {
    SSL_CTX* ctx = newContext(TLS_server_method(), error);
    if (!ctx) return nullptr;
    auto fail = [&](const std::string& what) {
        error = what + ": " + takeTlsError("unreadable");
        SSL_CTX_free(ctx);
        return nullptr;
    };
    if (SSL_CTX_use_certificate_chain_file(ctx, certFile.c_str()) != 1) return fail("cannot use the TLS certificate " + certFile);
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile.c_str(), SSL_FILETYPE_PEM) != 1) return fail("cannot use the TLS key " + keyFile);
    if (SSL_CTX_check_private_key(ctx) != 1) return fail("the TLS key " + keyFile + " does not match the certificate");
    // The game never resumes a session: tickets would only cost bytes and time per connection.
    SSL_CTX_set_num_tickets(ctx, 0);
    SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
    return std::unique_ptr<TlsContext>(new TlsContext(ctx, true));
}

std::unique_ptr<TlsContext> TlsContext::forClient(const std::string& caFile, std::string& error) {
    SSL_CTX* ctx = newContext(TLS_client_method(), error);
    if (!ctx) return nullptr;
    int loaded = caFile.empty() ? SSL_CTX_set_default_verify_paths(ctx)
                                : SSL_CTX_load_verify_locations(ctx, caFile.c_str(), nullptr);
    if (loaded != 1) {
        error = (caFile.empty() ? std::string("cannot read the system's certificate authorities")
                                : "cannot read the certificate authorities in " + caFile) +
                ": " + takeTlsError("unreadable");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    return std::unique_ptr<TlsContext>(new TlsContext(ctx, false));
}

TlsContext::~TlsContext() { SSL_CTX_free(ctx_); }

}  // namespace gridlark::protocol

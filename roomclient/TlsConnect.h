// The TLS handshake of a new connection, on the connection thread: the server's certificate must
// chain to a trusted authority (the CA file, or the system's) and be made out to the host.
#pragma once

#include <memory>
#include <string>

#include "protocol/TlsStream.h"

namespace GridlarkGame::Utility {

// Runs the handshake over the connected non-blocking `fd` within `timeoutMs`. Nothing, with
// `error` set, when it fails; plain text that came with the handshake goes into `early`.
std::unique_ptr<gridlark::protocol::TlsStream> handshakeTls(int fd, const std::string& host, const std::string& caFile,
                                                            int timeoutMs, std::string& early, std::string& error);

}  // namespace GridlarkGame::Utility

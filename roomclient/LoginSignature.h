// The signature the server checks on a login or a system-player request.
#pragma once

#include <string>

namespace GridlarkGame {

// urlencode(base64(HMAC-SHA1("timeStamp" + T + "user" + U + "version1.0", key))).
std::string buildLoginSignature(const std::string& timestamp, const std::string& userName,
                                const std::string& secretKey);

}  // namespace GridlarkGame

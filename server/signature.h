// The login signature: percent-encoded Base64 of HMAC-SHA1 over
// "timeStamp" + T + "user" + U + "version1.0", and its timestamp form
// YYYY-MM-DDTh:m:s.000Z (month and day padded, time parts not).
#pragma once
#include "protocol/LoginSignature.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gridlark::server {

using protocol::loginSignature;

// Seconds since the epoch (UTC) of a login timestamp, or nothing when malformed.
std::optional<int64_t> parseLoginTimestamp(std::string_view timestamp);

// Signature matches and the timestamp is within maxSkewSeconds of now.
bool verifyLoginSignature(std::string_view key, std::string_view timestamp, std::string_view user,
                          std::string_view signature, int64_t nowSeconds, int64_t maxSkewSeconds);

}  // namespace gridlark::server

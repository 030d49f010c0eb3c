// The signature of a login (and of a system-player request): the percent-encoded Base64 of
// HMAC-SHA1 over "timeStamp" + T + "user" + U + "version1.0" under the shared key.
#pragma once

#include <string>
#include <string_view>

namespace gridlark::protocol {

std::string loginSignature(std::string_view key, std::string_view timestamp, std::string_view user);

}  // namespace gridlark::protocol

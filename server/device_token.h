// The device token a login carries is the account's secret: the server keeps only its
// hash, and compares hashes in constant time.
#pragma once
#include <string>
#include <string_view>

namespace gridlark::server {

// Lower-case hex SHA-1 of the token; empty for an empty token.
std::string deviceTokenHash(std::string_view token);

bool sameDeviceTokenHash(std::string_view a, std::string_view b);

}  // namespace gridlark::server

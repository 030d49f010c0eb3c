#include "protocol/LoginSignature.h"

#include "protocol/Base64.h"
#include "protocol/Sha1.h"
#include "protocol/UrlCoding.h"

namespace gridlark::protocol {

std::string loginSignature(std::string_view key, std::string_view timestamp, std::string_view user) {
    std::string message = "timeStamp";
    message.append(timestamp).append("user").append(user).append("version1.0");
    Sha1Digest d = hmacSha1(key, message);
    return urlEncode(base64Encode(d.data(), d.size()));
}

}  // namespace gridlark::protocol

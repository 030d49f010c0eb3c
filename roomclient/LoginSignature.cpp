/*
 * Makes the request signature in one pass. With timestamp "17" and user "ann" the signed text is
 * "timeStamp17userannversion1.0", with no separators between the parts.
 */
#include "roomclient/LoginSignature.h"

#include "roomclient/Base64.h"
#include "roomclient/HmacSha1.h"
#include "roomclient/UrlEncode.h"

namespace GridlarkGame {

std::string buildLoginSignature(const std::string& timestamp, const std::string& userName,
                                const std::string& secretKey) {
    std::string message = "timeStamp" + timestamp + "user" + userName + "version1.0";
    unsigned char digest[CSHA1::kDigestSize];
    CHMAC_SHA1 hmac;
    hmac.HMAC_SHA1(reinterpret_cast<const unsigned char*>(message.data()), static_cast<int>(message.size()),
                   reinterpret_cast<const unsigned char*>(secretKey.data()), static_cast<int>(secretKey.size()),
                   digest);
    // Base64 text can hold '+', '/' and '=', hence the URL encoding after it.
    return urlencode(base64_encode(digest, sizeof digest));
}

}  // namespace GridlarkGame

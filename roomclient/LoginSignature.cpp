#include "roomclient/LoginSignature.h"

#include "protocol/LoginSignature.h"

namespace GridlarkGame {

std::string buildLoginSignature(const std::string& timestamp, const std::string& userName,
                                const std::string& secretKey) {
    return gridlark::protocol::loginSignature(secretKey, timestamp, userName);
}

}  // namespace GridlarkGame

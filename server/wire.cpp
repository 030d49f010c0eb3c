/*
 * Builds outgoing messages by putting a four-byte text header in front of the JSON, which is
 * copied as given.
 */
#include "server/wire.h"

namespace gridlark::server {

namespace {
std::string frame(char kind, int code, int third, std::string_view json) {
    std::string out;
    out.reserve(4 + json.size());
    out.push_back(kind);
    // Codes above 9 still take one byte, running past the digits: 13 becomes '=' and 30 becomes
    // 'N'.
    out.push_back(static_cast<char>('0' + code));
    out.push_back(static_cast<char>('0' + third));
    out.push_back('2');  // payload kind: JSON text
    out.append(json);
    return out;
}
}  // namespace

std::string buildResponse(int requestCode, int resultCode, std::string_view json) {
    return frame('1', requestCode, resultCode, json);
}

std::string buildNotification(int type, std::string_view json) {
    return frame('2', type, 0, json);
}

}  // namespace gridlark::server

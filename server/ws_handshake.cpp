#include "server/ws_handshake.h"

#include "protocol/Base64.h"
#include "protocol/Sha1.h"

#include <algorithm>
#include <cctype>
#include <optional>

namespace gridlark::server {

namespace {

constexpr std::string_view kGuid = "258EAFA5-E914-47DA-95CA-C5AB0DC85B11";

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

// True when the comma-separated header value lists `token` (any case).
bool listsToken(std::string_view value, std::string_view token) {
    while (!value.empty()) {
        size_t comma = value.find(',');
        if (lower(trim(value.substr(0, comma))) == token) return true;
        if (comma == std::string_view::npos) break;
        value.remove_prefix(comma + 1);
    }
    return false;
}

struct Request {
    std::string_view requestLine;
    std::optional<std::string_view> upgrade, connection, version, key;
};

Request parseHeaders(std::string_view head) {
    Request r;
    size_t end = head.find("\r\n");
    r.requestLine = head.substr(0, end);
    while (end != std::string_view::npos) {
        head.remove_prefix(end + 2);
        end = head.find("\r\n");
        std::string_view line = head.substr(0, end);
        size_t colon = line.find(':');
        if (colon == std::string_view::npos) continue;
        std::string name = lower(trim(line.substr(0, colon)));
        std::string_view value = trim(line.substr(colon + 1));
        if (name == "upgrade") r.upgrade = value;
        else if (name == "connection") r.connection = value;
        else if (name == "sec-websocket-version") r.version = value;
        else if (name == "sec-websocket-key") r.key = value;
    }
    return r;
}

WsHandshake refuse(int status, const char* reason, std::string error, size_t consumed) {
    WsHandshake h;
    h.state = WsHandshake::State::Refused;
    h.consumed = consumed;
    h.error = std::move(error);
    h.answer = "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nConnection: close\r\n";
    if (status == 426) h.answer += "Sec-WebSocket-Version: 13\r\n";
    h.answer += "Content-Length: 0\r\n\r\n";
    return h;
}

// A key is the Base64 of 16 bytes: 22 characters and "==".
bool wellFormedKey(std::string_view key) {
    if (key.size() != 24 || key.substr(22) != "==") return false;
    return std::all_of(key.begin(), key.begin() + 22,
                       [](unsigned char c) { return std::isalnum(c) || c == '+' || c == '/'; });
}

}  // namespace

std::string wsAcceptKey(std::string_view clientKey) {
    std::string joined(clientKey);
    joined += kGuid;
    protocol::Sha1Digest digest = protocol::sha1(joined);
    return protocol::base64Encode(digest.data(), digest.size());
}

WsHandshake readWsHandshake(std::string_view input) {
    // What cannot become a GET (say the game's own frames on the wrong port) is refused at once.
    constexpr std::string_view kGet = "GET ";
    if (input.substr(0, kGet.size()) != kGet.substr(0, std::min(input.size(), kGet.size())))
        return refuse(400, "Bad Request", "not an HTTP/1.1 GET", input.size());
    size_t end = input.find("\r\n\r\n");
    if (end == std::string_view::npos || end + 4 > kMaxHandshakeBytes) {
        if (input.size() < kMaxHandshakeBytes) return {};
        return refuse(431, "Request Header Fields Too Large", "upgrade request too long", input.size());
    }
    size_t consumed = end + 4;
    Request r = parseHeaders(input.substr(0, end));
    if (r.requestLine.substr(0, 4) != "GET " || r.requestLine.find(" HTTP/1.1") == std::string_view::npos)
        return refuse(400, "Bad Request", "not an HTTP/1.1 GET", consumed);
    if (!r.upgrade || !listsToken(*r.upgrade, "websocket") || !r.connection || !listsToken(*r.connection, "upgrade"))
        return refuse(400, "Bad Request", "not a WebSocket upgrade", consumed);
    if (!r.version || *r.version != "13") return refuse(426, "Upgrade Required", "WebSocket version not 13", consumed);
    if (!r.key || !wellFormedKey(*r.key)) return refuse(400, "Bad Request", "bad Sec-WebSocket-Key", consumed);
    WsHandshake h;
    h.state = WsHandshake::State::Accepted;
    h.consumed = consumed;
    h.answer = "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
               "Sec-WebSocket-Accept: " + wsAcceptKey(*r.key) + "\r\n\r\n";
    return h;
}

}  // namespace gridlark::server

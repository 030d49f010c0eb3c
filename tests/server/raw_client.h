// A client on a raw TCP socket that writes frames byte by byte as the game's
// client does and reads the server's responses and notifications.
#pragma once
#include <cJSON.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>

namespace servertest {

struct Message {
    char kind = 0;   // '1' response, '2' notification
    int code = 0;    // request type or notification type
    int result = 0;  // responses only
    std::string json;
    std::shared_ptr<cJSON> root;

    std::string str(const char* key) const;
    int64_t num(const char* key, int64_t absent = -999) const;
    bool boolean(const char* key) const;
    const cJSON* item(const char* key) const;
};

class RawClient {
public:
    // `from`: the loopback address to connect from ("" lets the kernel choose), so a test can
    // be many addresses at once.
    explicit RawClient(int port, const std::string& host = "127.0.0.1", const std::string& from = "");
    ~RawClient();
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;

    bool connected() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    void sendRaw(const std::string& bytes);
    void sendLogin(const std::string& json);
    // Headed frame with this client's session id; the rest of the ten-byte field is `pad`.
    void sendHeaded(int code, const std::string& json, char pad = '\0');
    void sendHeadedAs(int code, int64_t session, const std::string& json, char pad = '\0');

    // First message of this kind and code, waiting up to timeoutMs; others stay queued.
    std::optional<Message> waitFor(char kind, int code, int timeoutMs = 2000);
    // True when no message of this kind and code arrives within ms.
    bool quietFor(char kind, int code, int ms);
    // True when the server closes the connection within timeoutMs.
    bool closedByServer(int timeoutMs);
    void close();

    int session = 0;
    std::string playerId;
    std::optional<Message> loginAnswer;  // the last login answer

private:
    bool pump(int timeoutMs);
    void parseFrames();

    int fd_ = -1;
    bool peerClosed_ = false;
    std::string in_;
    std::deque<Message> queue_;
};

}  // namespace servertest

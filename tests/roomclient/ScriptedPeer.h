// A scripted room server on a loopback port: the test accepts the client, reads the exact bytes
// it sent and answers with exact bytes. Every wait is bounded.
#pragma once

#include <string>

namespace roomclienttest {

class ScriptedPeer {
public:
    ScriptedPeer();   // listens on 127.0.0.1, any free port
    ~ScriptedPeer();  // closes everything
    ScriptedPeer(const ScriptedPeer&) = delete;
    ScriptedPeer& operator=(const ScriptedPeer&) = delete;

    int port() const { return port_; }
    bool accept(int timeoutMs = 5000);
    std::string readExactly(size_t n, int timeoutMs = 5000);  // fewer bytes when the time runs out
    std::string readLoginFrame(int timeoutMs = 5000);         // "0000" and one JSON object
    void send(const std::string& bytes);
    void closeConnection();
    void stopListening();  // later connects are refused

private:
    int listenFd_ = -1;
    int connFd_ = -1;
    int port_ = 0;
};

}  // namespace roomclienttest

// A one-request HTTP server on a loopback port for the host look-up; it answers on its own
// thread and stops after one request (or when destroyed).
#pragma once

#include <string>
#include <thread>

namespace roomclienttest {

class HttpPeer {
public:
    HttpPeer(int status, std::string body);
    ~HttpPeer();
    HttpPeer(const HttpPeer&) = delete;
    HttpPeer& operator=(const HttpPeer&) = delete;

    std::string url() const;
    std::string requestLine();  // after the request was served (joins the thread)

private:
    void serve(int status, std::string body);

    int listenFd_ = -1;
    int port_ = 0;
    std::string requestLine_;
    std::thread thread_;
};

}  // namespace roomclienttest

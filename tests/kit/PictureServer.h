// A small HTTP server on 127.0.0.1 (a free port) for the remote-picture and probe tests. Each
// path answers with a status and a body chosen by the test; "/silent" accepts and never answers.
// It counts the requests per path and stops when destroyed.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "LoopbackListener.h"

class PictureServer {
public:
    struct Page {
        int status = 200;
        std::string body;
    };

    PictureServer() {
        const commontest::Listening listening = commontest::listenOnLoopback(16);
        listenFd_ = listening.fd;
        if (pipe(stopPipe_) != 0) return;
        port_ = listening.port;
        thread_ = std::thread([this] { run(); });
    }
    ~PictureServer() {
        if (thread_.joinable()) {
            (void)!write(stopPipe_[1], "x", 1);
            thread_.join();
        }
        for (int fd : held_) close(fd);
        for (int fd : {listenFd_, stopPipe_[0], stopPipe_[1]})
            if (fd >= 0) close(fd);
    }
    PictureServer(const PictureServer&) = delete;
    PictureServer& operator=(const PictureServer&) = delete;

    bool started() const { return port_ != 0; }
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void serve(const std::string& path, int status, const std::string& body) {
        std::lock_guard<std::mutex> lock(mutex_);
        pages_[path] = Page{status, body};
    }
    int requests(const std::string& path) const {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = counts_.find(path);
        return it == counts_.end() ? 0 : it->second;
    }

private:
    static constexpr size_t kMaxRequest = 8192;

    void run() {
        for (;;) {
            pollfd fds[2] = {{listenFd_, POLLIN, 0}, {stopPipe_[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0) continue;
            if (fds[1].revents) return;
            if (!(fds[0].revents & POLLIN)) continue;
            int fd = accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
            if (fd >= 0) handle(fd);
        }
    }

    // Reads the request head (bounded), answers it, closes; "/silent" is held open instead.
    void handle(int fd) {
        std::string head;
        char buf[1024];
        while (head.find("\r\n\r\n") == std::string::npos && head.size() < kMaxRequest) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) break;
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            head.append(buf, static_cast<size_t>(n));
        }
        const std::string path = pathOf(head);
        Page page{404, "not found"};
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++counts_[path];
            auto it = pages_.find(path);
            if (it != pages_.end()) page = it->second;
        }
        if (path == "/silent") {
            held_.push_back(fd);
            return;
        }
        std::string reply = "HTTP/1.1 " + std::to_string(page.status) + " X\r\nContent-Length: " +
                            std::to_string(page.body.size()) + "\r\nConnection: close\r\n\r\n" + page.body;
        for (size_t sent = 0; sent < reply.size();) {
            ssize_t n = send(fd, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        close(fd);
    }

    static std::string pathOf(const std::string& head) {
        size_t start = head.find(' ');
        if (start == std::string::npos) return "";
        size_t end = head.find(' ', start + 1);
        return head.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }

    int listenFd_ = -1;
    int stopPipe_[2] = {-1, -1};
    int port_ = 0;
    std::thread thread_;
    std::vector<int> held_;  // server thread only, then the destructor after the join
    mutable std::mutex mutex_;
    std::map<std::string, Page> pages_;
    std::map<std::string, int> counts_;
};

#include "loopback_bridge.h"

#include "LoopbackListener.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace servertest {

LoopbackBridge::LoopbackBridge(Relay relay) {
    const commontest::Listening listening = commontest::listenOnLoopback(1);
    listen_ = listening.fd;
    if (pipe(stop_) != 0) return;
    port_ = listening.port;
    thread_ = std::thread([this, relay = std::move(relay)] { run(relay); });
}

LoopbackBridge::~LoopbackBridge() {
    if (stop_[1] >= 0) {
        char b = 0;
        (void)!write(stop_[1], &b, 1);
    }
    if (thread_.joinable()) thread_.join();
    for (int fd : {listen_, stop_[0], stop_[1]})
        if (fd >= 0) ::close(fd);
}

void LoopbackBridge::run(const Relay& relay) {
    pollfd waitAccept[2] = {{listen_, POLLIN, 0}, {stop_[0], POLLIN, 0}};
    if (poll(waitAccept, 2, -1) <= 0 || (waitAccept[1].revents & POLLIN)) return;
    int tcp = accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC);
    if (tcp < 0) return;
    relay(tcp, stop_[0]);
    ::close(tcp);
}

}  // namespace servertest

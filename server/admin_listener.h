// The admin listener (--admin ADDR:PORT) of the server and the look-up: plain HTTP GETs for
// an operator's tools (/healthz, /readyz, /metrics, /rooms), answered on the HTTP library's
// own thread from what the program publishes, so a scrape never waits on, or holds up, the
// program's own work.
#pragma once
#include "server/net_address.h"

#include <functional>
#include <string>

struct MHD_Daemon;

namespace gridlark::server {

struct AdminAnswer {
    int status = 200;
    std::string contentType = "text/plain; charset=utf-8";
    std::string body;
};

// Runs on the listener's thread: the path of a GET (no query), its answer.
using AdminRoutes = std::function<AdminAnswer(const std::string& path)>;

class AdminListener {
public:
    AdminListener() = default;
    ~AdminListener();
    AdminListener(const AdminListener&) = delete;
    AdminListener& operator=(const AdminListener&) = delete;

    // False with `error` when it cannot listen there.
    bool start(const SocketAddress& where, AdminRoutes routes, std::string& error);
    const SocketAddress& bound() const { return bound_; }

private:
    MHD_Daemon* daemon_ = nullptr;
    AdminRoutes routes_;
    SocketAddress bound_;
};

AdminAnswer notFound();

}  // namespace gridlark::server

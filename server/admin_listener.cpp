#include "server/admin_listener.h"

#include <microhttpd.h>

#include <cstring>

namespace gridlark::server {

namespace {

MHD_Result reply(MHD_Connection* connection, const AdminAnswer& answer) {
    MHD_Response* response = MHD_create_response_from_buffer(answer.body.size(), const_cast<char*>(answer.body.data()),
                                                             MHD_RESPMEM_MUST_COPY);
    MHD_add_response_header(response, "Content-Type", answer.contentType.c_str());
    MHD_add_response_header(response, "Cache-Control", "no-store");
    MHD_Result r = MHD_queue_response(connection, static_cast<unsigned>(answer.status), response);
    MHD_destroy_response(response);
    return r;
}

MHD_Result onRequest(void* cls, MHD_Connection* connection, const char* url, const char* method, const char*,
                     const char*, size_t* uploadSize, void** state) {
    if (*state == nullptr) {  // the headers; the answer comes at the next call
        static int seen;
        *state = &seen;
        return MHD_YES;
    }
    if (*uploadSize != 0) {  // nothing here takes a body
        *uploadSize = 0;
        return MHD_YES;
    }
    if (std::strcmp(method, "GET") != 0 && std::strcmp(method, "HEAD") != 0)
        return reply(connection, {405, "text/plain; charset=utf-8", "only GET\n"});
    auto* routes = static_cast<AdminRoutes*>(cls);
    return reply(connection, (*routes)(url ? url : "/"));
}

}  // namespace

AdminAnswer notFound() { return {404, "text/plain; charset=utf-8", "not found: try /healthz, /readyz, /metrics\n"}; }

bool AdminListener::start(const SocketAddress& where, AdminRoutes routes, std::string& error) {
    routes_ = std::move(routes);
    SocketAddress addr = where;
    unsigned flags = MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_EPOLL | MHD_USE_ERROR_LOG;
    if (addr.family() == AF_INET6) flags |= MHD_USE_IPv6;
    // A few operators' tools at a time: small limits keep a stuck scraper from costing much.
    daemon_ = MHD_start_daemon(flags, 0, nullptr, nullptr, &onRequest, &routes_, MHD_OPTION_SOCK_ADDR, addr.raw(),
                               MHD_OPTION_CONNECTION_LIMIT, 64u, MHD_OPTION_CONNECTION_TIMEOUT, 10u,
                               MHD_OPTION_CONNECTION_MEMORY_LIMIT, static_cast<size_t>(64 * 1024), MHD_OPTION_END);
    if (!daemon_) {
        error = "cannot listen on " + hostPortText(where) + " for --admin";
        return false;
    }
    bound_ = where;
    if (const MHD_DaemonInfo* info = MHD_get_daemon_info(daemon_, MHD_DAEMON_INFO_BIND_PORT); info && info->port)
        bound_ = *parseIpAddress(ipText(where), info->port);
    return true;
}

AdminListener::~AdminListener() {
    if (daemon_) MHD_stop_daemon(daemon_);
}

}  // namespace gridlark::server

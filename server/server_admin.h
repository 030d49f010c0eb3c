// The room server's admin listener: /healthz, /readyz, /metrics and /rooms, answered on the
// listener's thread from the published figures; /rooms is made by the loop when asked.
#pragma once
#include "server/admin_listener.h"
#include "server/loop_answer.h"
#include "server/output_limits.h"
#include "server/server_core.h"

namespace gridlark::server {

class ServerAdmin {
public:
    bool start(const SocketAddress& where, std::string& error);
    // Loop thread, end of every round: the gauges (a few times a second) and /rooms when asked.
    void onRound(const ServerCore& core, const OutputCounts& output, TimePoint now);
    const SocketAddress& bound() const { return listener_.bound(); }

private:
    AdminAnswer answer(const std::string& path);

    LoopAnswer rooms_;
    TimePoint nextGauges_{};
    AdminListener listener_;  // last: stopped before what its thread reads goes away
};

}  // namespace gridlark::server

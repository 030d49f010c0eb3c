#include "server/thread_priority.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

namespace gridlark::server {

namespace {
constexpr int kNiceSteps = 5;
}

void yieldCpuToTheLoop() {
    int policy = 0;
    sched_param param{};
    if (pthread_getschedparam(pthread_self(), &policy, &param) != 0) return;
    if (policy == SCHED_FIFO || policy == SCHED_RR) {
        if (param.sched_priority > sched_get_priority_min(policy)) {
            --param.sched_priority;
            pthread_setschedparam(pthread_self(), policy, &param);
        }
        return;
    }
    // On Linux a thread id names just that thread here.
    const id_t self = static_cast<id_t>(gettid());
    setpriority(PRIO_PROCESS, self, getpriority(PRIO_PROCESS, self) + kNiceSteps);
}

}  // namespace gridlark::server

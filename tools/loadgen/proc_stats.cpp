/*
 * Samples Linux /proc text files afresh on each call and keeps no state in between. CPU time comes
 * from the process's stat line, memory from labelled lines of its status file, and run-queue delay
 * from per-thread schedstat files.
 */
#include "tools/loadgen/proc_stats.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace gridlark::loadgen {

double processCpuSeconds(int pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command name in parentheses may itself hold spaces or ')', so counting starts after the
    // last one: in "7 (a b) S 1" close is 6 and the rest begins at S, field 3.
    size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string f;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> f; ++i) {  // fields 14 and 15 of the whole line
        if (i == 14) utime = std::stoull(f);
        if (i == 15) stime = std::stoull(f);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

namespace {
// The key includes its colon and must start the line; atol then skips the padding and stops before
// the unit.
long statusKb(int pid, const char* key) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(key, 0) == 0) return std::atol(line.c_str() + std::strlen(key));
    return -1;
}
}  // namespace

double processRunQueueSeconds(int pid) {
    // Sum over the threads: the second field of each task's schedstat, in nanoseconds.
    double total = 0;
    std::string base = "/proc/" + std::to_string(pid) + "/task/";
    for (const auto& task : std::filesystem::directory_iterator(base, std::filesystem::directory_options::skip_permission_denied)) {
        std::ifstream in(task.path() / "schedstat");
        unsigned long long run = 0, wait = 0;
        // A thread that ended after being listed adds nothing.
        if (in >> run >> wait) total += static_cast<double>(wait) / 1e9;
    }
    return total;
}

long processRssKb(int pid) { return statusKb(pid, "VmRSS:"); }
long processPeakRssKb(int pid) { return statusKb(pid, "VmHWM:"); }

}  // namespace gridlark::loadgen

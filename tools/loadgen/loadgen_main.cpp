// gridlark-loadgen: opens many client connections to a room server, pairs them
// into rooms, plays random legal games at a fixed rate and reports the relay
// latency, the move rate, refused or lost moves and the server's CPU and memory.
#include "server/key_source.h"
#include "server/version.h"
#include "tools/loadgen/load_options.h"
#include "tools/loadgen/load_worker.h"
#include "tools/loadgen/proc_stats.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <set>
#include <string>
#include <thread>

using namespace gridlark::loadgen;

namespace {

const char* kUsage =
    "usage: gridlark-loadgen [options]\n"
    "  --host ADDR         server IPv4 address (default 127.0.0.1)\n"
    "  --port N            server port (default 3000)\n"
    "  --connections N     client connections (default 20)\n"
    "  --seats 2|4         seats per room (default 2)\n"
    "  --rate R            moves per second in each room (default 2)\n"
    "  --warmup S          seconds of play before measuring; the rooms' first games start at\n"
    "                      random moments of it (default 2)\n"
    "  --duration S        seconds measured (default 10)\n"
    "  --restart-delay S   a finished game restarts after a random pause up to S (default 0.5)\n"
    "  --setup-timeout S   logins and matchmaking must end within this (default 60)\n"
    "  --threads N         load threads (default 4)\n"
    "  --server-pid PID    report this process's CPU and memory\n"
    "  --spawn PATH        start the server PATH on a free port (and measure it)\n"
    "  --lookup URL        ask this gridlark-lookup where each room plays (port: --port)\n"
    "  --lookup-key-file F the look-up's API key, read from F (else GRIDLARK_LOOKUP_API_KEY)\n"
    "  --lookup-pool table|none  name each room's pool as the game does (default; rooms of one\n"
    "                      pool meet on one instance), or none (each goes to the least loaded)\n"
    "  --tls-ca-file F     connect with TLS (--port is the server's TLS port), trusting the\n"
    "                      certificate authorities in F\n"
    "Exits 0 when every room played and no move was refused or lost.\n";

bool parse(int argc, char** argv, LoadOptions& o) {
    static const std::set<std::string> kValued = {"--host", "--port", "--connections", "--seats", "--rate", "--warmup",
        "--duration", "--restart-delay", "--setup-timeout", "--threads", "--server-pid", "--spawn", "--lookup",
        "--lookup-key-file", "--lookup-pool", "--tls-ca-file"};
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--help") { std::fputs(kUsage, stdout); std::exit(0); }
        if (a == "--version") { std::fputs(gridlark::server::versionText("gridlark-loadgen").c_str(), stdout); std::exit(0); }
        if (!kValued.count(a)) {
            std::fprintf(stderr, "loadgen: unknown option %s\n", a.c_str());
            return false;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "loadgen: missing value for %s\n", a.c_str());
            return false;
        }
        std::string v = argv[++i];
        if (a == "--host") o.host = v;
        else if (a == "--port") o.port = std::atoi(v.c_str());
        else if (a == "--connections") o.connections = std::atoi(v.c_str());
        else if (a == "--seats") o.seats = std::atoi(v.c_str());
        else if (a == "--rate") o.movesPerRoom = std::atof(v.c_str());
        else if (a == "--warmup") o.warmupSeconds = std::atof(v.c_str());
        else if (a == "--duration") o.durationSeconds = std::atof(v.c_str());
        else if (a == "--restart-delay") o.restartSeconds = std::atof(v.c_str());
        else if (a == "--setup-timeout") o.setupSeconds = std::atof(v.c_str());
        else if (a == "--threads") o.threads = std::atoi(v.c_str());
        else if (a == "--server-pid") o.serverPid = std::atoi(v.c_str());
        else if (a == "--spawn") o.spawn = v;
        else if (a == "--lookup") o.lookup = v;
        else if (a == "--lookup-key-file") o.lookupKeyFile = v;
        else if (a == "--tls-ca-file") o.tlsCaFile = v;
        else if (a == "--lookup-pool" && (v == "table" || v == "none")) o.lookupNamesPool = v == "table";
        else return false;
    }
    return o.connections >= o.seats && (o.seats == 2 || o.seats == 4) && o.movesPerRoom > 0 && o.threads > 0;
}

// Each connection needs a descriptor, and the usual soft limit is often too low for a large run. A
// process may raise its soft limit up to the hard one without privileges; if that fails, the run
// goes on with the old limit.
void raiseFileLimit() {
    rlimit lim{};
    if (getrlimit(RLIMIT_NOFILE, &lim) == 0) {
        lim.rlim_cur = lim.rlim_max;
        setrlimit(RLIMIT_NOFILE, &lim);
    }
}

// Starts the server with --port 0 and reads its port from "listening on".
int spawnServer(LoadOptions& o, std::string& logPath) {
    // mkdtemp writes the chosen name into this array, so it cannot be a string literal. The
    // directory holds both the server's data and its log.
    char dir[] = "/tmp/gridlark-loadgen-XXXXXX";
    std::string data = mkdtemp(dir);
    logPath = data + "/server.log";
    pid_t pid = fork();
    if (pid == 0) {
        FILE* f = std::fopen(logPath.c_str(), "w");
        // The port announcement is read from standard error, so that stream must go to the log
        // before the server replaces this process.
        if (f) dup2(fileno(f), 2);
        // Every load connection comes from one address and registers.
        const std::string clients = std::to_string(o.connections + 100);
        execl(o.spawn.c_str(), o.spawn.c_str(), "--port", "0", "--bind", o.host.c_str(), "--data-dir", data.c_str(),
              "--max-clients", clients.c_str(), "--max-per-address", clients.c_str(), "--registrations-per-minute", "0",
              static_cast<char*>(nullptr));
        // Reached only when execl fails. _exit leaves out the exit handlers and buffered output
        // copied from the parent, which then finds no port in the log and gives up after the full
        // wait.
        _exit(127);
    }
    // Polls for about 5 seconds, 500 times 10 ms. The log may not exist yet on the first rounds;
    // the text is then empty and the loop goes on.
    for (int i = 0; i < 500; ++i) {
        std::ifstream in(logPath);
        std::stringstream ss;
        ss << in.rdbuf();
        std::string text = ss.str();
        auto at = text.find("listening on ");
        if (at != std::string::npos && text.find('\n', at) != std::string::npos) {
            o.port = std::atoi(text.c_str() + text.find(':', at) + 1);
            // Replaces any --server-pid, so the figures describe the server started here.
            o.serverPid = pid;
            return pid;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // The child is killed and reaped, so a failed start leaves no process behind.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return -1;
}

// Gives the value at rank p * size in milliseconds, from samples in microseconds. With 5 samples
// and p = 0.5 the index is 2, the third smallest. The samples are reordered, since nth_element
// sorts just enough to place that one; no samples give 0.
double percentile(std::vector<uint32_t>& v, double p) {
    if (v.empty()) return 0;
    size_t k = std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size())));
    std::nth_element(v.begin(), v.begin() + static_cast<long>(k), v.end());
    return v[k] / 1000.0;
}

void printLatency(const char* what, std::vector<uint32_t> v) {
    double max = v.empty() ? 0 : *std::max_element(v.begin(), v.end()) / 1000.0;
    double p50 = percentile(v, 0.50), p99 = percentile(v, 0.99);
    std::printf("%s: p50 %.3f  p99 %.3f  max %.3f  (%zu samples)\n", what, p50, p99, max, v.size());
}

int64_t nanosOf(Clock::time_point t) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
    LoadOptions o;
    if (!parse(argc, argv, o)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string keyError;
    o.lookupKey = gridlark::server::loadKey(o.lookupKeyFile, "GRIDLARK_LOOKUP_API_KEY", "look-up key", keyError)
                      .value_or("");
    if (!keyError.empty()) {
        std::fprintf(stderr, "loadgen: %s\n", keyError.c_str());
        return 2;
    }
    raiseFileLimit();
    std::string serverLog;
    int spawned = -1;
    if (!o.spawn.empty() && (spawned = spawnServer(o, serverLog)) < 0) {
        std::fprintf(stderr, "loadgen: the server did not start\n");
        return 1;
    }
    int rooms = o.connections / o.seats;
    int threads = std::min(o.threads, rooms);
    std::atomic<int> ready{0}, playing{0};
    std::atomic<int64_t> startFrom{INT64_MAX}, measureFrom{INT64_MAX};
    std::atomic<bool> stop{false};
    auto start = Clock::now();
    auto setupDeadline = start + std::chrono::milliseconds(static_cast<int64_t>(o.setupSeconds * 1000));
    auto hardStop = setupDeadline + std::chrono::milliseconds(static_cast<int64_t>((o.warmupSeconds + o.durationSeconds + 5) * 1000));
    std::vector<std::unique_ptr<LoadWorker>> workers;
    for (int t = 0; t < threads; ++t)
        workers.push_back(std::make_unique<LoadWorker>(o, t, rooms / threads + (t < rooms % threads ? 1 : 0), ready, playing));
    if (!o.lookup.empty()) {
        std::map<std::string, int> perHost;
        for (auto& w : workers)
            for (const std::string& h : w->roomHosts()) perHost[h.empty() ? "(look-up failed)" : h] += o.seats;
        for (auto& [host, n] : perHost) std::printf("instance %s: %d connections\n", host.c_str(), n);
    }
    std::vector<std::thread> pool;
    for (auto& w : workers) pool.emplace_back([&, wp = w.get()] { wp->run(setupDeadline, startFrom, measureFrom, hardStop, stop); });

    while (ready.load() < rooms && Clock::now() < setupDeadline) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    double setupSeconds = std::chrono::duration<double>(Clock::now() - start).count();
    auto warmStart = Clock::now();
    auto from = warmStart + std::chrono::milliseconds(static_cast<int64_t>(o.warmupSeconds * 1000));
    startFrom = nanosOf(warmStart);
    measureFrom = nanosOf(from);
    std::this_thread::sleep_until(from);
    // Games whose start answer is still on its way count as playing a moment later.
    auto lastChance = from + std::chrono::seconds(1);
    while (playing.load() < rooms && Clock::now() < lastChance) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    bool allPlaying = playing.load() == rooms;
    double cpu0 = o.serverPid ? processCpuSeconds(o.serverPid) : -1;
    double wait0 = o.serverPid ? processRunQueueSeconds(o.serverPid) : 0, selfWait0 = processRunQueueSeconds(getpid());
    double selfCpu0 = processCpuSeconds(getpid());
    auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(static_cast<int64_t>(o.durationSeconds * 1000)));
    double window = std::chrono::duration<double>(Clock::now() - t0).count();
    double cpu1 = o.serverPid ? processCpuSeconds(o.serverPid) : -1;
    double wait1 = o.serverPid ? processRunQueueSeconds(o.serverPid) : 0, selfWait1 = processRunQueueSeconds(getpid());
    double selfCpu1 = processCpuSeconds(getpid());
    long rss = o.serverPid ? processRssKb(o.serverPid) : -1;
    long peak = o.serverPid ? processPeakRssKb(o.serverPid) : -1;
    stop = true;
    for (auto& th : pool) th.join();

    WorkerTotals sum;
    bool setupFailed = !allPlaying;
    for (auto& w : workers) {
        WorkerTotals& t = w->totals();
        sum.movesSent += t.movesSent;
        sum.movesConfirmed += t.movesConfirmed;
        sum.refused += t.refused;
        sum.failures += t.failures;
        sum.lost += t.lost;
        sum.gamesFinished += t.gamesFinished;
        sum.latencyMicros.insert(sum.latencyMicros.end(), t.latencyMicros.begin(), t.latencyMicros.end());
        sum.endingLatencyMicros.insert(sum.endingLatencyMicros.end(), t.endingLatencyMicros.begin(),
                                       t.endingLatencyMicros.end());
        setupFailed |= w->setupFailed();
    }
    double relays = static_cast<double>(sum.latencyMicros.size() + sum.endingLatencyMicros.size());
    std::vector<uint32_t> all = sum.latencyMicros;
    all.insert(all.end(), sum.endingLatencyMicros.begin(), sum.endingLatencyMicros.end());
    std::printf("connections %d, rooms %d of %d seats, all seated after %.1f s, all playing after the warm-up: %s\n",
                o.connections, rooms, o.seats, setupSeconds, allPlaying ? "yes" : "NO");
    std::printf("measured %.1f s: moves/s %.0f (relayed notices/s %.0f), games finished %llu\n", window,
                relays / (o.seats - 1) / window, relays / window, (unsigned long long)sum.gamesFinished);
    printLatency("relay latency ms", all);
    printLatency("  ordinary moves", sum.latencyMicros);
    printLatency("  game-ending moves", sum.endingLatencyMicros);
    std::printf("moves sent %llu, confirmed %llu, refused %llu, lost %llu, other failures %llu\n",
                (unsigned long long)sum.movesSent, (unsigned long long)sum.movesConfirmed, (unsigned long long)sum.refused,
                (unsigned long long)sum.lost, (unsigned long long)sum.failures);
    if (o.serverPid) {
        std::printf("server pid %d: CPU %.1f %% of one core, RSS %.1f MB (peak %.1f MB)\n", o.serverPid,
                    100.0 * (cpu1 - cpu0) / window, rss / 1024.0, peak / 1024.0);
        std::printf("waiting for a CPU while runnable: server %.3f s, loadgen threads %.3f s (of %.1f s)\n",
                    wait1 - wait0, selfWait1 - selfWait0, window);
    }
    std::printf("loadgen CPU %.1f %% of one core\n", 100.0 * (selfCpu1 - selfCpu0) / window);
    if (spawned > 0) {
        kill(spawned, SIGINT);  // at once: SIGTERM would let its running games finish
        waitpid(spawned, nullptr, 0);
    }
    bool ok = !setupFailed && sum.refused == 0 && sum.lost == 0 && sum.failures == 0 && sum.movesConfirmed > 0;
    return ok ? 0 : 1;
}

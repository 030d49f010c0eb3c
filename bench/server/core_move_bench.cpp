// Server-side cost of one move: parse, check, apply, build and queue the notices.
#include "server/account_writer.h"
#include "server/log.h"
#include "server/server_core.h"
#include "server/sqlite_account_store.h"

#include <benchmark/benchmark.h>
#include <poll.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace gridlark::server;

namespace {

// Keeps the latest message whatever connection it was meant for. The benchmark learns ids and the
// next seat from `last`, so it must read them before another frame causes a send.
class CountingTransport : public Transport {
public:
    void send(ConnId, const std::string& bytes) override { last = bytes; ++sent; }
    void close(ConnId) override {}
    std::string last;
    long sent = 0;
};

Frame headed(int code, int session, const std::string& body) {
    return Frame{FrameKind::Headed, code, session, body};
}

std::string field(const std::string& json, const std::string& key) {
    // Skips the key, its two quotes, the colon and the opening quote of the value, hence size + 4.
    // In {"roomid":"ab"} the match is at 1 and the value at 11. The key must be present with a
    // string value.
    size_t at = json.find("\"" + key + "\":\"") + key.size() + 4;
    return json.substr(at, json.find('"', at) - at);
}

}  // namespace

static void BM_CoreMoveRelayTwoSeats(benchmark::State& state) {
    char tmpl[] = "/tmp/gridlark-bench-XXXXXX";
    std::string dir = mkdtemp(tmpl);
    {
        AccountWriter store(std::make_unique<SqliteAccountStore>(dir));
        CountingTransport t;
        setLogQuiet(true);
        CoreConfig config;
        config.othersBudget.bytesPerSecond = 0;  // moves as fast as the core takes them
        ServerCore core(config, store, t);
        auto now = Clock::now();
        std::string ids[2];
        for (int c = 1; c <= 2; ++c) {
            t.last.clear();
            core.onFrame(c, Frame{FrameKind::Login, -1, 0, "{\"userName\":\"p\",\"isRegistration\":1,\"playerdevicetoken\":\"bench\"}"}, now);
            core.commitWrites();  // a registration is answered once the writer thread stored it
            while (t.last.empty()) {
                pollfd p{store.notifyFd(), POLLIN, 0};
                poll(&p, 1, 1000);
                store.ackNotify();
                core.onStoreAnswers(now);
            }
            ids[c - 1] = field(t.last, "playerid");
        }
        core.onFrame(1, headed(6, 1, "{\"roomowner\":\"r\",\"maxuser\":2,\"goldenroom\":1}"), now);
        std::string room = field(t.last, "roomid");
        core.onFrame(1, headed(2, 1, "{\"roomid\":\"" + room + "\",\"goldenroom\":1}"), now);
        core.onFrame(1, headed(5, 1, "{\"roomid\":\"" + room + "\",\"playerid\":\"" + ids[0] + "\"}"), now);
        core.onFrame(2, headed(4, 2, "{\"minuser\":1,\"maxuser\":2,\"goldenroom\":1}"), now);
        core.onFrame(2, headed(5, 2, "{\"roomid\":\"" + room + "\",\"playerid\":\"" + ids[1] + "\"}"), now);
        core.onFrame(1, headed(9, 1, "{\"roomid\":\"" + room + "\"}"), now);
        // Lines in board order; whoever the server names moves next; a full board starts a new game.
        std::vector<std::string> lines;
        for (int r = 0; r <= 4; ++r)
            for (int c = 0; c < 7; ++c) lines.push_back("H-" + std::to_string(r) + "-" + std::to_string(c));
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c <= 7; ++c) lines.push_back("V-" + std::to_string(r) + "-" + std::to_string(c));
        size_t next = 0;
        int seat = 0;
        for (auto _ : state) {
            std::string body = "{\"moveData\":\"" + lines[next] + "\",\"roomid\":\"" + room +
                               "\",\"currentturnplayerid\":\"" + ids[seat] + "\"}";
            core.onFrame(static_cast<ConnId>(seat + 1), headed(8, seat + 1, body), now);
            core.commitWrites();
            seat = std::atoi(t.last.c_str() + t.last.find("\"nextturnindex\":") + 16);
            if (++next == lines.size()) {
                next = 0;
                core.onFrame(1, headed(9, 1, "{\"roomid\":\"" + room + "\"}"), now);
                seat = 0;
            }
        }
        state.SetItemsProcessed(state.iterations());
        setLogQuiet(false);
    }
    std::filesystem::remove_all(dir);
}
BENCHMARK(BM_CoreMoveRelayTwoSeats);

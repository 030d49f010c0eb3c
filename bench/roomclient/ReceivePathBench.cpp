// The receive path with dispatch, fed as the pump feeds it: 4096-byte reads of a stream of
// move notifications (~150 bytes) or 4-seat live-room notifications with their matrices.
// Counters: messages per second, and the slowest and the 99th-percentile read of 4096 bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "engine/Log.h"
#include "roomclient/Client.h"

using namespace GridlarkGame;

namespace {

// Counts a message only when its parsed content arrived: a move needs non-empty move data, a room
// exactly four players. The comparison adds 1 or 0, so a message that was delivered without its
// content does not raise the rate.
struct CountingListener : NotificationListener, RoomRequestListener {
    long moves = 0;
    long rooms = 0;
    void onMoveCompleted(move_struct m) override { moves += static_cast<long>(m.moveData.size() > 0); }
    void onGetLiveRoomInfoDone(liveroom_struct r) override { rooms += static_cast<long>(r.players.size() == 4); }
};

// No terminator follows the JSON. Messages stand end to end in the stream, so the client has to
// find where each one stops.
const std::string kMove =
    R"(28:?{"sender":"5f2a9c1e7b3d4a0012345678","movedata":"H-3-6","nextturn":"5f2a9c1e7b3d4a0087654321",)"
    R"("id":"5f2a9c1e7b3d4a00aabbccdd","nextturnindex":1})";

// The cell text goes in unquoted, so "true" becomes a JSON boolean. matrix(2, 3, "1") gives
// [[1,1,1],[1,1,1]].
std::string matrix(int rows, int cols, const char* cell) {
    std::string out = "[";
    for (int r = 0; r < rows; ++r) {
        out += r ? ",[" : "[";
        for (int c = 0; c < cols; ++c) out += std::string(c ? "," : "") + cell;
        out += "]";
    }
    return out + "]";
}

std::string liveRoom() {
    std::string players;
    for (int i = 0; i < 4; ++i) {
        std::string n = std::to_string(i);
        players += std::string(i ? "," : "") + R"({"playerid":"5f2a9c1e7b3d4a001234567)" + n +
                   R"(","playername":"Player )" + n + R"(","playerimageurl":"https://img.example/p)" + n +
                   R"(.png","playerlinecolor":"#FF000)" + n + R"(","playersessionid":10)" + n +
                   R"(,"playerfacebookid":"10000000)" + n + R"(","playerscore":50000,"playergamewin":3,)"
                   R"("playergameplayed":9,"playervirtual":0})";
    }
    // The matrices fit a board of 4 x 7 boxes: horizontal lines need one more row (5 x 7),
    // vertical lines one more column (4 x 8).
    return R"(250?{"roomid":"5f2a9c1e7b3d4a00aabbccdd","maxuser":4,"minuser":2,"turntime":10,"isactive":true,)"
           R"("activeplayercount":4,"players":[)" + players + R"(],"score":[3,4,5,6],"box":)" + matrix(4, 7, "2") +
           R"(,"owner":)" + matrix(4, 7, "1") + R"(,"boardh":)" + matrix(5, 7, "true") + R"(,"boardv":)" +
           matrix(4, 8, "false") + "}";
}

// The member pointer selects which count of the listener is reported, so both benchmarks share
// this loop.
void feedStream(benchmark::State& state, const std::string& message, long CountingListener::*counter) {
    // An empty sink keeps the cost of log output out of the timings.
    engine::setLogSink([](const std::string&) {});
    Client::initialize("");
    Client* client = Client::getInstance();
    CountingListener listener;
    client->setNotificationListener(&listener);
    client->setRoomRequestListener(&listener);

    std::string stream;
    while (stream.size() < 1 << 20) stream += message;
    const auto* bytes = reinterpret_cast<const unsigned char*>(stream.data());
    std::vector<double> readMicros;
    for (auto _ : state) {
        // Reads cut messages wherever 4096 bytes end, so the client must carry a partial message
        // into the next call. The stream holds whole messages only, so the next pass starts
        // cleanly on a message.
        for (size_t at = 0; at < stream.size(); at += 4096) {
            int n = static_cast<int>(std::min<size_t>(4096, stream.size() - at));
            auto start = std::chrono::steady_clock::now();
            client->socketNewMsgCallback(bytes + at, n);
            // The clock is read before push_back runs, so growth of the vector stays out of the
            // read's own figure, though it still counts in the iteration time.
            readMicros.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
        }
    }
    // The slowest read includes any preemption of the benchmark; p99 shows the read's own cost.
    std::sort(readMicros.begin(), readMicros.end());
    double worst = readMicros.empty() ? 0 : readMicros.back();
    // With 200 reads this is index 198 of the sorted times; the index stays below the size for any
    // non-empty list.
    double p99 = readMicros.empty() ? 0 : readMicros[readMicros.size() * 99 / 100];
    long messages = listener.*counter;
    state.SetItemsProcessed(messages);
    state.counters["messages/s"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
    state.counters["worst_read_us"] = worst;
    state.counters["p99_read_us"] = p99;
    state.counters["message_bytes"] = static_cast<double>(message.size());
    // The listener lives on this stack frame and the client was given its address, so the client
    // ends before the function returns.
    Client::terminate();
    engine::setLogSink({});
}

void BM_MoveNotifications(benchmark::State& state) { feedStream(state, kMove, &CountingListener::moves); }
void BM_LiveRoomNotifications(benchmark::State& state) { feedStream(state, liveRoom(), &CountingListener::rooms); }

}  // namespace

BENCHMARK(BM_MoveNotifications)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiveRoomNotifications)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();

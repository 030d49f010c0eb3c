// libFuzzer target: arbitrary bytes from several clients through the frame reader
// and into the server core, which must neither crash nor leak nor misbehave.
#include "server/account_writer.h"
#include "server/frame_reader.h"
#include "server/log.h"
#include "server/server_core.h"
#include "server/sqlite_account_store.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

using namespace gridlark::server;

namespace {

class NullTransport : public Transport {
public:
    void send(ConnId, const std::string& bytes) override { sent += bytes.size(); }
    void close(ConnId) override {}
    size_t sent = 0;
};

AccountWriter& store() {
    static std::string dir = [] {
        char tmpl[] = "/tmp/gridlark-server-fuzz-XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    static AccountWriter s(std::make_unique<SqliteAccountStore>(dir));
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    setLogQuiet(true);
    NullTransport transport;
    CoreConfig config;
    config.turnSeconds = 0.001;
    ServerCore core(config, store(), transport);
    FrameReader readers[3];
    TimePoint now = Clock::now();
    // Each chunk: one byte picks the client (and how far the clock moves), then up to 64 bytes.
    size_t at = 0;
    while (at < size) {
        uint8_t pick = data[at++];
        size_t len = std::min<size_t>(size - at, (pick >> 2) + 1);
        ConnId conn = pick % 3;
        FrameReader& r = readers[conn];
        r.feed(reinterpret_cast<const char*>(data + at), len);
        at += len;
        Frame f;
        FrameReader::Result res;
        while ((res = r.next(f)) == FrameReader::Result::Message) core.onFrame(conn + 1, f, now);
        if (res == FrameReader::Result::Error) {
            core.onDisconnect(conn + 1, now);
            r = FrameReader();
        }
        now += std::chrono::milliseconds(pick & 7);
        core.onTimers(now);
        core.commitWrites();
        core.onStoreAnswers(now);  // logins and scores the writer thread has answered by now
    }
    for (ConnId c = 1; c <= 3; ++c) core.onDisconnect(c, now);
    core.onTimers(now + std::chrono::hours(1));
    return 0;
}

// Cost of cutting request frames out of the byte stream, whole and in small reads.
#include "server/frame_reader.h"

#include <benchmark/benchmark.h>

#include <string>

using namespace gridlark::server;

namespace {
// Frames follow one another without a separator; each is 119 bytes long, so 64 of them make 7616
// bytes.
std::string moveFrames(int count) {
    std::string s;
    for (int i = 0; i < count; ++i)
        s += "0800123456    {\"moveData\":\"H-3-4\",\"roomid\":\"5f2b8c1d9e0a4b7c6d3e2f10\","
             "\"currentturnplayerid\":\"a1b2c3d4e5f60718293a4b5c\"}";
    return s;
}

void readAll(benchmark::State& state, size_t chunk) {
    const std::string stream = moveFrames(64);
    Frame f;
    for (auto _ : state) {
        // A new reader for each pass, so no bytes or state carry over. One feed may complete many
        // frames, so next is called until it yields no message: with 16384 bytes a single feed
        // holds the whole stream, with 7 bytes each frame takes 17 feeds.
        FrameReader r;
        int frames = 0;
        for (size_t at = 0; at < stream.size(); at += chunk) {
            r.feed(stream.data() + at, std::min(chunk, stream.size() - at));
            while (r.next(f) == FrameReader::Result::Message) ++frames;
        }
        benchmark::DoNotOptimize(frames);
    }
    state.SetItemsProcessed(state.iterations() * 64);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(stream.size()));
}
}  // namespace

static void BM_FrameReaderWholeReads(benchmark::State& state) { readAll(state, 16384); }
static void BM_FrameReaderSmallReads(benchmark::State& state) { readAll(state, 7); }
BENCHMARK(BM_FrameReaderWholeReads);
BENCHMARK(BM_FrameReaderSmallReads);

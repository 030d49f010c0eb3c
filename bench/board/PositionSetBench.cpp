// The Expert's exact search on the stored position sets (bench/board/sets/, made by
// gridlark-position-set: 200 positions each from random and from cascade play at 30, 34, 38 and
// 42 free lines), the reworked search and the previous one side by side in one run: the share
// solved exactly within the time limit, the median and 99th percentile time (a search that runs
// out counts as the limit), and nodes per second. Each position starts from a cold table.
//
//   bench_expert_sets [--limit-ms N] [--solver both|expert|previous] [--sets a,b,...] [DIR]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board/ExpertPlayer.h"
#include "board/PositionText.h"
#include "tools/arena/previous/PreviousExpertPlayer.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kSets[] = {"random-30", "cascade-30", "random-34", "cascade-34",
                             "random-38", "cascade-38", "random-42", "cascade-42"};

struct Tally {
    int positions = 0;
    int exact = 0;
    std::vector<double> ms;
    uint64_t nodes = 0;
    double seconds = 0;
};

std::vector<gridlark::board::Board> readSet(const std::string& path) {
    std::vector<gridlark::board::Board> set;
    std::ifstream in(path);
    std::string line, error;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        gridlark::board::Board b;
        if (!gridlark::board::parseDrawnLines(line, b, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            std::exit(2);
        }
        set.push_back(b);
    }
    return set;
}

template <typename Player>
Tally measure(const std::vector<gridlark::board::Board>& set, Clock::duration limit) {
    Player player(22);
    Tally t;
    for (const gridlark::board::Board& b : set) {
        player.clearTable();
        const auto start = Clock::now();
        const auto r = player.solveBy(b, start + limit);
        const double took = std::chrono::duration<double>(Clock::now() - start).count();
        ++t.positions;
        t.exact += r.exact;
        t.ms.push_back(1000 * (r.exact ? took : std::chrono::duration<double>(limit).count()));
        t.nodes += r.nodes;
        t.seconds += took;
    }
    return t;
}

double at(std::vector<double> v, double fraction) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(fraction * static_cast<double>(v.size() - 1) + 0.5))];
}

void print(const std::string& set, const char* solver, const Tally& t) {
    std::printf("%-11s %-9s %4d/%-4d %6.1f%%  %9.2f  %9.2f  %10.0f\n", set.c_str(), solver, t.exact, t.positions,
                t.positions ? 100.0 * t.exact / t.positions : 0.0, at(t.ms, 0.5), at(t.ms, 0.99),
                t.seconds > 0 ? static_cast<double>(t.nodes) / t.seconds : 0.0);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    long limitMs = 1000;
    std::string solver = "both", only, dir = GRIDLARK_POSITION_SETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--limit-ms" && i + 1 < argc) {
            limitMs = std::max(1L, std::atol(argv[++i]));
        } else if (arg == "--solver" && i + 1 < argc) {
            solver = argv[++i];
        } else if (arg == "--sets" && i + 1 < argc) {
            only = "," + std::string(argv[++i]) + ",";
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: bench_expert_sets [--limit-ms N] [--solver both|expert|previous] [--sets a,b] [DIR]\n");
            return 2;
        } else {
            dir = arg;
        }
    }
    const auto limit = std::chrono::milliseconds(limitMs);
    std::printf("exact search within %ld ms, cold table, per position\n", limitMs);
    std::printf("%-11s %-9s %-9s %7s  %9s  %9s  %10s\n", "set", "solver", "exact", "share", "median ms", "p99 ms", "nodes/s");
    for (const char* name : kSets) {
        if (!only.empty() && only.find("," + std::string(name) + ",") == std::string::npos) continue;
        const std::vector<gridlark::board::Board> set = readSet(dir + "/" + name + ".txt");
        if (solver != "expert") print(name, "previous", measure<gridlark::previous::ExpertPlayer>(set, limit));
        if (solver != "previous") print(name, "expert", measure<gridlark::board::ExpertPlayer>(set, limit));
    }
    return 0;
}

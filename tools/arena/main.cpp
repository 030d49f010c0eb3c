// gridlark-arena: whole games between two computer levels; prints a's wins, draws and losses,
// the mean margin (a's boxes minus b's) and each level's turn times.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "tools/arena/Arena.h"
#include "tools/CommandLine.h"

namespace {

constexpr int kUsageError = 2;

const char* const kHelp =
    "usage: gridlark-arena --games N --first a|b|alternate --a LEVEL --b LEVEL\n"
    "                      [--rows R --cols C] [--budget-ms N] [--budget-a-ms N] [--budget-b-ms N]\n"
    "                      [--opening MIN MAX] [--seed N]\n"
    "\n"
    "Plays N whole games between player a and player b (LEVEL: easy, expert, or previous: the\n"
    "expert as it stood before its rework, kept for this comparison) and prints a's\n"
    "wins, draws and losses, the mean margin (a's boxes minus b's per game) and the 50th, 90th\n"
    "and 99th percentile and the longest of each player's turn times. A run of 20 games or\n"
    "more says every ten games, on standard error, how it stands so far.\n"
    "\n"
    "  --games N      1 to 100000\n"
    "  --first F      who moves first: a, b, or alternate (a in odd games)\n"
    "  --rows R       box rows, 1 to 9 (default 4); --cols C box columns, 1 to 9 (default 7)\n"
    "  --budget-ms N  the expert level's time per turn (default 800, 1 to 60000)\n"
    "  --budget-a-ms N, --budget-b-ms N  the same for one player only\n"
    "  --opening MIN MAX  start each game from MIN to MAX random safe lines (0 to 60), the same\n"
    "                 opening for two games in a row, so with --first alternate each player\n"
    "                 moves first from it once\n"
    "  --seed N       srand48(N) first, so the easy level's games are reproducible\n"
    "\n"
    "Exit status: 0 on success, 2 for bad options.\n";

struct Options {
    long games = 0;
    std::string first;
    gridlark::arena::Level a = gridlark::arena::Level::Easy, b = gridlark::arena::Level::Easy;
    bool haveA = false, haveB = false;
    long rows = 4, cols = 7, budgetMs = 800, budgetA = 0, budgetB = 0, seed = 1;
    long openingMin = 0, openingMax = 0;
    bool help = false;
};

bool parse(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
        auto number = [&](long min, long max, long& out) {
            return gridlark::tools::numberAfter(argc, argv, i, arg, min, max, out, error);
        };
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--games") {
            if (!number(1, 100000, o.games)) return false;
        } else if (arg == "--rows") {
            if (!number(1, gridlark::board::kMaxRows, o.rows)) return false;
        } else if (arg == "--cols") {
            if (!number(1, gridlark::board::kMaxCols, o.cols)) return false;
        } else if (arg == "--budget-ms") {
            if (!number(1, 60000, o.budgetMs)) return false;
        } else if (arg == "--budget-a-ms") {
            if (!number(1, 60000, o.budgetA)) return false;
        } else if (arg == "--budget-b-ms") {
            if (!number(1, 60000, o.budgetB)) return false;
        } else if (arg == "--opening") {
            if (!number(0, 60, o.openingMin) || !number(o.openingMin, 60, o.openingMax)) return false;
        } else if (arg == "--seed") {
            if (!number(0, 2147483647, o.seed)) return false;
        } else if (arg == "--first") {
            o.first = value ? value : "";
            if (o.first != "a" && o.first != "b" && o.first != "alternate") {
                error = "--first needs a, b or alternate";
                return false;
            }
            ++i;
        } else if (arg == "--a" || arg == "--b") {
            gridlark::arena::Level level;
            if (!value || !gridlark::arena::parseLevel(value, level)) {
                error = arg + " needs easy, expert or previous";
                return false;
            }
            (arg == "--a" ? o.a : o.b) = level;
            (arg == "--a" ? o.haveA : o.haveB) = true;
            ++i;
        } else {
            error = "unknown option " + arg + " (try --help)";
            return false;
        }
    }
    if (o.help) return true;
    if (o.games == 0 || o.first.empty() || !o.haveA || !o.haveB) {
        error = "--games, --first, --a and --b are required (try --help)";
        return false;
    }
    return true;
}

// Times are stored in seconds and printed in milliseconds. The fraction 1.0 picks the last sorted
// value, which is the maximum, and a player without turns gets zeros.
void printTimes(const char* who, gridlark::arena::Level level, const std::vector<double>& seconds) {
    std::printf("%s (%s) turn ms: p50 %.1f  p90 %.1f  p99 %.1f  max %.1f  (%zu turns)\n", who, gridlark::arena::levelName(level),
                1000 * gridlark::arena::percentile(seconds, 0.5), 1000 * gridlark::arena::percentile(seconds, 0.9),
                1000 * gridlark::arena::percentile(seconds, 0.99), 1000 * gridlark::arena::percentile(seconds, 1.0), seconds.size());
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "gridlark-arena: " << error << "\n";
        return kUsageError;
    }
    if (o.help) {
        std::cout << kHelp;
        return 0;
    }
    srand48(o.seed);
    const auto budgetA = std::chrono::milliseconds(o.budgetA ? o.budgetA : o.budgetMs);
    const auto budgetB = std::chrono::milliseconds(o.budgetB ? o.budgetB : o.budgetMs);
    gridlark::arena::Player a(o.a, budgetA), b(o.b, budgetB);
    gridlark::board::Board opening;
    int wins = 0, draws = 0, losses = 0;
    long margin = 0;
    std::vector<double> timesA, timesB;
    for (long game = 1; game <= o.games; ++game) {
        const bool aFirst = o.first == "a" || (o.first == "alternate" && game % 2 == 1);
        if (game % 2 == 1)
            opening = gridlark::arena::randomOpening(static_cast<int>(o.rows), static_cast<int>(o.cols),
                                                     static_cast<int>(o.openingMin), static_cast<int>(o.openingMax));
        const gridlark::arena::GameResult r = gridlark::arena::playGame(a, b, opening, aFirst, timesA, timesB);
        wins += r.scoreA > r.scoreB;
        draws += r.scoreA == r.scoreB;
        losses += r.scoreA < r.scoreB;
        margin += r.scoreA - r.scoreB;
        // Long runs say how they stand as they go, so a run stopped early still tells something.
        if (o.games >= 20 && game % 10 == 0)
            std::fprintf(stderr, "%ld of %ld games played: a wins %d  draws %d  losses %d\n", game, o.games, wins, draws,
                         losses);
    }
    std::printf("games %ld  a (%s) wins %d  draws %d  losses %d  mean margin %+.2f\n", o.games, gridlark::arena::levelName(o.a),
                wins, draws, losses, static_cast<double>(margin) / static_cast<double>(o.games));
    printTimes("a", o.a, timesA);
    printTimes("b", o.b, timesB);
    return 0;
}

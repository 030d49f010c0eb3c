// gridlark-position-set: reproducible lists of positions for the Expert's benchmark and tests, one
// per line in the drawn-lines form ("4x7 H-0-0 V-2-3 ..."), and their plain exact values.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <set>
#include <string>

#include "board/Cascade.h"
#include "board/PositionText.h"
#include "board/Retrograde.h"
#include "tools/CommandLine.h"

namespace {

constexpr int kUsageError = 2;
constexpr long kGamesPerPosition = 100;  // games tried per position asked for, before giving up

const char* const kHelp =
    "usage: gridlark-position-set --play random|cascade --free N --count K [--seed S]\n"
    "                             [--rows R --cols C]\n"
    "       gridlark-position-set --plain-values < positions.txt\n"
    "\n"
    "The first form plays games from the empty board (random: every box that can be taken is\n"
    "taken, else a random free line; cascade: the Easy level on both sides) and prints, for each\n"
    "game, the first position with N free lines and nothing to take for the side to move, until\n"
    "K different positions are printed. One position per line: the size, then the drawn lines in\n"
    "scan order, \"4x7 H-0-0 V-2-3\". The same options and seed give the same list.\n"
    "\n"
    "The second form reads such lines (blank lines and lines starting with '#' are copied) and\n"
    "prints each with its exact value in front: net boxes for the side to move, of those still\n"
    "open, by a plain retrograde analysis of every subset of its free lines (26 at most).\n"
    "\n"
    "  --rows R, --cols C  board size, 1 to 9 (default 4 x 7)\n"
    "  --seed S       srand48(S) first (default 1)\n"
    "\n"
    "Exit status: 0 on success, 1 when K positions cannot be found, 2 for bad options or input.\n";

struct Options {
    bool help = false;
    bool plainValues = false;
    std::string play;
    long free = -1, count = 0, seed = 1, rows = 4, cols = 7;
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
        } else if (arg == "--plain-values") {
            o.plainValues = true;
        } else if (arg == "--play") {
            o.play = value ? value : "";
            if (o.play != "random" && o.play != "cascade") {
                error = "--play needs random or cascade";
                return false;
            }
            ++i;
        } else if (arg == "--free") {
            if (!number(0, gridlark::board::kMaxLines, o.free)) return false;
        } else if (arg == "--count") {
            if (!number(1, 100000, o.count)) return false;
        } else if (arg == "--seed") {
            if (!number(0, LONG_MAX, o.seed)) return false;
        } else if (arg == "--rows") {
            if (!number(1, gridlark::board::kMaxRows, o.rows)) return false;
        } else if (arg == "--cols") {
            if (!number(1, gridlark::board::kMaxCols, o.cols)) return false;
        } else {
            error = "unknown option " + arg + " (try --help)";
            return false;
        }
    }
    if (!o.help && !o.plainValues && (o.play.empty() || o.free < 0 || o.count == 0)) {
        error = "--play, --free and --count are required, or --plain-values (try --help)";
        return false;
    }
    return true;
}

bool somethingToTake(const gridlark::board::Board& b) {
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c)
            if (b.boxSides[r][c] == 3) return true;
    return false;
}

// One turn of greedy random play: every box that can be taken, then a random line.
gridlark::board::TurnLines greedyRandomTurn(gridlark::board::Board b) {
    gridlark::board::TurnLines lines;
    std::array<gridlark::board::Line, gridlark::board::kMaxLines> free;
    while (!b.isFull()) {
        const int n = b.freeLines(free);
        int pick = static_cast<int>(lrand48() % n);
        for (int i = 0; i < n; ++i) {
            gridlark::board::Board next = b;
            if (next.apply(free[static_cast<size_t>(i)]).closed > 0) {
                pick = i;
                break;
            }
        }
        const gridlark::board::Line line = free[static_cast<size_t>(pick)];
        lines.add(line);
        if (!b.apply(line).keepsTurn()) break;
    }
    return lines;
}

// The first position of a whole game with `freeLines` left and nothing to take; false if the game
// passes that count in the middle of a capture.
bool positionOfGame(const Options& o, gridlark::board::Board& found) {
    gridlark::board::Board b(static_cast<int>(o.rows), static_cast<int>(o.cols));
    gridlark::board::Lrand48Source random;
    while (!b.isFull() && b.freeLineCount() >= o.free) {
        if (b.freeLineCount() == o.free && !somethingToTake(b)) {
            found = b;
            return true;
        }
        gridlark::board::Board copy = b;
        const gridlark::board::TurnLines turn = o.play == "cascade" ? gridlark::board::turn(copy, random) : greedyRandomTurn(b);
        for (int i = 0; i < turn.count; ++i) {
            b.apply(turn.lines[static_cast<size_t>(i)]);
            if (b.freeLineCount() == o.free && !somethingToTake(b)) {
                found = b;
                return true;
            }
        }
        b.mover = 1 - b.mover;
    }
    return false;
}

int generate(const Options& o) {
    srand48(o.seed);
    std::set<std::string> printed;
    for (long game = 0; game < o.count * kGamesPerPosition && static_cast<long>(printed.size()) < o.count; ++game) {
        gridlark::board::Board b;
        if (!positionOfGame(o, b)) continue;
        const std::string text = gridlark::board::drawnLinesText(b);
        if (printed.insert(text).second) std::cout << text << "\n";
    }
    if (static_cast<long>(printed.size()) < o.count) {
        std::cerr << "gridlark-position-set: only " << printed.size() << " positions found\n";
        return 1;
    }
    return 0;
}

int plainValues() {
    std::string line;
    for (int number = 1; std::getline(std::cin, line); ++number) {
        if (line.empty() || line[0] == '#') {
            std::cout << line << "\n";
            continue;
        }
        gridlark::board::Board b;
        std::string error;
        if (!gridlark::board::parseDrawnLines(line, b, error)) {
            std::cerr << "gridlark-position-set: line " << number << ": " << error << "\n";
            return kUsageError;
        }
        const gridlark::board::Retrograde oracle(b);
        if (!oracle.valid()) {
            std::cerr << "gridlark-position-set: line " << number << ": more than " << gridlark::board::Retrograde::kMaxFree
                      << " free lines\n";
            return kUsageError;
        }
        std::cout << oracle.value(b) << " " << line << "\n";
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    std::string error;
    if (!parse(argc, argv, o, error)) {
        std::cerr << "gridlark-position-set: " << error << "\n";
        return kUsageError;
    }
    if (o.help) {
        std::cout << kHelp;
        return 0;
    }
    return o.plainValues ? plainValues() : generate(o);
}

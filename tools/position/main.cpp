// gridlark-position: read a board position on standard input and print the lines the computer
// draws in one whole turn at the chosen level, one per output line (H-r-c or V-r-c), in order.
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "board/Cascade.h"
#include "board/ExpertPlayer.h"
#include "board/PositionText.h"
#include "tools/CommandLine.h"

namespace {

constexpr int kUsageError = 2;
// The largest grid takes 19 lines of 28 characters plus a newline, 551 bytes, which leaves ample
// room for trailing blanks.
constexpr size_t kMaxInputBytes = 64 * 1024;  // a 9 x 9 position is under 600 bytes

const char* const kHelp =
    "usage: gridlark-position [--level easy|expert] [--seed N] [--score A B] [--budget-ms N]\n"
    "                         [--explain] < position.txt\n"
    "\n"
    "Reads a dots-and-boxes position on standard input and prints the lines the computer\n"
    "draws in one whole turn: every line until one that closes nothing or the board is full,\n"
    "one per line as H-r-c or V-r-c, in the order drawn.\n"
    "\n"
    "Options:\n"
    "  --level L      easy (the cascade, the default) or expert (the search)\n"
    "  --seed N       call srand48(N) before the turn, so the easy level's random start is\n"
    "                 reproducible\n"
    "  --budget-ms N  the expert level's time for the whole turn (default 800, 1 to 60000)\n"
    "  --explain      (expert only) instead of the lines, what the search found: the best\n"
    "                 line, the whole turn it starts, its value (net boxes for the side to\n"
    "                 move, of those still open), whether that value is exact, nodes, time\n"
    "  --score A B    boxes already held by the computer (A) and its opponent (B);\n"
    "                 default 0 0: the boxes already complete count for nobody\n"
    "  --help         show this text\n"
    "\n"
    "Position format, rows x cols boxes (1 x 1 to 9 x 9), taken from the text:\n"
    "  line 2r   (r = 0 .. rows):   for each column c: '+' then \"--\" if H(r, c) is drawn,\n"
    "                               else two spaces; then a final '+'\n"
    "  line 2r+1 (r = 0 .. rows-1): for each column c: '|' if V(r, c) is drawn, else a space,\n"
    "                               then two characters of box interior (ignored); then '|'\n"
    "                               or a space for V(r, cols)\n"
    "Row 0 is the first text line. Trailing spaces may be missing.\n"
    "\n"
    "Example (2 x 3 boxes; box (0, 0) has three sides):\n"
    "  +--+  +  +\n"
    "  |  |\n"
    "  +  +  +  +\n"
    "  |\n"
    "  +--+--+--+\n"
    "\n"
    "Exit status: 0 on success, 2 for a malformed position or bad options.\n";

// Writes to standard error, so that standard output carries nothing but drawn lines or the help,
// and hands back the exit status for main to return.
int refuse(const std::string& message) {
    std::cerr << "gridlark-position: " << message << "\n";
    return kUsageError;
}

struct Options {
    bool help = false;
    bool expert = false;
    bool explain = false;
    long budgetMs = 800;
    // Kept apart from seed because 0 is a valid seed.
    bool seeded = false;
    long seed = 0;
    int score0 = 0;
    int score1 = 0;
};

bool parseOptions(int argc, char** argv, Options& o, std::string& error) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        long a = 0, b = 0;
        if (arg == "--help" || arg == "-h") {
            o.help = true;
        } else if (arg == "--seed") {
            if (i + 1 >= argc || !gridlark::tools::readInt(argv[i + 1], LONG_MIN, LONG_MAX, a)) {
                error = "--seed needs an integer";
                return false;
            }
            o.seeded = true;
            o.seed = a;
            ++i;
        } else if (arg == "--level") {
            const std::string level = i + 1 < argc ? argv[i + 1] : "";
            if (level != "easy" && level != "expert") {
                error = "--level needs easy or expert";
                return false;
            }
            o.expert = level == "expert";
            ++i;
        } else if (arg == "--explain") {
            o.explain = true;
        } else if (arg == "--budget-ms") {
            if (i + 1 >= argc || !gridlark::tools::readInt(argv[i + 1], 1, 60000, a)) {
                error = "--budget-ms needs milliseconds, 1 to 60000";
                return false;
            }
            o.budgetMs = a;
            ++i;
        } else if (arg == "--score") {
            if (i + 2 >= argc || !gridlark::tools::readInt(argv[i + 1], 0, 81, a) || !gridlark::tools::readInt(argv[i + 2], 0, 81, b)) {
                error = "--score needs two box counts, 0 to 81";
                return false;
            }
            o.score0 = static_cast<int>(a);
            o.score1 = static_cast<int>(b);
            i += 2;
        } else {
            error = "unknown option " + arg + " (try --help)";
            return false;
        }
    }
    if (o.explain && !o.expert) {
        error = "--explain needs --level expert";
        return false;
    }
    return true;
}

// False means too much input. The size is tested after each chunk, so text never outgrows the
// limit by more than one buffer; exactly 65536 bytes still pass.
bool readInput(std::string& text) {
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
        text.append(buffer, n);
        if (text.size() > kMaxInputBytes) return false;
    }
    return true;
}

std::string lineList(const gridlark::board::TurnLines& lines) {
    std::string text;
    for (int i = 0; i < lines.count; ++i) {
        if (i > 0) text += ' ';
        text += gridlark::board::lineName(lines.lines[static_cast<size_t>(i)]);
    }
    return text;
}

void explain(const gridlark::board::Answer& a, int openBoxes) {
    if (!a.found) {
        std::printf("best line: none (the board is full)\n");
        return;
    }
    std::printf("best line: %s\n", gridlark::board::lineName(a.best).c_str());
    std::printf("turn: %s\n", lineList(a.turn).c_str());
    if (a.exact) {
        std::printf("value: %+d of %d open boxes (exact)\n", a.value, openBoxes);
    } else {
        std::printf("value: %+d of %d open boxes (estimate, depth %d)\n", a.value, openBoxes, a.depth);
    }
    std::printf("nodes: %llu\n", static_cast<unsigned long long>(a.nodes));
    std::printf("time: %.1f ms\n", 1000 * a.seconds);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    std::string error;
    if (!parseOptions(argc, argv, options, error)) return refuse(error);
    if (options.help) {
        std::cout << kHelp;
        return 0;
    }
    std::string text;
    if (!readInput(text)) return refuse("the input is larger than any position (64 KiB)");
    gridlark::board::BoardPosition position;
    gridlark::board::PositionError where;
    if (!gridlark::board::parsePosition(text, position, where)) return refuse(where.describe());
    const int complete = gridlark::board::completeBoxes(position);
    if (options.score0 + options.score1 > complete)
        return refuse("--score " + std::to_string(options.score0) + " " + std::to_string(options.score1) +
                      " credits more boxes than the " + std::to_string(complete) + " already complete");

    position.scores = {options.score0, options.score1};
    position.mover = 0;
    gridlark::board::TurnLines lines;
    if (options.explain) {
        gridlark::board::ExpertPlayer expert;
        explain(expert.ask(position, std::chrono::milliseconds(options.budgetMs)), position.boxCount() - complete);
        return 0;
    }
    if (options.expert) {
        gridlark::board::ExpertPlayer expert;
        lines = expert.turn(position, std::chrono::milliseconds(options.budgetMs));
    } else {
        if (options.seeded) srand48(options.seed);
        gridlark::board::Lrand48Source random;
        lines = gridlark::board::turn(position, random);
    }
    for (int i = 0; i < lines.count; ++i) std::cout << gridlark::board::lineName(lines.lines[static_cast<size_t>(i)]) << "\n";
    return 0;
}

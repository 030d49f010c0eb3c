// The computer table's coach on the stored position sets (bench/board/sets/): how long a hint
// takes on the coach's own player (cold table, the hint's budget), and how far the search's
// guesses are from the truth where it cannot finish: each position guessed at a short budget
// and solved exactly, the mean error (plus: the guess says the mover does better than it does)
// and the mean absolute error, in net boxes; and the review of lines a long search calls best,
// where every finding is a false one, beside the earlier comparison of a guess before the line
// with one after it.
//
//   bench_coach [--count N] [--guess-ms N] [--solve-ms N] [--long-ms N] [DIR]
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "board/ExpertPlayer.h"
#include "board/PositionText.h"
#include "match/CoachBudgets.h"
#include "match/MatchReview.h"

namespace {

using Clock = std::chrono::steady_clock;
using gridlark::board::Answer;
using gridlark::board::Board;
using gridlark::board::ExpertPlayer;

const char* const kSets[] = {"random-30", "cascade-30", "random-34", "cascade-34",
                             "random-38", "cascade-38", "random-42", "cascade-42"};

std::vector<Board> readSet(const std::string& path, size_t count) {
    std::vector<Board> set;
    std::ifstream in(path);
    std::string line, error;
    while (set.size() < count && std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        Board b;
        if (!gridlark::board::parseDrawnLines(line, b, error)) {
            std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
            std::exit(2);
        }
        set.push_back(b);
    }
    if (set.empty()) {
        std::fprintf(stderr, "%s: no positions\n", path.c_str());
        std::exit(2);
    }
    return set;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<size_t>(share * static_cast<double>(values.size())))];
}

void hintTimes(const char* name, const std::vector<Board>& set, ExpertPlayer& coach) {
    std::vector<double> ms;
    int exact = 0, late = 0;
    for (const Board& b : set) {
        coach.clearTable();
        const auto start = Clock::now();
        const Answer a = coach.ask(b, gridlark::match::kHintBudget);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        exact += a.exact;
        late += ms.back() > 1000;
    }
    std::printf("%-11s %5zu %7.2f %9.1f %9.1f %9.1f %6d\n", name, set.size(), static_cast<double>(exact) / set.size(),
                percentile(ms, 0.5), percentile(ms, 0.99), percentile(ms, 1.0), late);
}

void guessErrors(const char* name, const std::vector<Board>& set, ExpertPlayer& coach, std::chrono::milliseconds guessBudget,
                 std::chrono::milliseconds solveBudget) {
    int guesses = 0, unsolved = 0, offByMore = 0, worst = 0;
    long signedSum = 0, absSum = 0;
    for (const Board& b : set) {
        coach.clearTable();
        const Answer guess = coach.ask(b, guessBudget);
        if (guess.exact || !guess.found) continue;
        coach.clearTable();
        const gridlark::board::SearchResult truth = coach.solveBy(b, Clock::now() + solveBudget);
        if (!truth.exact) {
            ++unsolved;
            continue;
        }
        const int error = guess.value - truth.value;
        ++guesses;
        signedSum += error;
        absSum += std::abs(error);
        worst = std::max(worst, std::abs(error));
        // Net boxes: a box off moves the net by two.
        offByMore += std::abs(error) / 2 >= gridlark::match::kGuessedLossBoxes;
    }
    if (guesses == 0) {
        std::printf("%-11s %7d guesses (%d not solved in time)\n", name, guesses, unsolved);
        return;
    }
    std::printf("%-11s %7d %9.2f %9.2f %6d %11.2f %9d\n", name, guesses, static_cast<double>(signedSum) / guesses,
                static_cast<double>(absSum) / guesses, worst, static_cast<double>(offByMore) / guesses, unsolved);
}

// The review of a line a long search calls best: a finding there is one that is not. The
// review's way (the best line valued as the drawn one, by the position each leaves) beside the
// earlier one (the guess for the player before the line against the guess after it).
void nearBestLines(const char* name, const std::vector<Board>& set, ExpertPlayer& coach, std::chrono::milliseconds longBudget) {
    ExpertPlayer reference(gridlark::match::kCoachTableBits);
    int lines = 0, reported = 0, reportedBefore = 0;
    for (const Board& b : set) {
        reference.clearTable();
        const Answer good = reference.ask(b, longBudget);
        Board after = b;
        if (!good.found || after.apply(good.best).keepsTurn()) continue;  // a line that passes the turn
        // The position as a match: its lines drawn by the computer, then the player's line.
        std::vector<gridlark::match::PlayedLine> match;
        std::array<gridlark::board::Line, gridlark::board::kMaxLines> all{};
        const int count = Board(b.rows, b.cols).freeLines(all);
        for (int i = 0; i < count; ++i)
            if (b.isDrawn(all[static_cast<size_t>(i)])) match.push_back({all[static_cast<size_t>(i)], 0});
        match.push_back({good.best, 1});
        coach.clearTable();
        const auto findings = gridlark::match::reviewMatch(b.rows, b.cols, match, 1, coach, gridlark::match::kReviewBudget);
        coach.clearTable();
        Board before = b;
        before.mover = 1;
        const Answer best = coach.ask(before, gridlark::match::kReviewBudget);
        after.mover = 0;
        const Answer rest = coach.ask(after, gridlark::match::kReviewBudget);
        const int lostBefore = (best.value + rest.value) / 2;
        ++lines;
        reported += !findings.empty();
        reportedBefore += !(best.exact && rest.exact) ? lostBefore >= gridlark::match::kGuessedLossBoxes : lostBefore >= 1;
    }
    std::printf("%-11s %6d %10d %12d\n", name, lines, reported, reportedBefore);
}

}  // namespace

int main(int argc, char** argv) {
    size_t count = 25;
    long guessMs = 20, solveMs = 20000, longMs = 2000;
    std::string dir = GRIDLARK_POSITION_SETS;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--count" && i + 1 < argc) {
            count = static_cast<size_t>(std::max(1L, std::atol(argv[++i])));
        } else if (arg == "--guess-ms" && i + 1 < argc) {
            guessMs = std::max(1L, std::atol(argv[++i]));
        } else if (arg == "--long-ms" && i + 1 < argc) {
            longMs = std::max(1L, std::atol(argv[++i]));
        } else if (arg == "--solve-ms" && i + 1 < argc) {
            solveMs = std::max(1L, std::atol(argv[++i]));
        } else if (arg.rfind("--", 0) == 0) {
            std::fprintf(stderr, "usage: bench_coach [--count N] [--guess-ms N] [--solve-ms N] [--long-ms N] [DIR]\n");
            return 2;
        } else {
            dir = arg;
        }
    }
    ExpertPlayer coach(gridlark::match::kCoachTableBits);
    std::printf("hint: ask() at %lld ms on the coach's player, cold table, %zu positions a set\n",
                static_cast<long long>(gridlark::match::kHintBudget.count()), count);
    std::printf("%-11s %5s %7s %9s %9s %9s %6s\n", "set", "pos", "exact", "median ms", "p99 ms", "max ms", ">1 s");
    for (const char* name : kSets) hintTimes(name, readSet(dir + "/" + name + ".txt", count), coach);

    std::printf("\nguesses at %ld ms against the exact value (solved within %ld ms), net boxes for the mover\n", guessMs, solveMs);
    std::printf("%-11s %7s %9s %9s %6s %11s %9s\n", "set", "guesses", "mean err", "mean |err|", "worst", "share >= 2 box", "unsolved");
    for (const char* name : {"random-30", "cascade-30", "random-34", "cascade-34", "random-38", "cascade-38"})
        guessErrors(name, readSet(dir + "/" + name + ".txt", count), coach, std::chrono::milliseconds(guessMs),
                    std::chrono::milliseconds(solveMs));

    std::printf("\nthe review of lines a %ld ms search calls best, at the review's %lld ms a position: reported as losses\n", longMs,
                static_cast<long long>(gridlark::match::kReviewBudget.count()));
    std::printf("%-11s %6s %10s %12s\n", "set", "lines", "review", "guess-vs-guess");
    for (const char* name : {"random-38", "random-42"})
        nearBestLines(name, readSet(dir + "/" + name + ".txt", count), coach, std::chrono::milliseconds(longMs));

    coach.clearTable();
    const Answer empty = coach.ask(Board(4, 7), gridlark::match::kHintBudget);
    std::printf("\nempty 4 x 7 board at the hint's budget: %s, value %+d (%s)\n", gridlark::board::lineName(empty.best).c_str(),
                empty.value, empty.exact ? "exact" : "guess");
    return 0;
}

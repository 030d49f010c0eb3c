// The computer's Easy level: a fixed cascade of board scans on the plain board.
//
//   1. take every three-sided box whose last side gives no neighbour a third side;
//   2. a box is still open: with a safe line left, take every open box and play the safe line;
//      without one, take an opened chain but its last two boxes (a loop: four), unless it holds
//      every box still free;
//   3. nothing open: a safe line from a random start, else hand over one box, else two, else
//      the first free line (which asks for another turn when it closes a box).
//
// Every line goes through Board::apply, so the boxes are credited to the board's mover. The
// lines drawn are recorded in order, so the scene can replay them through its own rules.
#pragma once

#include <array>

#include "board/Board.h"

namespace gridlark::board {

// Uniform draws in [0, 1). The game reads the C library's 48-bit generator; tests script them.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual double next() = 0;
};

// lrand48() / 2^31: the game's generator, seeded once per process by the scene's random().
class Lrand48Source : public RandomSource {
public:
    double next() override;
};

// Direction codes of the cascade's chosen line.
inline constexpr int kHorizontal = 1;
inline constexpr int kVertical = 2;

// What a search leaves for the line that follows it.
struct CascadeScratch {
    int moveRow = 0;
    int moveCol = 0;
    int moveDir = kHorizontal;
    int threeRow = 0;   // three-sided box found by sides3 / sides3not
    int threeCol = 0;
    int chainCount = 0;  // boxes of the chain being sacrificed
    bool chainIsLoop = false;
};

// The lines one turn drew, in order.
struct TurnLines {
    std::array<Line, kMaxLines> lines{};
    int count = 0;
    void add(const Line& line) {
        if (count < kMaxLines) lines[count++] = line;
    }
};

class Cascade {
public:
    Cascade(Board& board, RandomSource& random, CascadeScratch& scratch) : b(board), rng(random), s(scratch) {}

    void makemove();                // one run of the cascade
    void takesafe3s();
    bool sides3() { return sides3not(-1, -1); }
    bool sides3not(int r, int c);
    void takeall3s();
    void takeallbut(int r, int c);
    void takebox(int r, int c);
    bool sides01();
    bool randhedge(int r0, int c0);
    bool randvedge(int r0, int c0);
    bool safehedge(int r, int c) const;
    bool safevedge(int r, int c) const;
    bool singleton();
    bool doubleton();
    bool ldub(int r, int c) const;
    bool rdub(int r, int c) const;
    bool udub(int r, int c) const;
    bool ddub(int r, int c) const;
    void sac(int r, int c);
    void incount(int from, int r, int c);
    void outcount(int from, int r, int c);
    void makeanymove();

    TurnLines drawn;               // every line this cascade drew
    bool captureBranchRan = false; // step 2 ran: the scene checks for the end of the match
    bool matchOverAfterCaptures = false;  // ... and the first two seats hold every box
    bool anotherTurn = false;      // makeanymove's line closed a box: the computer moves again
    bool lastLineClosed() const { return last.keepsTurn(); }

private:
    Board& b;
    RandomSource& rng;
    CascadeScratch& s;

    void draw(const Line& line);
    void drawHorizontal(int r, int c) { draw(Line{true, r, c}); }
    void drawVertical(int r, int c) { draw(Line{false, r, c}); }
    void takeedge(int dir, int r, int c);
    bool lineOfSideUndrawn(int r, int c, int code) const;
    void drawLineOfSide(int r, int c, int code);
    bool harmless(int r, int c) const;
    bool quietLineStillSafe() const;
    void playQuietLine();
    Applied last;  // what the last drawn line did
};

// The computer's whole turn: the cascade, run again while its last line closed a box, until a
// line closes nothing or the board is full. The board's mover is credited.
TurnLines turn(Board& board, RandomSource& random);

}  // namespace gridlark::board

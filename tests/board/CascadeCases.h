// Whole turns of the Easy level on known positions, shared by the plain-board tests and the
// match scene's tests: a position in the gridlark-position text format, the scores, the exact
// lines of the turn (srand48(1) before it), and how many times the scene ends the match.
#pragma once

#include <string>
#include <vector>

struct TurnCase {
    const char* id;
    const char* position;
    int score0, score1;
    std::vector<std::string> expected;  // every line of the turn, in drawing order
    int gameOvers;                      // gameOver calls the scene makes in that turn
};

inline const std::vector<TurnCase> kCascadeCases = {
        // No safe line; a chain of 5 opened at its left end. The computer takes 3 and leaves
        // (0, 3) and (0, 4), which one line takes; the unopened chain below stays as it is.
        TurnCase{"ChainOf5TakesThreeLeavesTwo",
                 "+--+--+--+--+--+\n"
                 "|\n"
                 "+--+--+--+--+--+\n"
                 "\n"
                 "+--+--+--+--+--+\n",
                 0, 0, {"V-0-1", "V-0-2", "V-0-3", "V-0-5"}, 0},
        // A chain of 2: nothing taken, only the far side of the second box.
        TurnCase{"ChainOf2TakesNoneDrawsFarSide",
                 "+--+--+\n"
                 "|\n"
                 "+--+--+\n"
                 "\n"
                 "+--+--+\n",
                 0, 0, {"V-0-2"}, 0},
        // A loop of 6 opened by V(0, 1): the computer takes 2 and leaves 4 in two pairs.
        TurnCase{"LoopOf6TakesTwoLeavesFour",
                 "+--+--+--+\n"
                 "|  |     |\n"
                 "+  +--+  +\n"
                 "|        |\n"
                 "+--+--+--+\n"
                 "\n"
                 "+--+--+--+\n",
                 0, 0, {"H-1-0", "V-1-1", "H-1-2"}, 0},
        // The opened chain holds every box still free: all of it is taken and the match ends.
        TurnCase{"ChainHoldingEveryFreeBoxIsTakenWhole",
                 "+--+--+--+--+--+\n"
                 "|\n"
                 "+--+--+--+--+--+\n"
                 "|  |  |  |  |  |\n"
                 "+--+--+--+--+--+\n",
                 2, 3, {"V-0-1", "V-0-2", "V-0-3", "V-0-4", "V-0-5"}, 1},
        // No safe line, nothing open: the single box (0, 0) is handed over before the pair.
        TurnCase{"SingleBoxBeforePair",
                 "+--+--+--+--+\n"
                 "   |  |     |\n"
                 "+  +--+  +  +\n",
                 0, 0, {"H-1-0"}, 0},
        // The same with (0, 0) complete: now the pair goes, by the side between its boxes.
        TurnCase{"PairWhenNoSingleBox",
                 "+--+--+--+--+\n"
                 "|  |  |     |\n"
                 "+--+--+  +  +\n",
                 0, 0, {"V-0-3"}, 0},
        // Safe captures that fill the board: the last resort then draws nothing, and the end
        // of the match is left to the controller's turn change (no capture branch ran).
        TurnCase{"SafeCaptureFillsTheBoard",
                 "+--+\n"
                 "|\n"
                 "+--+\n",
                 0, 0, {"V-0-1"}, 0},
        TurnCase{"TwoThreeSidedBoxesFacingEachOther",
                 "+--+--+\n"
                 "|     |\n"
                 "+--+--+\n",
                 0, 0, {"V-0-1"}, 0},
        // Fault mended: the captures draw the only safe line, H(1, 3), chosen before them. It is
        // not drawn a second time; the board is full and the match ends.
        TurnCase{"CapturesDrewTheChosenSafeLine",
                 "+--+--+--+--+--+--+--+\n"
                 "|                    |\n"
                 "+--+--+--+  +--+--+--+\n",
                 0, 0, {"V-0-1", "V-0-2", "V-0-3", "V-0-6", "V-0-5", "V-0-4", "H-1-3"}, 1},
        // Fault mended: a full board; the last resort draws nothing and asks for no turn.
        TurnCase{"FullBoardDrawsNothing",
                 "+--+\n"
                 "|  |\n"
                 "+--+\n",
                 1, 0, {}, 0}};

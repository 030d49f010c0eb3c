// The computer opponent's cascade on known positions: each case is a position in the
// gridlark-position text format and the exact lines of one whole computer turn.
#include <cstdlib>

#include "tests/board/BoardFixture.h"

namespace {

using Lines = std::vector<std::string>;

struct TurnCase {
    const char* id;
    const char* position;
    int score0, score1;
    Lines expected;  // every line of the turn, in drawing order
    int gameOvers;   // gameOver calls the turn makes
};

class ComputerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(ComputerTurn, DrawsExactlyTheseLines) {
    const TurnCase& k = GetParam();
    ScenePtr scene = sceneFrom(k.position, k.score0, k.score1);
    srand48(1);
    scene->playComputerTurn();
    EXPECT_EQ(scene->linesDrawn, k.expected);
    EXPECT_EQ(scene->gameOverCalls, k.gameOvers);
    EXPECT_TRUE(sideCountsConsistent(*scene));
}

INSTANTIATE_TEST_SUITE_P(
    Positions, ComputerTurn,
    ::testing::Values(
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
                 1, 0, {}, 0}),
    [](const auto& info) { return std::string(info.param.id); });

struct SafeCaptureCase {
    const char* id;
    const char* position;
    Lines taken;  // what takesafe3s alone draws
};

class TakeSafe3s : public ::testing::TestWithParam<SafeCaptureCase> {};

TEST_P(TakeSafe3s, TakesBoxesWhoseLastSideOpensNothing) {
    ScenePtr scene = sceneFrom(GetParam().position);
    scene->takesafe3s();
    EXPECT_EQ(scene->linesDrawn, GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Positions, TakeSafe3s,
    ::testing::Values(
        SafeCaptureCase{"MissingSideOnTheBorder", "+--+  +  +\n   |\n+--+  +  +\n", {"V-0-0"}},
        SafeCaptureCase{"NeighbourWithNoSide", "+  +--+  +\n      |\n+  +--+  +\n", {"V-0-1"}},
        SafeCaptureCase{"NeighbourWithOneSide", "+--+--+  +\n      |\n+  +--+  +\n", {"V-0-1"}},
        SafeCaptureCase{"NeighbourWithThreeSides", "+--+--+  +\n|     |\n+--+--+  +\n", {"V-0-1"}},
        // The chain opening: the missing side leads into a two-sided box and is left alone.
        SafeCaptureCase{"ChainOpeningLeft", "+--+--+  +\n      |\n+--+--+  +\n", {}},
        SafeCaptureCase{"MissingBottomIntoOneSidedBox", "+--+\n|  |\n+  +\n\n+--+\n", {"H-1-0"}},
        SafeCaptureCase{"MissingTopIntoTwoSidedBox", "+--+\n|\n+  +\n|  |\n+--+\n", {}}),
    [](const auto& info) { return std::string(info.param.id); });

TEST(ComputerTurn, CapturesEveryThreeSidedBoxThenPlaysASafeLine) {
    // The top chain is open at (0, 0); below it, every line is safe.
    const char* position =
        "+--+--+--+--+--+\n"
        "|\n"
        "+--+--+--+--+--+\n"
        "\n"
        "+  +  +  +  +  +\n";
    for (long seed = 0; seed < 16; ++seed) {
        ScenePtr scene = sceneFrom(position);
        srand48(seed);
        scene->playComputerTurn();
        ASSERT_EQ(scene->linesDrawn.size(), 6u) << "seed " << seed;
        EXPECT_EQ(Lines(scene->linesDrawn.begin(), scene->linesDrawn.begin() + 5),
                  (Lines{"V-0-1", "V-0-2", "V-0-3", "V-0-4", "V-0-5"}));
        EXPECT_EQ(scene->scores[0], 5);
        EXPECT_EQ(boxesWithSides(*scene, 3), 0) << "seed " << seed << " gave a box away with "
                                                << scene->linesDrawn.back();
    }
}

// Fault mended: the captures spoil the chosen safe line (box (0, 3) gets a second side), so the
// computer searches again instead of handing (0, 3) over.
TEST(ComputerTurn, SafeLineSpoiledByTheCapturesIsReplacedBySafeOne) {
    const char* position =
        "+--+--+--+--+\n"
        "|\n"
        "+--+--+--+  +\n"
        "\n"
        "+  +  +  +  +\n";
    int spoiledChoices = 0;
    for (long seed = 0; seed < 64; ++seed) {
        ScenePtr probe = sceneFrom(position);
        srand48(seed);
        ASSERT_TRUE(probe->sides01());
        const bool bordersBox03 = (probe->moveDir == gameScene::kHorizontal && probe->moveRow == 1 &&
                                   probe->moveCol == 3) ||
                                  (probe->moveDir == gameScene::kVertical && probe->moveRow == 0 &&
                                   probe->moveCol == 4);
        spoiledChoices += bordersBox03;

        ScenePtr scene = sceneFrom(position);
        srand48(seed);
        scene->playComputerTurn();
        ASSERT_EQ(scene->linesDrawn.size(), 4u) << "seed " << seed;
        EXPECT_EQ(Lines(scene->linesDrawn.begin(), scene->linesDrawn.begin() + 3),
                  (Lines{"V-0-1", "V-0-2", "V-0-3"}));
        EXPECT_EQ(boxesWithSides(*scene, 3), 0) << "seed " << seed << ": " << scene->linesDrawn.back();
    }
    EXPECT_GT(spoiledChoices, 0) << "no seed chose the line the captures spoil; the case is not covered";
}

TEST(ComputerTurn, FirstLineOnAnEmptyBoardStartsFromTheRandomDraws) {
    for (long seed = 1; seed <= 20; ++seed) {
        srand48(seed);
        const bool horizontal = lrand48() / 2147483648.0 < 0.5;
        const int r0 = static_cast<int>(4 * (lrand48() / 2147483648.0));
        const int c0 = static_cast<int>(7 * (lrand48() / 2147483648.0));
        ScenePtr scene = bareScene(4, 7);
        scene->addNamedBoard();
        scene->sideToMove = 0;
        srand48(seed);
        scene->playComputerTurn();
        EXPECT_EQ(scene->linesDrawn, Lines{gameScene::generateLineName(r0, c0, horizontal)}) << "seed " << seed;
    }
}

// Played from positions of whole games: while a safe line is left once the open boxes are
// taken, the computer never gives a box its third side.
TEST(ComputerTurn, NeverGivesAThirdSideWhileASafeLineExists) {
    for (long seed = 0; seed < 40; ++seed) {
        srand48(seed);
        ScenePtr scene = bareScene(4, 7);
        while (!scene->isBoardFull()) {
            // The computer's turn.
            scene->sideToMove = 0;
            scene->turnIndex = 0;
            scene->playComputerTurn();
            if (scene->isBoardFull()) break;
            bool safeLineLeft = false;
            for (int r = 0; r <= 4 && !safeLineLeft; ++r)
                for (int c = 0; c <= 7 && !safeLineLeft; ++c)
                    safeLineLeft = scene->safehedge(r, c) || scene->safevedge(r, c);
            if (boxesWithSides(*scene, 3) > 0) {
                EXPECT_FALSE(safeLineLeft) << "seed " << seed << ": a box was given away with safe lines left";
            }
            // The opponent: a random free line.
            int r, c;
            bool horizontal;
            do {
                horizontal = lrand48() % 2 == 0;
                r = static_cast<int>(lrand48() % (horizontal ? 5 : 4));
                c = static_cast<int>(lrand48() % (horizontal ? 7 : 8));
            } while (horizontal ? scene->hedge[r][c] > 0 : scene->vedge[r][c] > 0);
            scene->sideToMove = 1;
            scene->turnIndex = 1;
            horizontal ? scene->hmove(r, c) : scene->vmove(r, c);
        }
        EXPECT_EQ(scene->scores[0] + scene->scores[1], 28) << "seed " << seed;
        EXPECT_TRUE(sideCountsConsistent(*scene));
    }
}

TEST(ComputerTurn, MakeanymoveOnAFullBoardAsksForNoFurtherTurn) {
    ScenePtr scene = sceneFrom("+--+--+\n|  |  |\n+--+--+\n");
    scene->makeanymove();
    EXPECT_TRUE(scene->linesDrawn.empty());
    EXPECT_EQ(scene->replyRequests, 0);
    EXPECT_EQ(scene->boxSides[0][0], 4);
}

TEST(ComputerTurn, MakeanymoveTakesAnotherTurnWhenItsLineCompletesABox) {
    ScenePtr scene = sceneFrom("+--+--+\n|  |  |\n+--+  +\n");
    scene->makeanymove();
    EXPECT_EQ(scene->linesDrawn, Lines{"H-1-1"});
    EXPECT_EQ(scene->replyRequests, 1);
}

}  // namespace

// The match scene's computer seat plays the plain board's cascade: the same lines, drawn through
// the scene's rules (view, crediting), with the scene's end-of-match and further-turn calls.
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Cascade.h"
#include "harness/BoardScene.h"
#include "tests/board/CascadeCases.h"

namespace matchtest {
namespace {

using Lines = std::vector<std::string>;

class SceneComputerTurn : public ::testing::TestWithParam<TurnCase> {};

TEST_P(SceneComputerTurn, DrawsTheCascadesLinesAndEndsTheMatchAsBefore) {
    const TurnCase& k = GetParam();
    ScenePtr scene = sceneFrom(k.position, k.score0, k.score1);
    srand48(1);
    playComputerTurn(*scene);
    EXPECT_EQ(scene->linesDrawn, k.expected);
    EXPECT_EQ(scene->gameOverCalls, k.gameOvers);
    EXPECT_TRUE(sideCountsConsistent(*scene));
}

INSTANTIATE_TEST_SUITE_P(Positions, SceneComputerTurn, ::testing::ValuesIn(kCascadeCases),
                         [](const auto& info) { return std::string(info.param.id); });

// The scene's turn: one cascade, again only when its last resort asked for another turn (the
// scene schedules that one after a new pause).
gridlark::board::TurnLines scenesTurn(gridlark::board::Board& b) {
    gridlark::board::Lrand48Source random;
    gridlark::board::TurnLines all;
    for (int run = 0; run <= b.boxCount(); ++run) {
        gridlark::board::CascadeScratch scratch;
        gridlark::board::Cascade cascade(b, random, scratch);
        cascade.makemove();
        for (int i = 0; i < cascade.drawn.count; ++i) all.add(cascade.drawn.lines[i]);
        if (!cascade.anotherTurn || b.isFull()) break;
    }
    return all;
}

// Whole games: every computer turn of the scene equals the plain cascade's on a copy of the
// scene's board with the same random draws, and the scores stay the same.
TEST(SceneComputerTurn, MatchesThePlainCascadeThroughWholeGames) {
    for (long seed = 0; seed < 30; ++seed) {
        ScenePtr scene = bareScene(4, 7);
        addNamedBoard(*scene);
        srand48(seed);
        while (!scene->isBoardFull()) {
            scene->matchState.setSide(0);
            scene->matchState.setMover(0);
            gridlark::board::Board copy = scene->boardState;
            unsigned short saved[3] = {0, 0, 0};
            unsigned short* state = seed48(saved);  // read the generator's state ...
            for (int i = 0; i < 3; ++i) saved[i] = state[i];
            seed48(saved);                          // ... and put it back unchanged
            scene->linesDrawn.clear();
            playComputerTurn(*scene);
            seed48(saved);
            gridlark::board::TurnLines expected = scenesTurn(copy);
            Lines names;
            for (int i = 0; i < expected.count; ++i) names.push_back(gridlark::board::lineName(expected.lines[i]));
            ASSERT_EQ(scene->linesDrawn, names) << "seed " << seed;
            ASSERT_EQ(scene->scores, copy.scores) << "seed " << seed;
            if (scene->isBoardFull()) break;
            // The opponent: one random free line per turn.
            std::array<gridlark::board::Line, gridlark::board::kMaxLines> free;
            const int n = scene->boardState.freeLines(free);
            const gridlark::board::Line line = free[static_cast<size_t>(lrand48() % n)];
            scene->matchState.setMover(1);
            scene->matchState.setSide(1);
            line.horizontal ? scene->hmove(line.r, line.c) : scene->vmove(line.r, line.c);
        }
    }
}

TEST(SceneComputerTurn, MakeanymoveTakesAnotherTurnWhenItsLineCompletesABox) {
    ScenePtr scene = sceneFrom("+--+--+--+\n|  |  |\n+--+  +  +\n");
    scene->makeanymove();
    EXPECT_EQ(scene->linesDrawn, Lines{"H-1-1"});
    EXPECT_EQ(scene->replyRequests, 1);
}

// Fault mended: a line that closes the last box asked for another turn, whose pause could fire
// into the next match; the match is over, so none is asked for.
TEST(SceneComputerTurn, MakeanymoveClosingTheLastBoxAsksForNoFurtherTurn) {
    ScenePtr scene = sceneFrom("+--+--+\n|  |  |\n+--+  +\n");
    scene->makeanymove();
    EXPECT_EQ(scene->linesDrawn, Lines{"H-1-1"});
    EXPECT_EQ(scene->replyRequests, 0);
}

TEST(SceneComputerTurn, MakeanymoveOnAFullBoardAsksForNoFurtherTurn) {
    ScenePtr scene = sceneFrom("+--+--+\n|  |  |\n+--+--+\n");
    scene->makeanymove();
    EXPECT_TRUE(scene->linesDrawn.empty());
    EXPECT_EQ(scene->replyRequests, 0);
    EXPECT_EQ(scene->boxSides[0][0], 4);
}

// The scene's single steps leave their choice in its scratch members, as the cascade does.
TEST(SceneComputerTurn, StepsLeaveTheirChoiceInTheScratchMembers) {
    ScenePtr scene = sceneFrom("+--+--+\n|\n+--+--+\n");
    ASSERT_TRUE(scene->sides3());
    EXPECT_EQ(scene->threeRow, 0);
    EXPECT_EQ(scene->threeCol, 0);
    scene->chainCount = 0;
    scene->incount(0, 0, 0);
    EXPECT_EQ(scene->chainCount, 2);
    EXPECT_FALSE(scene->chainIsLoop);
    EXPECT_TRUE(scene->linesDrawn.empty()) << "counting draws nothing";
}

}  // namespace
}  // namespace matchtest

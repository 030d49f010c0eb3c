// The computer opponent's Easy level as the scene plays it. The cascade itself is the plain
// board's (board/Cascade.cpp); each member here runs one of its steps on a copy of the board and
// replays the lines it drew through sethedge/setvedge, so crediting, turn keeping and drawing are
// the same as for a person.
#include "engine/Log.h"
#include "match/gameScene.h"

namespace {

// One source serves the whole program, built on the first call, so the cascades and randomNum draw
// from a single running sequence.
gridlark::board::RandomSource& gameRandom() {
    static gridlark::board::Lrand48Source source;
    return source;
}

}  // namespace

// Runs one step and returns its answer once the lines it drew are on the real board. With an
// invalid board size the step never runs and the result is false, so variables a caller's lambda
// would fill keep their initial values.
template <class Step>
bool gameScene::runCascade(Step step) {
    if (!boardSizeValid()) return false;
    // The step draws on this copy, so boardState still lacks the new lines when replayLines hands
    // them to sethedge and setvedge.
    gridlark::board::Board copy = boardState;
    gridlark::board::Cascade cascade(copy, gameRandom(), cascadeScratch);
    const bool result = step(cascade);
    replayLines(cascade.drawn);
    return result;
}

// Replays the lines in the order they were drawn; only the first `count` entries are read.
void gameScene::replayLines(const gridlark::board::TurnLines& lines) {
    for (int i = 0; i < lines.count; ++i) {
        const gridlark::board::Line& line = lines.lines[static_cast<size_t>(i)];
        line.horizontal ? sethedge(line.r, line.c) : setvedge(line.r, line.c);
    }
}

// The cascade ends with runCascade, so the lambda copies its three flags out first. By the time
// they are tested, the lines have been replayed.
void gameScene::makemove() {
    bool captureBranch = false, matchOver = false, anotherTurn = false;
    runCascade([&](gridlark::board::Cascade& k) {
        k.makemove();
        captureBranch = k.captureBranchRan;
        matchOver = k.matchOverAfterCaptures;
        anotherTurn = k.anotherTurn;
        return true;
    });
    // The last resort closed a box: another turn after a new pause, unless the match is over
    // (a pause scheduled then would play into the next match).
    if (anotherTurn && !isBoardFull()) makemovewrapper();
    // Only the capture branch logs the move and can report the end of the match from here.
    if (!captureBranch) return;
    engine::log("makemove move %d", scores[0] + scores[1]);
    // matchOver was found on the copy, while the scores are read after the replay and so include
    // the boxes just credited.
    if (matchOver) {
        engine::log("Game over.\n Score: Red = %d,Blue = %d", scores[0], scores[1]);
        gameOver(scores[0], scores[1]);
    }
}

// The comma expression gives runCascade the bool it expects from a step that has no answer of its
// own.
void gameScene::takesafe3s() {
    runCascade([](gridlark::board::Cascade& k) { return k.takesafe3s(), true; });
}

// A true or false answer comes back only after any lines drawn on the way have been replayed.
bool gameScene::sides3() {
    return runCascade([](gridlark::board::Cascade& k) { return k.sides3(); });
}

bool gameScene::sides3not(int r, int c) {
    return runCascade([=](gridlark::board::Cascade& k) { return k.sides3not(r, c); });
}

void gameScene::takeall3s() {
    runCascade([](gridlark::board::Cascade& k) { return k.takeall3s(), true; });
}

void gameScene::takeallbut(int r, int c) {
    runCascade([=](gridlark::board::Cascade& k) { return k.takeallbut(r, c), true; });
}

void gameScene::takebox(int r, int c) {
    runCascade([=](gridlark::board::Cascade& k) { return k.takebox(r, c), true; });
}

bool gameScene::sides01() {
    return runCascade([](gridlark::board::Cascade& k) { return k.sides01(); });
}

bool gameScene::randhedge(int r, int c) {
    return runCascade([=](gridlark::board::Cascade& k) { return k.randhedge(r, c); });
}

bool gameScene::randvedge(int r, int c) {
    return runCascade([=](gridlark::board::Cascade& k) { return k.randvedge(r, c); });
}

// A pure question: it bypasses runCascade, so nothing is replayed, and its own scratch leaves
// cascadeScratch untouched for the running game.
bool gameScene::safehedge(int r, int c) const {
    gridlark::board::Board copy = boardState;
    gridlark::board::CascadeScratch scratch;
    return gridlark::board::Cascade(copy, gameRandom(), scratch).safehedge(r, c);
}

bool gameScene::safevedge(int r, int c) const {
    gridlark::board::Board copy = boardState;
    gridlark::board::CascadeScratch scratch;
    return gridlark::board::Cascade(copy, gameRandom(), scratch).safevedge(r, c);
}

bool gameScene::singleton() {
    return runCascade([](gridlark::board::Cascade& k) { return k.singleton(); });
}

bool gameScene::doubleton() {
    return runCascade([](gridlark::board::Cascade& k) { return k.doubleton(); });
}

bool gameScene::ldub(int r, int c) const { return pairTest(r, c, &gridlark::board::Cascade::ldub); }
bool gameScene::rdub(int r, int c) const { return pairTest(r, c, &gridlark::board::Cascade::rdub); }
bool gameScene::udub(int r, int c) const { return pairTest(r, c, &gridlark::board::Cascade::udub); }
bool gameScene::ddub(int r, int c) const { return pairTest(r, c, &gridlark::board::Cascade::ddub); }

// Shared body of the four pair tests, which differ only in the member pointer passed in; like
// safehedge, it replays nothing.
bool gameScene::pairTest(int r, int c, bool (gridlark::board::Cascade::*test)(int, int) const) const {
    gridlark::board::Board copy = boardState;
    gridlark::board::CascadeScratch scratch;
    gridlark::board::Cascade cascade(copy, gameRandom(), scratch);
    // The parentheses are needed because a call binds tighter than `.*`.
    return (cascade.*test)(r, c);
}

void gameScene::sac(int r, int c) {
    runCascade([=](gridlark::board::Cascade& k) { return k.sac(r, c), true; });
}

void gameScene::incount(int from, int r, int c) {
    runCascade([=](gridlark::board::Cascade& k) { return k.incount(from, r, c), true; });
}

void gameScene::outcount(int from, int r, int c) {
    runCascade([=](gridlark::board::Cascade& k) { return k.outcount(from, r, c), true; });
}

void gameScene::makeanymove() {
    bool anotherTurn = false;
    runCascade([&](gridlark::board::Cascade& k) {
        k.makeanymove();
        anotherTurn = k.anotherTurn;
        return true;
    });
    // isBoardFull is asked after the replay, so it counts the lines just drawn, and a full board
    // schedules no further turn.
    if (anotherTurn && !isBoardFull()) makemovewrapper();
}

// Each call advances the sequence the cascades draw from, so an extra call changes the computer's
// later random choices.
double gameScene::randomNum() {
    return gameRandom().next();
}

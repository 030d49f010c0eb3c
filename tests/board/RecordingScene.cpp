#include "tests/board/RecordingScene.h"

#include "engine/Node.h"
#include "engine/Ref.h"

void RecordingScene::addNamedBoard() {
    if (boardLayout) return;
    boardLayout = engine::Node::create();
    addChild(boardLayout);
    auto addNamed = [this](const std::string& name) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        boardLayout->addChild(node);
    };
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c < cols; ++c) addNamed(generateLineName(r, c, true));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c <= cols; ++c) addNamed(generateLineName(r, c, false));
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) addNamed(generateBoxName(r, c));
    // The tree holds them now; no frame loop runs to drain the pool's references.
    engine::AutoreleasePool::current().drain();
}

void RecordingScene::playComputerTurn() {
    // Each further turn needs a completed box, so rows x cols + 1 runs bound the loop.
    for (int turn = 0; turn <= rows * cols; ++turn) {
        const int asked = replyRequests;
        makemove();
        if (replyRequests == asked) return;
    }
}

void RecordingScene::gameOver(int score0, int score1) {
    ++gameOverCalls;
    gameOverScore0 = score0;
    gameOverScore1 = score1;
}

void RecordingScene::sendData(int r, int c, bool horizontal, const std::string& /*accountId*/) {
    sent.push_back(generateLineName(r, c, horizontal));
}

void RecordingScene::setLine(engine::Node* button, int /*side*/) {
    linesDrawn.push_back(button->getName());
}

void RecordingScene::enableSquareSprite(int r, int c, const std::string& /*picture*/, int /*seat*/) {
    boxesShown.push_back(generateBoxName(r, c));
}

void RecordingScene::makemovewrapper() {
    ++replyRequests;
}

// TEMPORARY stand-in for the board view's two drawing calls, so the rules link and can be seen
// to draw. The full board view (board/BoardView.cpp) replaces this file.
#include "engine/Node.h"
#include "match/gameScene.h"

void gameScene::setLine(engine::Node* button, int /*side*/) {
    if (!button) return;
    button->setColor(engine::Color3B(255, 255, 0));
    button->setOpacity(255);
}

void gameScene::enableSquareSprite(int r, int c, const std::string& /*picture*/, int /*seat*/) {
    if (!boardLayout) return;
    if (engine::Node* box = boardLayout->getChildByName(generateBoxName(r, c))) box->setVisible(true);
}

// The computer's turn, watchable: the rules have applied all its lines already; the board shows
// them one per beat, each with the boxes it closed. The turn passes to the player only once the
// last one is in sight, so the player's clock starts full and no line can be drawn meanwhile.
#include "match/gameScene.h"

void gameScene::paceComputerLine(const gridlark::board::Line& line, const gridlark::board::Applied& boxes) {
    const std::string picture = isSeat(turnIndex) ? players[static_cast<size_t>(turnIndex)].image : "";
    const PacedLine paced{line, turnIndex, boxes, picture};
    if (lineBeatRunning) {
        pacedLines.push_back(paced);
        return;
    }
    // A line after a quiet beat shows at once; the beat brings the ones that follow it.
    showPacedLine(paced);
    lineBeatRunning = true;
    schedule(&gameScene::showNextPacedLine, kComputerLineBeat);
}

void gameScene::showPacedLine(const PacedLine& paced) {
    // The computer's turn lasts until its last line is shown, so setLine colours it as its own.
    if (boardLayout)
        if (engine::Node* button = boardLayout->getChildByName(generateLineName(paced.line.r, paced.line.c, paced.line.horizontal)))
            setLine(button, paced.seat);
    for (int i = 0; i < paced.boxes.closed; ++i) enableSquareSprite(paced.boxes.boxRow[i], paced.boxes.boxCol[i], paced.picture, paced.seat);
}

void gameScene::showNextPacedLine(float /*dt*/) {
    if (pacedLines.empty()) {
        lineBeatRunning = false;
        unschedule(&gameScene::showNextPacedLine);
        return;
    }
    const PacedLine next = pacedLines.front();
    pacedLines.erase(pacedLines.begin());
    showPacedLine(next);
    if (!pacedLines.empty() || !handBackAfterPacing) return;
    handBackAfterPacing = false;
    if (gameRunning && turnIndex == computerSide) handTurnBackFromComputer();
}

// The seat's count on its panel keeps to the boxes in sight.
int gameScene::boxesStillToShow(int seat) const {
    int boxes = 0;
    for (const PacedLine& paced : pacedLines) boxes += paced.seat == seat ? paced.boxes.closed : 0;
    return boxes;
}

void gameScene::handTurnBackWhenShown() {
    if (pacingLines()) {
        handBackAfterPacing = true;
        return;
    }
    handTurnBackFromComputer();
}

void gameScene::dropPacedLines() {
    pacedLines.clear();
    handBackAfterPacing = false;
    lineBeatRunning = false;
    unschedule(&gameScene::showNextPacedLine);
}

void gameScene::flushPacedLines() {
    for (const PacedLine& paced : pacedLines) showPacedLine(paced);
    dropPacedLines();
}

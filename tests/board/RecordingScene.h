// A gameScene that stands in for the match controller and the board view, so one whole turn of
// the computer can be played headless and the lines it draws read back in order.
#pragma once

#include <string>
#include <vector>

#include "match/gameScene.h"

class RecordingScene : public gameScene {
public:
    // Heap-only, like every node: create with new, end with release().
    RecordingScene() = default;

    // Give the scene a board layout holding a node for every line and box, named as the board
    // view names them, so setLine reports each committed line by name.
    void addNamedBoard();

    // The computer's whole turn: makemove, then again while makeanymove asked for another turn.
    void playComputerTurn();

    std::vector<std::string> linesDrawn;  // names of the lines setLine was called for, in order
    std::vector<std::string> boxesShown;  // names of the boxes enableSquareSprite showed
    std::vector<std::string> sent;        // lines sendData sent
    int gameOverCalls = 0;
    int gameOverScore0 = -1;
    int gameOverScore1 = -1;
    int replyRequests = 0;                // makemovewrapper calls (the computer's reply asked for)

    void gameOver(int score0, int score1) override;
    void sendData(int r, int c, bool horizontal, const std::string& accountId) override;
    void setLine(engine::Node* button, int side) override;
    void enableSquareSprite(int r, int c, const std::string& picture, int seat) override;
    void makemovewrapper() override;
};

// The match scene as tests see it: a scene whose calls to the room client, its board view and its
// match controller are recorded. The service fakes are the shared ones (tests/services).
#pragma once

#include <string>
#include <vector>

#include "engine/Node.h"
#include "match/gameScene.h"

namespace matchtest {

// The scene with its requests to the room client recorded: moves and chat lines it would send,
// and the answers a client that is not connected gives at once (start, system player). With
// `movesReachClient` the moves also go on to the client, as the real scene sends them.
//
// The board view and the controller are recorded too: lines and boxes shown, the end of the
// match, the computer's reply asked for. With `boardOnly` those calls stop there, so the rules and
// the computer seat run on a scene with no controller behind it and one whole computer turn can
// be read back line by line.
class RecordingScene : public gameScene {
public:
    struct Move {
        int r, c;
        bool horizontal;
        std::string accountId;
    };
    void sendData(int r, int c, bool horizontal, const std::string& accountId) override {
        moves.push_back({r, c, horizontal, accountId});
        if (movesReachClient) gameScene::sendData(r, c, horizontal, accountId);
    }
    void postChat(const std::string& text) override { sent.push_back(text); }
    void onStartGameDone(int) override { ++startRequests; }
    void onSystemPlayerCreated(GridlarkGame::liveroom_struct) override { ++systemPlayerRequests; }

    void gameOver(int score0, int score1) override {
        ++gameOverCalls;
        gameOverScore0 = score0;
        gameOverScore1 = score1;
        if (!boardOnly) gameScene::gameOver(score0, score1);
    }
    void setLine(engine::Node* button, int side) override {
        linesDrawn.push_back(button ? button->getName() : std::string());
        if (!boardOnly) gameScene::setLine(button, side);
    }
    void enableSquareSprite(int r, int c, const std::string& picture, int seat) override {
        boxesShown.push_back(generateBoxName(r, c));
        if (!boardOnly) gameScene::enableSquareSprite(r, c, picture, seat);
    }
    void makemovewrapper() override {
        ++replyRequests;
        if (!boardOnly) gameScene::makemovewrapper();
    }

    // The names of the lines sendData was given, in order ("H-1-0").
    std::vector<std::string> movesSent() const {
        std::vector<std::string> names;
        for (const Move& m : moves) names.push_back(generateLineName(m.r, m.c, m.horizontal));
        return names;
    }

    bool movesReachClient = false;
    bool boardOnly = false;
    std::vector<Move> moves;
    std::vector<std::string> sent;        // chat lines
    int startRequests = 0;
    int systemPlayerRequests = 0;

    int gameOverCalls = 0;
    int gameOverScore0 = -1;              // the scores of the last gameOver call
    int gameOverScore1 = -1;
    std::vector<std::string> linesDrawn;  // the names of the line nodes setLine was given
    std::vector<std::string> boxesShown;  // the names of the boxes enableSquareSprite showed
    int replyRequests = 0;                // makemovewrapper calls (the computer's reply asked for)

protected:
    ~RecordingScene() override = default;
};

}  // namespace matchtest

// Scenes built from positions in the gridlark-position text format, for the tests of the scene's
// rules and computer seat (thin calls into the plain board): a recording scene on its own, with
// no controller and no real board view, only named line and box nodes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "board/PositionText.h"
#include "engine/Node.h"
#include "engine/Ref.h"
#include "harness/Fakes.h"
#include "match/gameScene.h"

namespace matchtest {

// Puts a position on a scene: size, lines and side counts; scores and turn are left alone.
inline void loadPosition(const gridlark::board::BoardPosition& p, gameScene& scene) {
    scene.rows = p.rows;
    scene.cols = p.cols;
    scene.clearBoardState();
    scene.hedge = p.hedge;
    scene.vedge = p.vedge;
    scene.boxSides = p.boxSides;
}

// Gives the scene a board layout holding a node for every line and box, named as the board view
// names them, so setLine reports each committed line by name.
inline void addNamedBoard(gameScene& scene) {
    if (scene.boardLayout) return;
    scene.boardLayout = engine::Node::create();
    scene.addChild(scene.boardLayout);
    auto addNamed = [&scene](const std::string& name) {
        engine::Node* node = engine::Node::create();
        node->setName(name);
        scene.boardLayout->addChild(node);
    };
    for (int r = 0; r <= scene.rows; ++r)
        for (int c = 0; c < scene.cols; ++c) addNamed(gameScene::generateLineName(r, c, true));
    for (int r = 0; r < scene.rows; ++r)
        for (int c = 0; c <= scene.cols; ++c) addNamed(gameScene::generateLineName(r, c, false));
    for (int r = 0; r < scene.rows; ++r)
        for (int c = 0; c < scene.cols; ++c) addNamed(gameScene::generateBoxName(r, c));
    // The tree holds them now; no frame loop runs to drain the pool's references.
    engine::AutoreleasePool::current().drain();
}

// The computer's whole turn: makemove, then again while makeanymove asked for another turn.
inline void playComputerTurn(RecordingScene& scene) {
    // Each further turn needs a completed box, so rows x cols + 1 runs bound the loop.
    for (int turn = 0; turn <= scene.rows * scene.cols; ++turn) {
        const int asked = scene.replyRequests;
        scene.makemove();
        if (scene.replyRequests == asked) return;
    }
}

struct ReleaseScene {
    void operator()(gameScene* scene) const { scene->release(); }
};
using ScenePtr = std::unique_ptr<RecordingScene, ReleaseScene>;

// A recording scene on its own: its board-view and controller calls are recorded only.
inline ScenePtr boardOnlyScene() {
    ScenePtr scene(new RecordingScene());
    scene->boardOnly = true;
    return scene;
}

// A local match with the computer on move (seat 0, side 0), scores as given, and named line
// and box nodes so the scene records every line it draws. Fails the test on a bad position.
inline ScenePtr sceneFrom(const std::string& text, int score0 = 0, int score1 = 0) {
    ScenePtr scene = boardOnlyScene();
    gridlark::board::BoardPosition position;
    gridlark::board::PositionError error;
    EXPECT_TRUE(gridlark::board::parsePosition(text, position, error)) << error.describe() << "\n" << text;
    loadPosition(position, *scene);
    scene->scores = {score0, score1};
    scene->hasVirtualPlayer = true;
    scene->matchState.setMover(0);
    scene->matchState.setSide(0);
    addNamedBoard(*scene);
    return scene;
}

// A scene with no board view at all: the rules must still keep the state.
inline ScenePtr bareScene(int rows, int cols) {
    ScenePtr scene = boardOnlyScene();
    scene->rows = rows;
    scene->cols = cols;
    scene->clearBoardState();
    scene->hasVirtualPlayer = true;
    return scene;
}

// Number of boxes with exactly `sides` sides drawn.
inline int sceneBoxesWithSides(const gameScene& scene, int sides) {
    int n = 0;
    for (int r = 0; r < scene.rows; ++r)
        for (int c = 0; c < scene.cols; ++c) n += scene.boxSides[r][c] == sides;
    return n;
}

// The side counts match the lines (the invariant every rule keeps).
inline bool sideCountsConsistent(const gameScene& scene) {
    for (int r = 0; r < scene.rows; ++r) {
        for (int c = 0; c < scene.cols; ++c) {
            const int drawn = (scene.hedge[r][c] > 0) + (scene.hedge[r + 1][c] > 0) + (scene.vedge[r][c] > 0) +
                              (scene.vedge[r][c + 1] > 0);
            if (drawn != scene.boxSides[r][c]) return false;
        }
    }
    return true;
}

}  // namespace matchtest

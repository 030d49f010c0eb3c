// Scenes built from positions in the gridlark-position text format, for the tests of the scene's
// rules and computer seat (thin calls into the plain board).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/board/RecordingScene.h"
#include "tools/position/PositionText.h"

// Puts a position on a scene: size, lines and side counts; scores and turn are left alone.
inline void loadPosition(const BoardPosition& p, gameScene& scene) {
    scene.rows = p.rows;
    scene.cols = p.cols;
    scene.clearBoardState();
    scene.hedge = p.hedge;
    scene.vedge = p.vedge;
    scene.boxSides = p.boxSides;
}

struct ReleaseScene {
    void operator()(gameScene* scene) const { scene->release(); }
};
using ScenePtr = std::unique_ptr<RecordingScene, ReleaseScene>;

// A local match with the computer on move (seat 0, side 0), scores as given, and named line
// and box nodes so the scene records every line it draws. Fails the test on a bad position.
inline ScenePtr sceneFrom(const std::string& text, int score0 = 0, int score1 = 0) {
    ScenePtr scene(new RecordingScene());
    BoardPosition position;
    PositionError error;
    EXPECT_TRUE(parsePosition(text, position, error)) << error.describe() << "\n" << text;
    loadPosition(position, *scene);
    scene->scores = {score0, score1};
    scene->hasVirtualPlayer = true;
    scene->turnIndex = 0;
    scene->sideToMove = 0;
    scene->addNamedBoard();
    return scene;
}

// A scene with no board view at all: the rules must still keep the state.
inline ScenePtr bareScene(int rows, int cols) {
    ScenePtr scene(new RecordingScene());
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

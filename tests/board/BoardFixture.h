// Plain boards built from positions in the gridlark-position text format, for the board tests.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/Board.h"
#include "board/Cascade.h"
#include "board/PositionText.h"

using Lines = std::vector<std::string>;

// The position with seat 0 on move and the scores as given. Fails the test on a bad position.
inline gridlark::board::Board boardFrom(const std::string& text, int score0 = 0, int score1 = 0) {
    gridlark::board::Board b;
    gridlark::board::PositionError error;
    EXPECT_TRUE(gridlark::board::parsePosition(text, b, error)) << error.describe() << "\n" << text;
    b.scores = {score0, score1};
    b.mover = 0;
    return b;
}

inline Lines namesOf(const gridlark::board::TurnLines& turn) {
    Lines names;
    for (int i = 0; i < turn.count; ++i) names.push_back(gridlark::board::lineName(turn.lines[static_cast<size_t>(i)]));
    return names;
}

// Number of boxes with exactly `sides` sides drawn.
inline int boxesWithSides(const gridlark::board::Board& b, int sides) {
    int n = 0;
    for (int r = 0; r < b.rows; ++r)
        for (int c = 0; c < b.cols; ++c) n += b.boxSides[r][c] == sides;
    return n;
}

// Draws scripted in order; past the end of the script, 0.
class ScriptedRandom : public gridlark::board::RandomSource {
public:
    explicit ScriptedRandom(std::vector<double> draws) : values(std::move(draws)) {}
    double next() override { return used < values.size() ? values[used++] : 0.0; }
    size_t used = 0;

private:
    std::vector<double> values;
};

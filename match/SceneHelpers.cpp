// Small helpers the whole scene uses: the random integer on the C library's 48-bit generator
// (shared with the computer opponent) and the field split for node names and move data.
#include <cstdlib>
#include <ctime>

#include "match/gameScene.h"

int gameScene::random(int min, int max) {
    static bool seeded = false;
    if (!seeded) {
        srand48(static_cast<long>(std::time(nullptr)));
        seeded = true;
    }
    // An empty range has no value to draw from (and would divide by zero): give its lower end.
    if (max <= min) return min;
    return min + static_cast<int>(lrand48() % (static_cast<long>(max) - min));
}

std::vector<std::string> gameScene::split(const std::string& text, char delimiter) {
    std::vector<std::string> pieces;
    split(text, delimiter, pieces);
    return pieces;
}

void gameScene::split(const std::string& text, char delimiter, std::vector<std::string>& out) {
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find(delimiter, start);
        if (end == std::string::npos) {
            out.push_back(text.substr(start));
            return;
        }
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
}

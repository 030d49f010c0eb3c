// The Expert's search for the browser: one call that a Web Worker makes with a position in the
// one-line text form ("4x7 H-0-0 V-2-3") and a time budget, answered as JSON text. The worker
// runs the search off the page's thread, so frames go on while it thinks.
#include <emscripten/emscripten.h>

#include <chrono>
#include <memory>
#include <string>

#include "board/ExpertPlayer.h"
#include "board/PositionText.h"

namespace {

using gridlark::board::Answer;
using gridlark::board::Board;
using gridlark::board::ExpertPlayer;

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '"' || c == '\\') out += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) out += c;
    }
    return out + "\"";
}

std::string answerJson(const Answer& a) {
    std::string turn;
    for (int i = 0; i < a.turn.count; ++i)
        turn += (i ? "," : "") + quoted(gridlark::board::lineName(a.turn.lines[i]));
    return "{\"found\":" + std::string(a.found ? "true" : "false") + ",\"best\":" +
           quoted(a.found ? gridlark::board::lineName(a.best) : "") + ",\"turn\":[" + turn +
           "],\"value\":" + std::to_string(a.value) + ",\"exact\":" + (a.exact ? "true" : "false") +
           ",\"depth\":" + std::to_string(a.depth) + ",\"nodes\":" + std::to_string(a.nodes) +
           ",\"seconds\":" + std::to_string(a.seconds) + "}";
}

}  // namespace

extern "C" {

// The answer as JSON ({"error": ...} for a position that cannot be read); the text stays valid
// until the next call.
EMSCRIPTEN_KEEPALIVE const char* expertAsk(const char* position, int budgetMillis) {
    static std::unique_ptr<ExpertPlayer> player = std::make_unique<ExpertPlayer>();  // its tables, made once
    static std::string result;
    Board board;
    std::string error;
    if (!gridlark::board::parseDrawnLines(position ? position : "", board, error)) {
        result = "{\"error\":" + quoted(error) + "}";
        return result.c_str();
    }
    if (budgetMillis < 1) budgetMillis = 1;
    result = answerJson(player->ask(board, std::chrono::milliseconds(budgetMillis)));
    return result.c_str();
}

}

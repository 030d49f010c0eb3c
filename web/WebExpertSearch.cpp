// The Expert's search in the browser: the position goes to a Web Worker (expert-worker.js, the
// search built on its own), so the page draws its frames while it thinks; its turn comes back as
// line names through an exported function and joins the main-thread queue. A cancelled or
// outdated answer is dropped by its turn number.
#include <emscripten/emscripten.h>

#include <memory>
#include <sstream>

#include "board/PositionText.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Scheduler.h"
#include "match/ExpertSearchJob.h"
#include "match/gameScene.h"

namespace {

// The job of the search in flight (one at a time), found again when its answer arrives.
std::weak_ptr<ExpertSearchJob> searching;
int searchingTurn = 0;

EM_JS(void, webExpertAsk, (int turn, const char* position, int budgetMs), {
    if (!Module.expertWorker) {
        Module.expertWorker = new Worker('gridlark-expert-worker.js');
        Module.expertWorker.onmessage = (e) => {
            const answer = e.data.answer;
            const lines = answer ? answer.turn.join(' ') : '';
            const text = allocateUTF8(lines);
            Module._webExpertDone(e.data.id, answer ? 1 : 0, text);
            _free(text);
        };
    }
    Module.expertWorker.postMessage({id: turn, position: UTF8ToString(position), budgetMs: budgetMs});
});

}  // namespace

bool gameScene::expertResultPending() const {
    return expertJob && !expertJob->ready && searching.lock() == expertJob && searchingTurn == expertJob->turn;
}

void gameScene::launchExpertSearch(int turn) {
    searching = expertJob;
    searchingTurn = turn;
    std::string position = gridlark::board::drawnLinesText(expertJob->searched);
    webExpertAsk(turn, position.c_str(), int(expertTurnBudget.count()));
}

void gameScene::stopExpertSearch() {
    // The worker finishes its search; the answer then belongs to no turn and is dropped.
    searching.reset();
    searchingTurn = 0;
}

void gameScene::waitForExpertSearch() {}

extern "C" EMSCRIPTEN_KEEPALIVE void webExpertDone(int turn, int found, const char* lineNames) {
    std::shared_ptr<ExpertSearchJob> job = searching.lock();
    if (!job || turn != searchingTurn || job->turn != turn) return;
    searching.reset();
    gridlark::board::TurnLines lines;
    std::istringstream names(lineNames ? lineNames : "");
    for (std::string name; names >> name;) {
        gridlark::board::Line line;
        if (gridlark::board::parseLineName(name, line)) lines.add(line);
    }
    if (!found || lines.count == 0) {
        engine::log("the expert's worker gave no turn; the cascade plays this one");
        gridlark::board::Board copy = job->searched;
        gridlark::board::Lrand48Source random;
        lines = gridlark::board::turn(copy, random);
    }
    job->lines = lines;
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread([job, turn] {
        if (!job->scene || job->turn != turn) return;
        job->ready = true;
        job->scene->playExpertTurnWhenDue();
    });
}

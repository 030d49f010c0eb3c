// Hints, undo and the review at the computer table (free play only, never online). A Hint
// button asks the Expert for the player's best line (exact where the search finishes, its best
// guess otherwise, within a second) and marks it on the board until the next line; Undo takes
// back the player's last turn and the computer's answer; after the match the result banner
// offers "Review": the player's lines that lost boxes against best play. Every search runs on
// the coach's own worker, never on the main thread.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "board/ExpertPlayer.h"
#include "match/CoachWorker.h"
#include "match/MatchHistory.h"
#include "match/MatchReview.h"

class gameScene;
namespace engine {
class Node;
namespace ui {
class Button;
}
}  // namespace engine

class ComputerTableCoach {
public:
    static constexpr const char* kHintButtonName = "coachHint";
    static constexpr const char* kUndoButtonName = "coachUndo";
    static constexpr const char* kReviewButtonName = "resultReview";
    static constexpr const char* kHintMarkName = "hintMark";
    static constexpr const char* kReviewPanelName = "reviewPanel";
    static constexpr const char* kReviewCloseName = "reviewClose";
    static constexpr const char* kReviewProgressName = "reviewProgress";  // the panel's row while it runs
    static constexpr int kTagReviewProgress = 4713;  // the action that shows the review's progress
    static constexpr const char* kNothingLost = "No boxes lost against best play.";
    // Search time of a hint, and of each position of a review; tests shorten them.
    static std::chrono::milliseconds hintBudget;
    static std::chrono::milliseconds reviewBudget;

    explicit ComputerTableCoach(gameScene& scene) : scene(scene) {}

    void addButtons();                // under the player's seat panel
    void matchStarted();              // a fresh history, no review
    void lineDrawn(const gridlark::board::Line& line, int seat);  // every line the rules applied
    void matchOver();                 // the review starts on the worker
    void stop();                      // the scene leaves: the worker is joined
    void waitForSearch() { worker.wait(); }  // tests: the running search ends; its result comes with the next frame

    void askForHint();
    bool undoAllowed() const;
    bool undoLastTurn();              // false when there was nothing to take back
    engine::ui::Button* makeReviewButton();  // for the result banner; null without a worker
    void showReview();
    void closeReview();

    const gridlark::match::MatchHistory& history() const { return played; }
    const std::vector<gridlark::match::ReviewFinding>& findings() const { return reviewFindings; }
    bool reviewReady() const { return reviewDone; }
    int reviewProgress() const { return reviewPercent ? reviewPercent->load() : 0; }  // percent
    static std::string hintText(const gridlark::board::Answer& answer);
    static std::string reviewProgressText(int percent);  // "Reviewing the match... 40%"

private:
    int playerSeat() const;
    bool playersTurn() const;
    void showHint(const gridlark::board::Answer& answer);
    void clearHint();
    void replayHistory();
    void updateReviewProgress();

    gameScene& scene;
    gridlark::match::CoachWorker worker;
    gridlark::match::MatchHistory played;
    std::shared_ptr<gridlark::board::Answer> hintAnswer;
    gridlark::board::Board hintBoard;          // the position the hint was asked for
    std::shared_ptr<std::vector<gridlark::match::ReviewFinding>> reviewResult;
    std::shared_ptr<std::atomic<int>> reviewPercent;
    std::vector<gridlark::match::ReviewFinding> reviewFindings;
    bool reviewDone = false;
    bool hintSearching = false;
    engine::ui::Button* hintButton = nullptr;
    engine::ui::Button* undoButton = nullptr;
};

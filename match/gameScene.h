// The match scene: one class shared by the board rules, the computer opponent, the board view
// and the match flow. Members are grouped by concern; each group names the source file that
// defines it. Add a new concern as a new group with its own file.
//
// Seams: the rules call out of their own concern only through the five virtual members of the
// "calls out of the rules" group (gameOver, sendData, setLine, enableSquareSprite,
// makemovewrapper). The match scene's own files define them; a test or a tool with no controller
// or no screen derives from gameScene and overrides them to record the calls
// (matchtest::RecordingScene in tests/match/harness/Fakes.h does so, with `boardOnly` for the
// tests of the rules and the computer seat).
//
// No board view: with boardLayout null the rules skip setLine and enableSquareSprite (and the
// announcing family skips sendData) and still update every member of the board state.
//
// Online concerns: the groups "online room session", "online move sync and leaving", "system
// players and search" and "in-game chat" hold what the local match and its furniture already
// call, and the handlers of the room client's notices. The scene listens to nothing itself: its
// online session (match/OnlineSession.h) is the client's listener and calls those handlers.
#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <thread>
#include <functional>
#include <string>
#include <vector>

#include "kit/ComputerLevelSetting.h"
#include "kit/NetworkRechablity.h"
#include "board/Board.h"
#include "board/Cascade.h"
#include "match/BoardView.h"
#include "match/ChatPanel.h"
#include "match/MatchState.h"
#include "match/OnlineSession.h"
#include "match/ResultBanner.h"
#include "match/SearchScreen.h"
#include "match/SeatPanel.h"
#include "match/TurnClock.h"
#include "kit/StorageWrapper.h"
#include "engine/EventDispatcher.h"
#include "engine/Layer.h"
#include "engine/ui/IMEDispatcher.h"
#include "engine/ui/ListView.h"
#include "engine/ui/TextField.h"
#include "engine/ui/Widget.h"
#include "match/Player_C.h"
#include "roomclient/Listeners.h"
#include "services/Adverts.h"
#include "services/Leaderboard.h"
#include "services/Share.h"

class ActivityIndicator;
class ComputerTableCoach;
struct ExpertSearchJob;
class Utilities;
namespace engine {
class Label;
class LayerColor;
class ProgressTimer;
class Scene;
namespace ui {
class Button;
class Layout;
}  // namespace ui
}  // namespace engine

class gameScene : public engine::Layer,
                  public services::AdvertListener,
                  public services::ShareListener,
                  public services::LeaderboardListener,
                  public NetworkRechablityListener {
public:
    using TouchType = engine::ui::Widget::TouchEventType;

    // Fixed storage: the largest board any caller may ask for, and the seats of a room.
    static constexpr int kMaxRows = gridlark::board::kMaxRows;
    static constexpr int kMaxCols = gridlark::board::kMaxCols;
    static constexpr int kMaxSeats = gridlark::board::kMaxSeats;

    // Direction codes of the computer opponent (takeedge, moveDir).
    static constexpr int kHorizontal = gridlark::board::kHorizontal;
    static constexpr int kVertical = gridlark::board::kVertical;

    gameScene();  // out of line: the coach is an incomplete type here

    // ------------------------------------------------------------------ board state
    // Defined in match/BoardRules.cpp, as thin calls into the match state (match/MatchState.h),
    // which owns the board (lines, side counts, scores) and the seat and side on move. The names
    // below are views of its members. Indices are zero-based; a value > 0 means drawn.
    gridlark::match::MatchState matchState;
    gridlark::board::Board& boardState = matchState.board();
    int& rows = boardState.rows;   // box rows, 1 .. kMaxRows ("Rows"); 9 until set up
    int& cols = boardState.cols;   // box columns, 1 .. kMaxCols ("Cols")
    gridlark::board::Board::HorizontalLines& hedge = boardState.hedge;  // H(r, c), r 0..rows, c 0..cols-1
    gridlark::board::Board::VerticalLines& vedge = boardState.vedge;    // V(r, c), r 0..rows-1, c 0..cols
    gridlark::board::Board::BoxGrid& boxSides = boardState.boxSides;    // drawn sides of box (r, c), 0..4
    std::array<int, kMaxSeats>& scores = boardState.scores;   // boxes per seat; a local match uses 0 and 1
    // The seat on move in `players`; completed boxes go to it. Read-only here: only the match
    // state changes it, on the controller's and the online session's commands.
    const int& turnIndex = matchState.mover();
    // The two-sided view of the local match: 0 is the computer's side. The rules pass it between
    // the two sides only in a local match; online it is the seat the server announced.
    const int& sideToMove = matchState.side();
    int computerSide = 0;          // the computer's side and seat, always 0
    bool humanBoxFlag = false;     // a box was completed while the computer was not on move
    bool hasVirtualPlayer = false; // local match against the computer ("HasVirtualPlayer")
    engine::Node* boardLayout = nullptr;  // line buttons and box sprites; null: nothing is drawn

    // Zero the lines, the side counts and the scores; rows and cols are clamped to 1 .. max.
    // The board view calls it when it builds the board; the online load before refilling it.
    void clearBoardState();
    // True when rows and cols fit the fixed storage; every rule refuses to act otherwise.
    bool boardSizeValid() const;
    bool isHorizontalLine(int r, int c) const;  // H(r, c) lies on the board
    bool isVerticalLine(int r, int c) const;    // V(r, c) lies on the board
    bool isBox(int r, int c) const;             // box (r, c) lies on the board
    bool isBoardFull() const;                   // every line is drawn

    // Scoring family: mark a line, credit completed boxes to `turnIndex`, keep or pass the turn.
    // A line already drawn or off the board is ignored by every one of them.
    void hmove(int r, int c);       // a person's horizontal line; local: end or computer's reply
    void vmove(int r, int c);       // a person's vertical line
    void sethedge(int r, int c);    // apply H(r, c)
    void setvedge(int r, int c);    // apply V(r, c)
    void checkh(int r, int c);      // credit the boxes H(r, c) completed
    void checkv(int r, int c);      // credit the boxes V(r, c) completed
    void takeedge(int dir, int r, int c);  // dir < 2: sethedge, else setvedge
    void checkforgameover();        // local match over: log and gameOver

    // Announcing family (system player online): mark, show and send, without crediting.
    void setHorizontalEdge(int r, int c);
    void setVerticalEdge(int r, int c);
    void checkHorizontal(int r, int c);
    void checkVertical(int r, int c);
    bool checkMakeBox();            // draw the missing side of the first three-sided box

    // Node names of the board view: "H-r-c", "V-r-c", "B-r-c".
    static std::string generateLineName(int r, int c, bool horizontal);
    static std::string generateBoxName(int r, int c);

    // ------------------------------------------------------------------ computer opponent
    // Defined in match/ComputerOpponent.cpp (makemovewrapper in match/ComputerMoveSchedule.cpp).
    // The cascade itself lives on the plain board (board/Cascade.h); these members run one of
    // its steps on a copy of the board and replay the lines it drew through sethedge/setvedge.
    // Scratch: a search leaves its result here for the takeedge that follows it in one turn.
    gridlark::board::CascadeScratch cascadeScratch;
    int& moveRow = cascadeScratch.moveRow;
    int& moveCol = cascadeScratch.moveCol;
    int& moveDir = cascadeScratch.moveDir;        // kHorizontal or kVertical
    int& threeRow = cascadeScratch.threeRow;      // three-sided box found by sides3 / sides3not
    int& threeCol = cascadeScratch.threeCol;
    int& chainCount = cascadeScratch.chainCount;  // boxes of the chain being sacrificed
    bool& chainIsLoop = cascadeScratch.chainIsLoop;  // the chain walk ended in another three-sided box
    int moveDelay = 1;              // seconds before the scheduled move, 1 .. 8

    void makemove();                // the computer's whole turn
    void takesafe3s();              // take three-sided boxes whose last side opens nothing
    bool sides3();                  // first three-sided box -> threeRow, threeCol
    bool sides3not(int r, int c);   // the same, skipping box (r, c)
    void takeall3s();               // take three-sided boxes until none is left
    void takeallbut(int r, int c);  // the same, leaving box (r, c)
    void takebox(int r, int c);     // draw a missing side of box (r, c)
    bool sides01();                 // a safe line from a random start -> moveRow/Col/Dir
    bool randhedge(int r, int c);   // scan horizontal lines for a safe one from (r, c)
    bool randvedge(int r, int c);   // scan vertical lines for a safe one from (r, c)
    bool safehedge(int r, int c) const;  // H(r, c) undrawn and gives no box a third side
    bool safevedge(int r, int c) const;
    bool singleton();               // a line that hands over exactly one box
    bool doubleton();               // a line that hands over exactly two boxes
    bool ldub(int r, int c) const;  // pair tests of doubleton: is the box's other exit harmless
    bool rdub(int r, int c) const;
    bool udub(int r, int c) const;
    bool ddub(int r, int c) const;
    void sac(int r, int c);         // take an opened chain but its last two boxes (loop: four)
    void incount(int from, int r, int c);   // count the chain from box (r, c) -> chainCount
    void outcount(int from, int r, int c);  // draw the chain's lines, skipping one
    void makeanymove();             // the first undrawn line; another turn if it took a box
    static double randomNum();      // lrand48() / 2^31, in [0, 1)

    // ------------------------------------------------------------------ computer levels
    // The level of the computer table ("computerlevel"): Easy plays the cascade above after its
    // 1 to 8 s pause; Expert searches on a worker thread (match/ExpertSeat.cpp) and moves when
    // the search ends, at least 1 s after its turn began. Read at set-up.
    ComputerLevel computerLevel = ComputerLevel::Easy;
    // The Expert's time for a whole turn; tests shorten it.
    static std::chrono::milliseconds expertTurnBudget;
    static constexpr int kExpertHandsBack = 99;  // moveDelay while the Expert plays: no Easy hand-back
    void startExpertTurn();          // makemovewrapper at the Expert level
    void playExpertTurnWhenDue();    // both the result and the minimum pause are in: play it
    void stopExpertSearch();         // cancel and join a running search
    void waitForExpertSearch();      // join a running search (its result arrives with the next frame)
    void leaveExpertSeat();          // the scene leaves: stop, and drop whatever is still to come
    void handTurnBackFromComputer(); // the computer's turn is over: the local player's turn
    bool expertOnMove() const;       // the Expert holds the turn of a running match
    bool expertResultPending() const;
    bool chatHeldWhileAway();  // reconnecting: a chat is not sent, and the player is told  // a search has been launched and its result is not in yet
    void showComputerLevel();        // the level on the computer's seat panel

    // ------------------------------------------------------------------ hints, undo and review
    // match/ComputerTableCoach.cpp and match/ReviewPanel.cpp: the computer table's Hint and Undo
    // buttons and the review after the match. Made when the computer table is seated; null online.
    std::unique_ptr<ComputerTableCoach> coach;

    // ------------------------------------------------------------------ the computer's lines, paced
    // match/PacedLines.cpp: the rules apply the computer's whole turn at once; the board shows its
    // lines one per beat (each with the boxes it closed), and the turn passes to the player once
    // the last one is in sight.
    struct PacedLine {
        gridlark::board::Line line;
        int seat = 0;
        gridlark::board::Applied boxes;
        std::string picture;
    };
    static constexpr float kComputerLineBeat = 0.4f;  // seconds between two of its lines
    std::vector<PacedLine> pacedLines;                // still to show, oldest first (one turn's at most)
    bool lineBeatRunning = false;                     // a line was shown less than a beat ago
    bool handBackAfterPacing = false;                 // the computer's turn is over once they are shown
    bool pacingLines() const { return !pacedLines.empty(); }
    void paceComputerLine(const gridlark::board::Line& line, const gridlark::board::Applied& boxes);
    void showNextPacedLine(float dt);
    void showPacedLine(const PacedLine& paced);
    void handTurnBackWhenShown();                     // handTurnBackFromComputer, after the last paced line
    int boxesStillToShow(int seat) const;             // closed by the seat's lines not yet shown
    void flushPacedLines();                           // all at once (the match ended)
    void dropPacedLines();                            // the board they belong to goes
    void giveTurnBackAfterUndo(int seat);  // the replayed board: that seat on move with a full clock
    static constexpr int kTagLocalRestart = 4714;  // the computer table's next match, 5 s after one ends

    // ------------------------------------------------------------------ roster and helpers
    // The seats in turn order (the roster fills it; the rules read the seat's picture and id).
    std::vector<Player_C> players;

    // Defined in match/SceneHelpers.cpp.
    // min + lrand48() mod (max - min); seeds srand48(time) on the first call in the process.
    static int random(int min, int max);
    // Fields between delimiters as a line reader reads them ("a--b" gives an empty middle field,
    // a trailing delimiter no empty last one, "" no field).
    static std::vector<std::string> split(const std::string& text, char delimiter);
    static void split(const std::string& text, char delimiter, std::vector<std::string>& out);

    // ------------------------------------------------------------------ calls out of the rules
    // Match end (match/MatchSettlement.cpp): the end of a local match.
    virtual void gameOver(int score0, int score1);
    // Online move sync (match/MoveSync.cpp): send a line as the move of the seat with
    // `accountId`; row -1 sends the empty move of a turn that ran out.
    virtual void sendData(int r, int c, bool horizontal, const std::string& accountId);
    // Board view (match/BoardView.cpp). The rules call these only while boardLayout is set.
    virtual void setLine(engine::Node* button, int side);  // show a line as drawn
    void showLineDrawnBy(engine::Node* button, int seat);  // drawn, in that seat's colour
    virtual void enableSquareSprite(int r, int c, const std::string& picture, int seat);
    // The computer's reply: schedule makemove after moveDelay seconds (the controller reads
    // moveDelay to hand the turn back). Defined in match/ComputerMoveSchedule.cpp.
    virtual void makemovewrapper();

    // ------------------------------------------------------------------ scene set-up and roster
    // Defined in match/SceneSetup.cpp. The scene is a layer inside a new engine scene; it reads
    // the table choice from the settings when the engine initialises it.
    static engine::Scene* createScene();  // a new scene holding a new gameScene
    static gameScene* create();
    bool init() override;
    void initRowCols();              // reads the board size and builds the whole scene
    void makeComputerOpponent();     // virtualPlayer: a random name and picture, 5600 chips
    void readTableChoice();          // "Rows", "Cols", "HasVirtualPlayer", "goldenroom" and the fee
    void addBackground();            // "background1.png" over the visible area
    void seatLocalMatch();           // computer at seat 0, the player at seat 1, count-down in 2 s
    void beginOnlineMatch();         // connect when the table can be paid; loading layer and toast

    // ------------------------------------------------------------------ a friend's table
    // Defined in match/FriendTable.cpp: a private two-seat room opened with a code to share, or
    // joined by that code ("friendtable": "create" or "join", "friendcode").
    enum class FriendTable { None, Open, Join };
    static constexpr size_t kFriendCodeLength = 6;
    static constexpr const char* kFriendCodeName = gridlark::match::SearchScreen::kTableCodeName;
    static const char* const kFriendTableFull;                    // "That table is full."
    static std::string friendCodeUnknownText(const std::string& code);
    static std::string normalisedFriendCode(const std::string& typed);  // letters and digits, upper case
    void readFriendTableChoice();
    bool seatAtFriendTable();            // after the login; false when this is no friend's table
    void showFriendTableRefused(int result);
    bool takeFriendTablesFee(const GridlarkGame::room_struct& r);  // false: the alert is up
    void showFriendCode(const std::string& code);
    FriendTable friendTable = FriendTable::None;
    std::string friendCode;
    void populateCurrentPlayer();    // currentPlayer from the settings
    void renewUtilities();           // a fresh factory in `utilities` (the old one is released)
    static int entryFeeForTable(int goldenroom);  // 1: 2000, 2: 500, 3: 10000, else 1000
    // Where the back button and the alerts lead. The app sets it; without one the scene stays.
    static void setMenuSceneFactory(std::function<engine::Scene*()> factory);
    void goToMenu();

    StorageWrapper storage;              // bound to the shared settings in init
    Utilities* utilities = nullptr;      // retained; renewed before each layout pass
    Player_C currentPlayer;              // the local player
    Player_C virtualPlayer;              // the computer opponent of a local match
    int goldenroom = 0;                  // table id ("goldenroom")
    int entryFee = 1000;                 // chips each seat pays to play
    int mySeatIndex = 0;                 // the local player's seat online
    engine::Size visibleSize;            // every layout is computed from these two
    engine::Vec2 visibleOrigin;
    bool remotePicturesOnBoxes = false;  // downloaded pictures serve as box textures
    // The local player's seat: seat 1 at the computer table, else the seat whose player id is ours.
    bool isLocalSeat(int index) const;
    bool isSeat(int index) const;        // index lies inside `players`

    // ------------------------------------------------------------------ player utilities
    // Defined in match/PlayerUtilities.cpp.
    static std::string generatePlayerName();       // one of eight first names
    static std::string generatePlayerImageName();  // gamePlayer2.png .. gamePlayer4.png
    static std::string generateRoomName();         // Room-YYYY-M-D-HM-S from the local time
    bool verifyUserExistence();                    // true: no account yet ("accountid" < 3 chars)
    void savePlayerSettings(const char* accountId, int chips, int played, int won, const char* name,
                            const char* image);
    bool getSignOut();                             // setting "singout"
    void setSignOut(bool signedOut);

    // ------------------------------------------------------------------ board view
    // The board view is a child node (match/BoardView.h); these are the scene's calls into it,
    // defined in match/SceneBoard.cpp (setLine and enableSquareSprite above too).
    float cellWidth() const;         // distance between neighbouring dots across; 0 before drawBoard
    float cellHeight() const;        // and up
    static constexpr float kLineThickness = gridlark::match::BoardView::kLineThickness;
    // The room the grid has on a screen: between the seat columns, under the top bar, above the
    // advert. The middle area has this size.
    static engine::Size boardArea(const engine::Size& visible);
    // Square cells, as large as the area allows (whole points), as drawBoard computes them.
    static engine::Size boardCellSize(const engine::Size& area, int rows, int cols);
    // The grid's extent with those cells: the lines' thickness beyond the last grid point.
    static engine::Size boardExtent(const engine::Size& cell, int rows, int cols);
    void drawBoard(const engine::Size& visible, const engine::Vec2& origin, engine::ui::Layout* layout,
                   Utilities* factory, bool flag);
    engine::ui::Button* drawLineButton(int r, int c, const engine::Vec2& position, float unused, bool horizontal,
                                       engine::ui::Layout* layout);
    void setSquare(int r, int c, const std::string& image, const engine::Vec2& position);
    void playLineAnimation(engine::Node* node);
    void playSquareAnimation(engine::Node* node, float scaleX, float scaleY);
    void lineButtonsclicked(engine::Ref* sender, TouchType type);
    void gridButtonsclicked(engine::Ref* sender, TouchType type);  // seat pictures: nothing

    // ------------------------------------------------------------------ match controller
    // Defined in match/MatchController.cpp: count-down, start, the turn clock and turn changes.
    // The turn clock (match/TurnClock.h) owns the ticks; these read it.
    float turnTimeLeft() const { return turnClock.left(); }  // tenths of a second left; the timer's percent
    bool clockPaused() const { return turnClock.paused(); }  // count-down, after a match
    bool gameRunning = false;        // a match is running; line input is accepted only then
    int countdownValue = 0;
    engine::Label* countdownLabel = nullptr;  // tag 133, in boardLayout
    int startCountdown = 0;          // online: ticks left before the start is asked for
    bool movePending = false;        // online: our line of this turn awaits its echo
    engine::ProgressTimer* turnTimer = nullptr;  // the timer of the seat on move, or none
    double lastMoveTime = 0;         // online: when the turn last changed (seconds)

    void playCountDown();
    void countDownClock(float dt);
    void showStartMessage();  // the count-down's last second, fitted to the board
    void startGame();
    void movetonextturn();                 // local: the next seat
    void movetonextturnwithindex(int index);  // online: the seat the server names
    void runProgress(float dt);            // one tick of the turn clock, every 0.1 s
    void putTurnIndicatorProgressContainer(int seat, bool startClock);
    void renderProgressTimerToPlayers();
    void renderGameTurnIndicatorResources();
    void checkLastMoveDataTime(float dt);  // online idle check, every 15 s
    void ticktock(float dt);               // online start count
    void setTurnTimerPercent(float percent);  // no-op without a timer

    // ------------------------------------------------------------------ entry fees and settlement
    // Defined in match/MatchSettlement.cpp: fees, pot, the end of a match, fireworks, restart.
    int pot = 0;                     // chips at stake in the running match
    int winnerIndex = 0;             // seat of the last winner
    bool entryFeeHeld = false;       // online: our fee for the running match is in the pot

    void systemGameOver(int winner, int extra);
    void settleDraw();                     // a level local match: nobody wins
    void recordStatistics(int winner);     // the player's statistics, once per game
    bool statisticsRecorded = false;       // this game's result is in the statistics
    void loadwinnerPlayerView(int ignored, bool restart);
    void deductPointsFromVirtualPlayer();
    void deductPointsFromPlayers();
    bool verifyPlayerScore();
    void updateScoreInLabel();
    void playWinnerParticalEffect(int seat);
    void removeParticalEffect();
    void restartGame();
    void runLocalRestart();                // the computer table's restartGame, kRestartDelay on
    void removeTurnTimersOfSeats();        // seat panels 0 and 1 lose their timer frames
    void flyChipToPot(int seat);           // the "1000.png" of an entry fee
    void flyCoinToSeat(int seat);          // the pot's coin to the winner's panel

    // ------------------------------------------------------------------ top bar and middle area
    // Defined in match/TopBarAndBoardArea.cpp.
    engine::ui::Button* chipsButton = nullptr;    // the pot display; its label "labelInBtn"
    engine::ui::Button* chatButton = nullptr;     // online tables only
    engine::ui::Button* yourTurnLabel = nullptr;  // "Now Your Turn"
    void rendertopBoard(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory);
    void renderMiddleBoard(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory);

    // ------------------------------------------------------------------ seat columns and panels
    // Defined in match/SeatPanels.cpp (columns) and match/SeatFill.cpp (filling a panel); each
    // panel is a child view (match/SeatPanel.h) inside its column, freed with the scene.
    // Panels in seat order: left top, right top, left bottom, right bottom.
    std::vector<gridlark::match::SeatPanel*> seatPanels;
    void renderLeftPlayersLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory);
    void renderRightPlayersLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory);
    gridlark::match::SeatPanel* renderPlayer(const engine::Size& size, bool top, bool leftColumn,
                                             const std::string& picture, engine::ui::Layout* column);
    gridlark::match::SeatPanel* seatPanel(int seat) const;  // null outside seatPanels
    void addNewSubscribedPlayerOnBoard(int index);  // fill panel `index` from players[index]
    void showYouLabel(int seat);                    // "YOU" under a panel, tag 550 (one at most)

    // ------------------------------------------------------------------ seat identity
    // Defined in match/SeatIdentity.cpp: colours, guest names, default pictures, box counts.
    static engine::Color3B seatColour(int seat);  // its lines, boxes and badge; white for no seat
    // "Guest" (or no name) becomes "Guest" and the end of the account id, the same on every device.
    static std::string guestDisplayName(const std::string& name, const std::string& accountId);
    std::string seatDisplayName(int seat) const;  // "" for no seat
    // The login's default silhouette is replaced by a picture of the seat's own place.
    static std::string defaultPictureForSeat(const std::string& picture, const std::string& socialId, int seat);
    void updateSeatBoxCounts();  // the badge on each seated panel shows its boxes

    // ------------------------------------------------------------------ match result
    // Defined in match/MatchResult.cpp: the banner (a child view, match/ResultBanner.h) shown from
    // the end of a match to the next count-down, with the score, the chips won or lost and a
    // Leave button.
    static constexpr int kTagResultBanner = gridlark::match::ResultBanner::kTag;
    using MatchResult = gridlark::match::ResultText;
    // The result of the finished match for the local seat; `winner` is no seat for a draw. A
    // walk-over (the others left) is won by the local seat whatever the boxes say.
    MatchResult matchResult(int winner, int potTaken, bool feePaid, bool walkOver = false) const;
    void showResultBanner(int winner, int potTaken, bool feePaid, bool walkOver = false);
    void removeResultBanner();
    engine::Rect resultBannerPlace() const;  // under the board, clear of its lines and boxes
    // Defined in match/Rematch.cpp: after an online game between two people both may ask for a
    // rematch on the banner; when both did, the server starts the next game at once.
    static constexpr const char* kRematchButtonName = "resultRematch";
    static constexpr int kTagNextGameStart = 4712;  // the winner's start of the next game, 5 s on
    bool rematchOffered(bool walkOver) const;
    engine::ui::Button* makeRematchButton();
    void askForRematch(engine::ui::Button* button);

    // ------------------------------------------------------------------ alerts and toast
    // Defined in match/AlertsAndToast.cpp.
    engine::LayerColor* toastLayer = nullptr;  // tag 160
    engine::Label* toastLabel = nullptr;
    void renderAlertLayout(const std::string& title, const std::string& message, bool large, int tag);
    bool isAlertShowing() const;               // tag 142 on the scene and visible
    void okAlertButtonclicked(engine::Ref* sender, TouchType type);
    void leaveAfterNoChipsAlert();         // OK of alert 163
    void waitForNewPlayerAfterAlert();     // OK of alert 158
    void rebuildBoard();                   // empty boardLayout and draw a fresh board
    void renderToastLayout(const std::string& text);
    void showToast(const std::string& text);   // builds it when missing; hides itself after 2 s
    void hideToast();                          // hidden and its schedule stopped
    void visibleOfToastlayout(float dt);

    // ------------------------------------------------------------------ loading layer and sounds
    // Defined in match/LoadingAndSounds.cpp.
    engine::LayerColor* loadingLayer = nullptr;  // tag 157
    ActivityIndicator* activityIndicator = nullptr;
    void LoadActivityIndicator();
    void playSound();        // "button-sound.wav" when "sound" is on
    void playWinnerSound();  // "winner.wav" when "sound" is on

    // ------------------------------------------------------------------ connectivity and plug-ins
    // Defined in match/ConnectivityCheck.cpp and match/ServiceCallbacks.cpp.
    bool showAdsOnDisconnect = false;  // the disconnection leads to the notice screen
    void checkInternetConnection(float dt);  // online, every 12 s
    void onInternetReachable(bool reachable) override;
    void renderInternetLayer();
    void refundEntryFee();             // the fee back, when one is held
    void storeDisconnectNotice(int tag, const char* message);
    void signOutWithSystemPlayerFirst();

    void adViewDidReceiveAd(const std::string& name) override;
    void adViewDidFailToReceiveAdWithError(const std::string& name, const std::string& error) override;
    void adViewWillDismissScreen(const std::string& name) override;
    void adViewWillLeaveApplication(const std::string& name) override;
    void onShareState(int state, const std::string& error) override;
    void onAchievementUnlocked(const std::string& name, bool newlyUnlocked) override;
    void onAchievementUnlockError(const std::string& name, int code, const std::string& error) override;
    void onAchievementsLoaded(bool reload, const std::string& json) override;
    void onSetSteps(const std::string& name, double steps) override;
    void onSetStepsError(const std::string& name, double steps, int code, const std::string& error) override;
    void onReveal(const std::string& name, bool hidden) override;
    void onRevealError(const std::string& name, int code, const std::string& error) override;

    // ------------------------------------------------------------------ online room session
    // match/RoomSession.cpp: the client's set-up, connecting (with bounded retries and recovery
    // of a lost session), joining or creating a room, subscriptions and the start notice.
    // match/RoomSessionLiveRoom.cpp: the live room's seats and board. match/RoomSessionScenes.cpp:
    // where a disconnection leads, the listeners let go when the scene leaves, text cuts.
    GridlarkGame::room_struct room;     // the current room
    int activePlayerCount = 0;          // seats playing since the current game started
    int connectRetries = 0;             // reconnects after a bad request; at most 3
    int recoveryAttempts = 0;           // logins again after a lost session; at most 3
    bool clientSetupPending = false;    // the next connect initialises the client first
    bool roomCreatedHere = false;       // this device created the current room
    bool liveRoomRequested = false;     // the live room was asked for since the connection
    double gameStartTime = 0;
    // Longest texts from the server the scene shows or reads: names are cut to fit the seat
    // panels and toasts; longer move data is no move at all.
    static constexpr size_t kMaxShownNameLength = 16;
    static constexpr size_t kMaxMoveDataLength = 32;

    void connectToRoomServer(Player_C player);
    void setUpRoomClient();             // initialise the client and register the six listeners
    void applyServerAddress();          // settings "serverhost" / "serverport", when set
    void startGameOnServer();
    virtual void onStartGameDone(int result);  // a start the server could not take now is asked again
    void showConnectionFailed();        // alert 164 (the toast and the loading layer go)
    void showLoginRefused();            // alert 164 with the refusal: the login was answered with no
    void recoverLostSession(float dt);  // one login again after a lost session, or give up
    // match/RoomRecovery.cpp: a lost session during a match. The board shows "Reconnecting..." and
    // takes no lines while the client logs in again; the live room then rebuilds the game.
    bool reconnecting = false;          // the session is lost and being recovered
    bool resyncPending = false;         // the next live room rebuilds the running game
    double connectionLostAt = 0;        // wall-clock seconds when the loss was seen
    static constexpr int kTagReconnecting = 173;
    void onSessionLost();               // result 10: the indicator, then a login again
    void onSessionRecovered();          // result 9: ask for the live room
    void creditRefund();                // fees the login answer returned: into the wallet, then told
    void resyncOverdue(float dt);       // no live room 10 s after the login again: give up
    void resyncWithLiveRoom(const GridlarkGame::liveroom_struct& lr);
    // The turn clock on the seat on move, with no more time than the server's clock allows, or
    // wait for a start; a game that started while we were away is joined first.
    void resumeAfterResync(const GridlarkGame::liveroom_struct& lr);
    void joinGameStartedWhileAway(int playing);
    int drawnLineCount() const;
    void giveUpLostSession();           // the notice that the connection was lost
    void showReconnecting(bool shown);  // tag 173 over the board; it swallows touches
    bool recoveryAllowanceLeft() const;
    static float recoveryDelay(int attempt);  // seconds before login again number attempt + 1
    // The app's foreground hook after a trip to the background with the seat kept; the user
    // data points at the seconds away (a double).
    static constexpr const char* kForegroundEvent = "app_foreground_with_seat";
    bool foregroundListened = false;
    void listenForForeground();           // once per scene, online only
    void onForegroundWithSeat(double secondsAway);
    void onConnectDone(int result);
    void onDisconnectDone(int result);
    void onJoinRoomDone(GridlarkGame::room_struct r);
    void onRoomCreated(GridlarkGame::room_struct r);
    void onSubscribeRoomDone(GridlarkGame::room_struct r, GridlarkGame::player_struct p);
    void onGetLiveRoomInfoDone(GridlarkGame::liveroom_struct lr);
    void onGameStarted(std::string sender, std::string roomId, std::string nextTurn, int nextTurnIndex);
    void loadGameFromServer(const GridlarkGame::liveroom_struct& lr);  // copies only what is there
    Player_C convertPlayerStructToClass(const GridlarkGame::player_struct& p);
    void updateCurrentRoomInfo(const GridlarkGame::room_struct& r);
    void seatPlayersOfLiveRoom(const GridlarkGame::liveroom_struct& lr);  // players, mySeatIndex, panels
    // Where a removal or a lost connection leads. The app sets it; without one, the menu.
    static void setNoticeSceneFactory(std::function<engine::Scene*()> factory);
    void goToNotice();
    void onExit() override;             // the client forgets the scene as its listener
    // `text` cut to at most `maxChars` characters (UTF-8 aware).
    static std::string fitText(const std::string& text, size_t maxChars);

    // ------------------------------------------------------------------ online move sync
    // match/MoveSync.cpp: sending moves and applying the server's.
    void onSendMoveDone(int result);
    void onMoveCompleted(GridlarkGame::move_struct m);
    void applyReceivedLine(const gridlark::board::Line& line, bool fromOther);

    // ------------------------------------------------------------------ departures and leaving
    // match/Departures.cpp: the player-left notice and clearing panels; match/DeparturesLeaving.cpp:
    // the back button and key, signing out, the chips report and the leaderboard.
    void onSignOutFromRoomDone(GridlarkGame::liveroom_struct lr, std::string leftPlayerId, std::string leftPlayerName,
                               int activeCount);
    void removeSubscribedPlayerFromBoard(int index, const GridlarkGame::liveroom_struct& lr);
    bool clearSeatPanel(int index);  // the panel shows an empty seat; false when there is none
    // match/ResyncOutcome.cpp: what happened in the room while the device was away.
    void announceDeparturesWhileAway(const std::vector<Player_C>& before);
    bool settleGameEndedWhileAway(const GridlarkGame::liveroom_struct& lr, const std::vector<Player_C>& before);
    int winnerOfFullBoard(const GridlarkGame::liveroom_struct& lr) const;
    void onRemovedFromRoom();           // the notice named us: skipped turns
    void onLeftAlone(const std::string& message);
    void judgeDeparture(const std::string& message, int leftIndex, int activeCount);
    void updateCurrentPlayerscoreOnserver(const std::string& playerId, int chips);
    void updateScoreInLeaderboard(int score);
    void signOutCurrentPlayer();
    void backButtonclicked(engine::Ref* sender, TouchType type);
    void onKeyReleased(engine::EventKeyboard::KeyCode code, engine::Event* event);
    void leaveMatch();  // what both of them do
    // match/LeaveConfirmation.cpp: a running online match (its fee in the pot) and a computer
    // game under way ask "Yes"/"No" before leaveMatch runs; true when it asked (or the back key
    // closed the question).
    bool askBeforeLeaving();
    void showLeaveConfirmation();       // the popup, tag kTagLeaveConfirm
    void closeLeaveConfirmation();      // "No": the game goes on
    std::string leaveConfirmationText() const;
    bool clockPausedBeforeQuestion = false;  // the computer table's clock waits while it asks

    // ------------------------------------------------------------------ system players and search
    // match/SystemPlayers.cpp (asking for one, signing it out), match/SystemPlayerTurn.cpp (its
    // moves), match/PlayerSearch.cpp (found players, nobody found) and the two screens in
    // match/PlayerSearchTwoSeats.cpp and match/PlayerSearchFourSeats.cpp.
    bool systemPlayerAdded = false;      // asked for and not signed out ("addvirtualplayer")
    bool systemPlayerOnBoard = false;    // seated on a panel
    int systemPlayerSeat = -1;           // its index in `players`, -1 when none
    std::string systemPlayerId;          // "virtualplayerId"
    std::string systemPlayerName;
    // Every system player seated for this device: at a four-seat table each empty seat gets one.
    // systemPlayerSeat, systemPlayerId and systemPlayerName name the first of them.
    struct HostedSystemPlayer {
        std::string id;
        std::string name;
    };
    std::vector<HostedSystemPlayer> hostedSystemPlayers;
    bool hostsSystemPlayerAt(int seat) const;  // that seat is a system player this device plays
    bool personBesidesUsSeated() const;        // someone else than us and our system players
    void recordHostedSystemPlayer(int seat);   // the seat fill found one of ours there
    // The search screen is a child view (match/SearchScreen.h) holding its slots, the count of
    // found players and the "No Player Found" notice; null when it is not up.
    using SearchSlot = gridlark::match::SearchScreen::Slot;
    gridlark::match::SearchScreen* searchScreen = nullptr;  // tag 170, z 6; held by the scene
    static constexpr int kTagSearchAnimation = gridlark::match::SearchScreen::kTagAnimation;
    static constexpr int kTagNoPlayerSignOut = 172;  // the delayed sign-out after "No Player Found"
    // The names system players are given; entries 1 to 49 are drawn.
    static const std::vector<std::string>& systemPlayerNames();
    // The record asked for: table code ("goldenroom"), picture number, name entry.
    static GridlarkGame::player_struct systemPlayerRecord(int goldenroom, int picture, int nameIndex);
    // The server made the system player asked for; the live room that follows seats it. Tests
    // override it to count the answers.
    virtual void onSystemPlayerCreated(GridlarkGame::liveroom_struct /*room*/) {}
    void manuallySignOutVirtualPlayer();
    void manuallyAddVirtualPlayer(float dt);   // every 8 s / 15 s: ask for one while we sit alone
    void startGameVirtualPlayer(float dt);     // once, 0.8 s after asking: the start count
    void takeVirtualPlayerTurn();              // the turn clock, 1.5 s into the system seat's turn
    void createTurnvirtualPlayer();            // choose and draw its line
    void checkPlayerFound();                   // 45 s after set-up
    void putToastNoPlayerFound();
    void setSearchPlayerImage(int seatIndex);  // a found seat in the next opponent slot
    bool isSearchScreenUp() const;             // searchScreen is up, as the scene's child 170
    void renderSearchingtwoPlayer(const engine::Size& visible, const engine::Vec2& origin);
    void renderSearchForOnlinePalyer(const engine::Size& visible, const engine::Vec2& origin);
    // Both screens: replaces any search screen with a fresh one; removing it forgets it.
    void showSearchScreen(const engine::Size& visible, const engine::Vec2& origin, bool twoSeats);
    void removeSearchScreen();

    // ------------------------------------------------------------------ in-game chat
    // match/SceneChat.cpp (panel, lists, opening), match/ChatSending.cpp (templates, "SEND",
    // the keyboard) and match/ChatHistory.cpp (history lines, the bubble, receiving).
    static constexpr int kTagChatLayer = 131;
    static constexpr int kTagChatBubble = 147;
    static constexpr int kChatMaxCharacters = gridlark::match::ChatPanel::kMaxCharacters;
    // The panel is a child node (match/ChatPanel.h); the rest are its parts, null without it.
    gridlark::match::ChatPanel* chatLayer = nullptr;  // tag 131, hidden until the chat button
    engine::ui::ListView* chatHistoryList() const;     // one line per message, never trimmed
    engine::ui::TextField* chatTextField() const;
    engine::ui::Button* chatSendButton() const;
    engine::Node* chatFieldBackground() const;         // the sprite behind the text field
    engine::Label* chatCharsLeftLabel() const;         // "N left", in the well beside the text
    void updateChatCharsLeft();                     // match/ChatSending.cpp
    // A chat line's name: the seat's shown name (a guest's generated one), else the name sent.
    std::string chatSenderName(const std::string& accountId, const std::string& sentName) const;
    float chatBubbleCountdown = 0;                  // 100 when a bubble is shown
    void renderchatLayout(const engine::Size& visible, const engine::Vec2& origin, Utilities* factory);
    engine::ui::ListView* renderchatTepmlateList(const engine::Size& visible, const engine::Vec2& origin,
                                                 Utilities* factory);
    engine::ui::ListView* renderchatHistoryList(const engine::Size& visible, const engine::Vec2& origin,
                                                Utilities* factory);
    void chatButtonclicked(engine::Ref* sender, TouchType type);
    // Chat never costs a turn: the open panel says whose turn it is and how long it has left,
    // and it closes itself (the typed text kept) when our turn starts (match/SceneChat.cpp).
    void updateChatTurnLine();
    void closeChatForOurTurn();
    static constexpr const char* kLapseWarning = "Your turn ran out. Miss the next one and you leave the room.";
    void chatCloseButtonclicked(engine::Ref* sender, TouchType type);
    void chatTemplateclicked(engine::Ref* sender, TouchType type);
    void send_ButtonsClicked(engine::Ref* sender, TouchType type);
    void textFieldEvent(engine::Ref* sender, engine::ui::TextField::EventType type);
    void keyboardWillShow(engine::ui::IMEKeyboardNotificationInfo& info);
    void keyboardWillHide(engine::ui::IMEKeyboardNotificationInfo& info);
    // A history line, and the bubble over the seat of `senderId` (ours when empty or unseated).
    void appendChat(const std::string& message, const std::string& name, const std::string& senderId = "");
    void renderchatBubbleAtCurrentPlayer(const std::string& text);  // over our own seat
    void renderChatBubbleAtSeat(int seat, const std::string& text);
    int seatOfSender(const std::string& accountId) const;  // -1: not seated here
    void runRemoveChat(float dt);
    void onChatReceived(GridlarkGame::chat_struct chat);
    void onPrivateChatReceived(std::string sender, std::string message);  // ignored
    // Cuts the text to what the client may send and hands it to the room; the scene tests
    // override postChat to record what would go out.
    void sendChatMessage(const std::string& text);
    virtual void postChat(const std::string& text);

    // Scene-level tags other concerns find their overlays by.
    static constexpr int kTagTopBar = 129;
    static constexpr int kTagMiddleArea = 122;
    static constexpr int kTagBoardLayout = 130;
    static constexpr int kTagLeftColumn = 120;
    static constexpr int kTagRightColumn = 121;
    static constexpr int kTagLeftInner = 127;
    static constexpr int kTagRightInner = 128;
    static constexpr int kTagCountdown = 133;
    static constexpr int kTagTurnTimer = gridlark::match::SeatPanel::kTagTurnTimer;
    static constexpr int kTagDimmer = 141;
    static constexpr int kTagAlert = 142;
    static constexpr int kTagFireworks = 143;
    static constexpr int kTagTimerFrame = gridlark::match::SeatPanel::kTagTimerFrame;
    static constexpr int kTagLoading = 157;
    static constexpr int kTagToast = 160;
    static constexpr int kTagNoInternet = 161;
    static constexpr int kTagSearchScreen = gridlark::match::SearchScreen::kTag;
    static constexpr int kTagLeaveConfirm = 175;
    static constexpr int kTagAlertBox = 202;
    static constexpr int kTagYouLabel = 550;
    static constexpr int kTagComputerLevel = 551;  // "EASY" / "EXPERT" under the computer's panel
    static constexpr int kTagSeatName = gridlark::match::SeatPanel::kTagName;
    static constexpr int kTagSeatPicture = gridlark::match::SeatPanel::kTagPicture;
    static constexpr int kTagSeatChips = gridlark::match::SeatPanel::kTagChips;
    static constexpr int kTagSeatRemotePicture = gridlark::match::SeatPanel::kTagRemotePicture;
    // Alert tags (also the tag of the alert's OK button).
    static constexpr int kAlertPlayerLeft = 158;
    static constexpr int kAlertNoChips = 163;
    static constexpr int kAlertConnectionFailed = 164;
    static constexpr int kAlertFeeRefunded = 177;  // only closes: the wallet holds the chips already

protected:
    ~gameScene() override;  // a node: ended by release(), never deleted directly

private:
    gridlark::match::TurnClock turnClock;  // written only through its own commands
    gridlark::match::OnlineSession onlineSession{*this};  // the room client's listener for this scene
    gridlark::match::BoardView* boardView = nullptr;  // the drawn board (boardLayout), a child of the middle area
    void onTurnClockTick(float ticksLeft);  // what one tick of runProgress does (MatchController.cpp)

    // Rules internals (match/BoardRules.cpp).
    bool acceptHorizontalLine(int r, int c);  // H(r, c) is on the board and free; logs a refusal
    bool acceptVerticalLine(int r, int c);
    void drawCommittedLine(int r, int c, bool horizontal);  // setLine on its button, if any
    void creditBox(int r, int c, bool shown = true);  // a completed box the board has credited (and show it)
    void creditMarkedBox(int r, int c);      // credit and show a box closed without the board's apply
    void applyScoringLine(const gridlark::board::Line& line);  // sethedge/setvedge
    void showOwnedBox(int r, int c);         // show only (announcing family)
    const std::string& seatPicture() const;  // image of players[turnIndex], or ""
    const std::string& seatAccountId() const;
    void afterPersonsLine();                 // hmove/vmove step 3

    // Expert seat internals (match/ExpertSeat.cpp).
    std::shared_ptr<ExpertSearchJob> expertJob;
    std::thread expertThread;
    int expertTurn = 0;              // the computer turn a search or a pause belongs to
    bool expertPauseOver = false;    // its minimum pause has passed
    void launchExpertSearch(int turn);  // the worker; without a thread, the cascade plays the turn

    // Opponent internals (match/ComputerOpponent.cpp).
    // Runs `step` on a copy of the board and replays the lines it drew; returns what step returned.
    template <class Step>
    bool runCascade(Step step);
    void replayLines(const gridlark::board::TurnLines& lines);
    bool pairTest(int r, int c, bool (gridlark::board::Cascade::*test)(int, int) const) const;
};

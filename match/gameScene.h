// The match scene: one class shared by the board rules, the computer opponent, the board view
// and the match flow. Members are grouped by concern; each group names the source file that
// defines it. Add a new concern as a new group with its own file.
//
// Seams: the rules call out of their own concern only through the five virtual members of the
// "calls out of the rules" group (gameOver, sendData, setLine, enableSquareSprite,
// makemovewrapper). The match scene's own files define them; a test or a tool with no controller
// or no screen derives from gameScene and overrides them to record the calls (RecordingScene in
// tools/position/ComputerTurn.h does so for the board tests and gridlark-position).
//
// No board view: with boardLayout null the rules skip setLine and enableSquareSprite (and the
// announcing family skips sendData) and still update every member of the board state.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/Layer.h"
#include "match/Player_C.h"

class gameScene : public engine::Layer {
public:
    // Fixed storage: the largest board any caller may ask for, and the seats of a room.
    static constexpr int kMaxRows = 9;
    static constexpr int kMaxCols = 9;
    static constexpr int kMaxSeats = 4;

    // Direction codes of the computer opponent (takeedge, moveDir).
    static constexpr int kHorizontal = 1;
    static constexpr int kVertical = 2;

    gameScene() = default;

    // ------------------------------------------------------------------ board state
    // Defined in board/BoardRules.cpp. Indices are zero-based; a value > 0 means drawn.
    int rows = 9;                  // box rows, 1 .. kMaxRows ("Rows")
    int cols = 9;                  // box columns, 1 .. kMaxCols ("Cols")
    std::array<std::array<int, kMaxCols>, kMaxRows + 1> hedge{};     // H(r, c), r 0..rows, c 0..cols-1
    std::array<std::array<int, kMaxCols + 1>, kMaxRows> vedge{};     // V(r, c), r 0..rows-1, c 0..cols
    std::array<std::array<int, kMaxCols>, kMaxRows> boxSides{};      // drawn sides of box (r, c), 0..4
    std::array<int, kMaxSeats> scores{};  // boxes per seat; a local match uses seats 0 and 1
    int sideToMove = 1;            // 0 is the computer's side
    int computerSide = 0;          // the computer's side and seat, always 0
    int turnIndex = 0;             // seat on move in `players`; completed boxes go to it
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
    // Defined in board/ComputerOpponent.cpp (makemovewrapper in board/ComputerMoveSchedule.cpp).
    // Scratch: a search leaves its result here for the takeedge that follows it in one turn.
    int moveRow = 0;
    int moveCol = 0;
    int moveDir = kHorizontal;      // kHorizontal or kVertical
    int threeRow = 0;               // three-sided box found by sides3 / sides3not
    int threeCol = 0;
    int chainCount = 0;             // boxes of the chain being sacrificed
    bool chainIsLoop = false;       // the chain walk ended in another three-sided box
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

    // ------------------------------------------------------------------ roster and helpers
    // The seats in turn order (the roster fills it; the rules read the seat's picture and id).
    std::vector<Player_C> players;

    // Defined in board/SceneHelpers.cpp.
    // min + lrand48() mod (max - min); seeds srand48(time) on the first call in the process.
    static int random(int min, int max);
    // Fields between delimiters as a line reader reads them ("a--b" gives an empty middle field,
    // a trailing delimiter no empty last one, "" no field).
    static std::vector<std::string> split(const std::string& text, char delimiter);
    static void split(const std::string& text, char delimiter, std::vector<std::string>& out);

    // ------------------------------------------------------------------ calls out of the rules
    // Match controller (match/MatchController.cpp; a placeholder in match/MatchControllerStub.cpp
    // until then): the end of a local match.
    virtual void gameOver(int score0, int score1);
    // Online move sync: send a line as the move of the seat with `accountId`.
    virtual void sendData(int r, int c, bool horizontal, const std::string& accountId);
    // Board view (board/BoardView.cpp; a placeholder in board/BoardViewHooks.cpp until then).
    // The rules call these only while boardLayout is set.
    virtual void setLine(engine::Node* button, int side);  // show a line as drawn
    virtual void enableSquareSprite(int r, int c, const std::string& picture, int seat);
    // The computer's reply: schedule makemove after moveDelay seconds (the controller reads
    // moveDelay to hand the turn back). Defined in board/ComputerMoveSchedule.cpp.
    virtual void makemovewrapper();

protected:
    ~gameScene() override = default;  // a node: ended by release(), never deleted directly

private:
    // Rules internals (board/BoardRules.cpp).
    bool applyHorizontalLine(int r, int c);  // mark H(r, c) and its boxes; false if refused
    bool applyVerticalLine(int r, int c);
    void drawCommittedLine(int r, int c, bool horizontal);  // setLine on its button, if any
    void creditBox(int r, int c);            // show and score a completed box
    void showOwnedBox(int r, int c);         // show only (announcing family)
    const std::string& seatPicture() const;  // image of players[turnIndex], or ""
    const std::string& seatAccountId() const;
    void afterPersonsLine();                 // hmove/vmove step 3

    // Opponent internals (board/ComputerOpponent.cpp).
    bool lineOfSideUndrawn(int r, int c, int code) const;  // side code 1..4 of box (r, c)
    void drawLineOfSide(int r, int c, int code);
    bool harmless(int r, int c) const;      // off the board, or a box with at most 1 side
    bool quietLineStillSafe() const;        // the chosen safe line survived the captures
    void playQuietLine();                   // makemove step 3
};

// The test events the game emits (engine/TestEvents.h), by name, with the fields each carries.
// Seats are indices into the room's seat list (0 opens every game); lines are named as the board
// view names its buttons ("H-r-c", "V-r-c"). The desktop shell writes them with --events FILE,
// and headless scripts wait on them with expect-event.
#pragma once

namespace gridlark::events {

// The player search screen is up, waiting for a room to fill. seats: 2 or 4.
inline constexpr const char* kSearchStarted = "search-started";
// A friend's table was opened. code: the code to share; fee: its entry fee.
inline constexpr const char* kFriendTableOpened = "friend-table-opened";
// A join by code was refused. code: as typed; full: 1 when the table had its players, 0 for a
// code no table has.
inline constexpr const char* kFriendTableRefused = "friend-table-refused";
// This player asked for a rematch on the result banner. room: the room's id.
inline constexpr const char* kRematchAsked = "rematch-asked";
// The room's next game was started (the count-down follows). byme: 1 when this copy's request
// started it (the winner's start after a game, or the last of a rematch's two wishes).
inline constexpr const char* kGameStartedInRoom = "game-started-in-room";
// The room has answered with its seats. seat: ours; seats: how many are taken.
inline constexpr const char* kRoomJoined = "room-joined";
// A match begins after its count-down. seat: ours (at the computer table: 1); seats: players;
// online: 1 in a room, 0 at the computer table; first: the seat that moves first.
inline constexpr const char* kMatchStarted = "match-started";
// Our entry fee went into the pot. amount: chips paid.
inline constexpr const char* kFeePaid = "fee-paid";
// The login answer returned fees of games that could not finish; the wallet holds them now.
// amount: chips returned.
inline constexpr const char* kFeeRefunded = "fee-refunded";
// A line was drawn: online, the room server reported it (once: a notice that comes again is not
// counted); at the computer table, the rules applied it. line: its name; seat: who drew it
// (-1: unknown; at the computer table the computer's side or the player's).
inline constexpr const char* kMoveApplied = "move-applied";
// The computer table's hint is on the board. line: the line it marks; exact: 1 when proven best;
// value: net boxes for the player of those still open, after best play.
inline constexpr const char* kHintShown = "hint-shown";
// Undo took back the player's last turn and the computer's answer. lines: lines left drawn.
inline constexpr const char* kTurnUndone = "turn-undone";
// The review of a finished computer-table match is ready. findings: turns that lost boxes.
inline constexpr const char* kReviewReady = "review-ready";
// Our turn started with the chat panel open, and the panel closed itself. seat: ours.
inline constexpr const char* kChatClosedForTurn = "chat-closed-for-turn";
// Our own turn ran out online. lapses: in a row (the room removes a seat at two); at one the
// player is warned.
inline constexpr const char* kTurnLapsed = "turn-lapsed";
// The turn went to a seat, after a move, a turn that ran out or a departure. seat: on move.
inline constexpr const char* kTurnStarted = "turn-started";
// Someone left the room (ourselves too, when removed). name, seat (-1: not seated here).
inline constexpr const char* kPlayerLeft = "player-left";
// A match ended. winner: its seat, -1 for a draw or no seat; scores: boxes per seat, "14,14".
inline constexpr const char* kGameOver = "game-over";
// The connection to the room server dropped and is being restored (once per loss).
inline constexpr const char* kReconnecting = "reconnecting";
// After a reconnection (or a return from the background) the scene holds the room's state
// again. seat: on move; lines: drawn lines on the board; clock: the turn clock's ticks left
// (100 is a whole turn), restarted from what the server's clock still allows.
inline constexpr const char* kResynced = "resynced";
// The seat could not be had back; the connection-lost notice follows.
inline constexpr const char* kConnectionLost = "connection-lost";

// The menu scene is up (after a match was left, or nobody was found). No fields.
inline constexpr const char* kMenuShown = "menu-shown";
// The notice scene after a removal or a lost connection is up. tag: the stored notice tag
// (166 skipped turns, 168 connection lost); message: the text it shows.
inline constexpr const char* kNoticeShown = "notice-shown";

}  // namespace gridlark::events

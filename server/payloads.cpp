#include "server/payloads.h"

#include "protocol/JsonBytes.h"
#include "server/json_util.h"
#include "server/wire.h"

#include <algorithm>
#include <chrono>

namespace gridlark::server {

namespace {

void addRoomData(JsonOut& j, const Room& room) {
    j.str("roomid", room.id)
        .str("name", room.name)
        .num("maxuser", room.maxUsers)
        .num("minuser", room.minUsers)
        .boolean("isactive", room.running)
        .num("turntime", room.turnTimeSetting);
}

// Hands the finished object to the caller, who must pass it on to an owner, as playersArray does
// with its array.
cJSON* playerEntry(const Player& p, int32_t sessionId) {
    JsonOut e;
    e.str("playerid", p.playerId)
        .str("playername", p.name)
        .str("playerimageurl", p.imageUrl)
        .str("playerlinecolor", p.lineColor)
        .num("playersessionid", sessionId)
        .str("playerfacebookid", p.facebookId)
        .num("playerscore", p.score)
        .num("playergamewin", p.gamesWon)
        .num("playergameplayed", p.gamesPlayed)
        .num("playervirtual", p.isVirtual);
    return e.release();
}

// One entry for each seat, in seat order, so a turn index, which playerIdAt applies to the seats,
// also counts in this list. A system seat reports session 0 instead of its stored sessionId.
cJSON* playersArray(const Room& room, const PlayerOf& playerOf) {
    cJSON* arr = cJSON_CreateArray();
    for (const Seat& s : room.seats)
        cJSON_AddItemToArray(arr, playerEntry(playerOf(s), s.system ? 0 : s.sessionId));
    return arr;
}

// Builds an array of rows. cell(r, c) must return a new cJSON item at each call, because the row
// takes ownership of it.
template <typename Cell>
cJSON* matrix(int rows, int cols, Cell cell) {
    cJSON* outer = cJSON_CreateArray();
    for (int r = 0; r < rows; ++r) {
        cJSON* row = cJSON_CreateArray();
        for (int c = 0; c < cols; ++c) cJSON_AddItemToArray(row, cell(r, c));
        cJSON_AddItemToArray(outer, row);
    }
    return outer;
}

// Returns a reference, so an index outside the seats needs a string that outlives the call: the
// static empty one. A reference to a seat's id holds only while the seats stay unchanged.
const std::string& playerIdAt(const Room& room, int index) {
    static const std::string kNone;
    return index >= 0 && index < static_cast<int>(room.seats.size()) ? room.seats[index].playerId : kNone;
}

}  // namespace

std::string loginAnswer(int32_t sessionId, const Player& p, int64_t refund) {
    JsonOut j;
    j.num("playersessionid", sessionId)
        .str("playerid", p.playerId)
        .num("playerscore", p.score)
        .str("playername", p.name)
        .str("playerimageurl", p.imageUrl)
        .num("playergameplayed", p.gamesPlayed)
        .num("playergamewin", p.gamesWon)
        .str("playerfacebookid", p.facebookId)
        .num("playervirtual", p.isVirtual);
    // Entry fees of games that could not finish, returned to the wallet once (older clients
    // read no such member and ignore it).
    if (refund > 0) j.num("playerrefund", refund);
    return j.print();
}

std::string failureBody(int resultCode, const char* reason) {
    JsonOut j;
    j.num("result", resultCode).str("reason", reason);
    return j.print();
}

// Uses the same result member as failureBody, with 0 for success.
std::string okBody() { return "{\"result\":0}"; }

std::string roomRecord(const Room& room) {
    JsonOut j;
    addRoomData(j, room);
    j.str("owner", room.name).num("goldenroom", room.goldenRoom);
    return j.print();
}

std::string subscriptionAnswer(const Room& room, const Player& p, int32_t sessionId) {
    JsonOut j;
    addRoomData(j, room);
    // The player's name goes out as username because addRoomData has already used name for the
    // room.
    j.str("username", p.name)
        .str("playerid", p.playerId)
        .num("playersessionid", sessionId)
        .str("playerfacebookid", p.facebookId)
        .str("playerimageurl", p.imageUrl)
        .num("playerscore", p.score)
        .num("playervirtual", p.isVirtual);
    return j.print();
}

std::string liveRoomState(const Room& room, const PlayerOf& playerOf, TimePoint now) {
    const Board& b = room.board;
    JsonOut j;
    addRoomData(j, room);
    // A room without a running game reports 0, whatever activeCount still holds.
    j.num("activeplayercount", room.running ? room.activeCount : 0);
    j.num("turnindex", room.turnIndex);
    if (room.running) {
        // A deadline 1500 ms ahead gives 1500; one that passed 40 ms ago gives 0 instead of -40.
        // Without a running game the member is left out altogether.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(room.turnDeadline - now).count();
        j.num("turnmsleft", std::max<int64_t>(0, left));
    }
    j.raw("players", playersArray(room, playerOf));
    cJSON* score = cJSON_CreateArray();
    for (int s : room.scores) cJSON_AddItemToArray(score, cJSON_CreateNumber(s));
    j.raw("score", score);
    j.raw("box", matrix(Board::kRows, Board::kCols, [&](int r, int c) { return cJSON_CreateNumber(b.sides(r, c)); }));
    j.raw("owner", matrix(Board::kRows, Board::kCols, [&](int r, int c) { return cJSON_CreateNumber(b.owner(r, c)); }));
    // Lines border the boxes on both sides, so there is one more row of horizontal lines than of
    // boxes, and one more column of vertical lines. A board of 2 by 3 boxes would have 3 by 3
    // horizontal and 2 by 4 vertical ones.
    j.raw("boardh", matrix(Board::kRows + 1, Board::kCols, [&](int r, int c) { return cJSON_CreateBool(b.hline(r, c)); }));
    j.raw("boardv", matrix(Board::kRows, Board::kCols + 1, [&](int r, int c) { return cJSON_CreateBool(b.vline(r, c)); }));
    // Who drew each line, so a device that rebuilds its board draws it in that seat's colour.
    j.raw("boardhseat", matrix(Board::kRows + 1, Board::kCols, [&](int r, int c) { return cJSON_CreateNumber(b.hlineSeat(r, c)); }));
    j.raw("boardvseat", matrix(Board::kRows, Board::kCols + 1, [&](int r, int c) { return cJSON_CreateNumber(b.vlineSeat(r, c)); }));
    return j.print();
}

// The leaver's id and name come in as arguments, so the notice does not depend on the leaver still
// having a seat. The players are those in the room's seats at the time of the call.
std::string playerLeftNotice(const Room& room, const PlayerOf& playerOf, const std::string& leftId,
                             const std::string& leftName, int activeCount) {
    JsonOut j;
    addRoomData(j, room);
    j.str("leftuserplayerid", leftId)
        .str("playername", leftName)
        .num("turnindex", room.turnIndex)
        .num("activeplayercount", activeCount)
        .raw("players", playersArray(room, playerOf));
    return j.print();
}

// Carries the whole player list, not just the system player, and no turn index.
std::string systemPlayerNotice(const Room& room, const PlayerOf& playerOf) {
    JsonOut j;
    addRoomData(j, room);
    j.raw("players", playersArray(room, playerOf));
    return j.print();
}

// turnIndex must already point at the seat that plays first. If it lies outside the seats,
// nextturn is empty while nextturnindex still carries the number.
std::string gameStartedNotice(const Room& room, const std::string& senderId) {
    JsonOut j;
    j.str("id", room.id)
        .str("sender", senderId)
        .str("nextturn", playerIdAt(room, room.turnIndex))
        .num("nextturnindex", room.turnIndex);
    return j.print();
}

namespace {
// A JSON string as cJSON prints one: quote, backslash and control bytes escaped, the rest as is.
// Ids and move data never need escaping: their plain bytes are found first and copied at once.
void appendJsonString(std::string& out, std::string_view text) {
    out.push_back('"');
    size_t plain = 0;
    while (plain < text.size() && !protocol::endsPlainRun(text[plain])) ++plain;
    out.append(text.data(), plain);
    for (size_t i = plain; i < text.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (!protocol::endsPlainRun(text[i])) {
            out.push_back(text[i]);
        } else if (c == '"' || c == '\\') {
            out.append({'\\', static_cast<char>(c)});
        } else if (c == '\b' || c == '\t' || c == '\n' || c == '\f' || c == '\r') {
            static const char kShort[] = "btnvfr";  // \b \t \n, then \f \r (no \v in JSON)
            out.append({'\\', kShort[c - '\b']});
        } else {
            static const char kHex[] = "0123456789abcdef";
            out.append({'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 15]});
        }
    }
    out.push_back('"');
}

void appendDecimal(std::string& out, int value) {
    char digits[12];
    char* end = digits + sizeof digits;
    char* p = end;
    unsigned magnitude = value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    out.append(p, static_cast<size_t>(end - p));
}
}  // namespace

void appendMoveNotice(std::string& out, const Room& room, std::string_view senderId, std::string_view moveData) {
    out.append({'2', static_cast<char>('0' + note::kMove), '0', '2'});
    out.append("{\"id\":");
    appendJsonString(out, room.id);
    out.append(",\"sender\":");
    appendJsonString(out, senderId);
    out.append(",\"movedata\":");
    appendJsonString(out, moveData);
    out.append(",\"nextturn\":");
    appendJsonString(out, playerIdAt(room, room.turnIndex));
    out.append(",\"nextturnindex\":");
    appendDecimal(out, room.turnIndex);
    out.push_back('}');
}

std::string gameStoppedNotice(const Room& room, const std::string& senderId) {
    JsonOut j;
    j.str("id", room.id).str("sender", senderId);
    return j.print();
}

// Names no room, unlike the other notices; the sender is given by both id and name.
std::string chatNotice(const std::string& chat, const Player& sender) {
    JsonOut j;
    j.str("chat", chat).str("sender", sender.playerId).str("sendername", sender.name);
    return j.print();
}

}  // namespace gridlark::server

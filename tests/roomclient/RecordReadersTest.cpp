// Record readers: the ';' lists, property maps, matched rooms and move histories.
#include <gtest/gtest.h>

#include <string>

#include "roomclient/RecordReaders.h"

using namespace GridlarkGame;

namespace {
// Feeds JSON and ';' text straight to the record readers, without a connection, and checks the
// fields they fill, including those whose key is absent. The JSON readers take a byte pointer and
// a length, which the two helpers here derive from a std::string. The pointer refers to the
// string's own storage, so the string must stay alive and unchanged during the call; the tests
// keep it in a local variable.
const unsigned char* bytes(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
int size(const std::string& s) { return static_cast<int>(s.size()); }
}  // namespace

TEST(RecordReaders, SemicolonListsDropTextAfterTheLastSeparator) {
    // Only text followed by a ';' counts as an item, so "a;b" loses its b and "solo" gives an
    // empty list, while ";" alone gives one empty item.
    struct Case { const char* text; std::vector<std::string> items; } cases[] = {
        {"a;b;", {"a", "b"}}, {"a;b", {"a"}}, {"u1;u2", {"u1"}}, {"", {}}, {";", {""}}, {"solo", {}}};
    for (const auto& c : cases) EXPECT_EQ(splitAtSemicolons(c.text), c.items) << c.text;
}

TEST(RecordReaders, RoomDataWithDefaults) {
    room_struct room;
    // The key maxuser is left out on purpose of the check below: an absent limit reads as -1, and
    // the JSON true arrives as the integer 1.
    std::string p = R"({"roomid":"r9","turntime":10,"minuser":2,"isactive":true})";
    buildRoomData(room, bytes(p), size(p));
    EXPECT_EQ(room.roomId, "r9");
    EXPECT_EQ(room.turnTime, 10);
    EXPECT_EQ(room.minUsers, 2);
    EXPECT_EQ(room.isActive, 1);
    EXPECT_EQ(room.maxUsers, -1);
}

TEST(RecordReaders, MoveEventAndHistory) {
    std::string e = R"({"sender":"s","nextturn":"n","movedata":"V-0-3","id":"r","nextturnindex":3})";
    move_struct m = buildMoveEvent(bytes(e), size(e));
    EXPECT_EQ(m.sender, "s");
    EXPECT_EQ(m.nextTurn, "n");
    EXPECT_EQ(m.moveData, "V-0-3");
    EXPECT_EQ(m.roomId, "r");
    EXPECT_EQ(m.nextTurnIndex, 3);

    std::string h = R"({"history":[{"id":"r","movedata":"H-1-1","nextturn":"b","sender":"a"},{"movedata":"V-2-2"}]})";
    auto moves = buildMoveHistory(bytes(h), size(h));
    // ASSERT ends the test here on a wrong count, because the lines below index the vector.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[0].moveData, "H-1-1");
    EXPECT_EQ(moves[0].sender, "a");
    // The history entry has no nextturnindex, and the field then reads 0, not -1 as for the room
    // limit.
    EXPECT_EQ(moves[0].nextTurnIndex, 0);
    EXPECT_EQ(moves[1].moveData, "V-2-2");
    // A history value that is not an array gives an empty list instead of an error.
    std::string none = R"({"history":"nope"})";
    EXPECT_TRUE(buildMoveHistory(bytes(none), size(none)).empty());
}

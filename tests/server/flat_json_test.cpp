// The move path reads flat requests without cJSON and writes its notice without a tree: both
// must agree with the cJSON reading and printing every other request and notice gets.
#include "server/flat_json.h"
#include "server/json_util.h"
#include "server/payloads.h"
#include "server/room.h"
#include "server/wire.h"

#include <gtest/gtest.h>

using namespace gridlark::server;

TEST(FlatJson, EveryTextItReadsGivesWhatCJsonGivesAndTheRestIsLeftToCJson) {
    struct Case {
        const char* text;
        bool flat;
    } cases[] = {
        {R"({"moveData":"H-1-2","roomid":"abc","currentturnplayerid":"p1"})", true},
        {R"( { "roomid" : "r" , "n" : -0.5e+3 , "t" : true , "f" : false , "z" : null } )", true},
        {R"({})", true},
        {R"({"roomid":"first","roomid":"second"})", true},  // the first wins, as in cJSON
        {R"({"roomid":7,"moveData":""})", true},            // not a string: no value
        {R"({"roomid":"caf\u00e9"})", false},               // an escape
        {"{\"roomid\":\"a\tb\"}", false},                   // a raw control byte
        {R"({"roomid":"r","nested":{"a":1}})", false},
        {R"({"roomid":"r","list":[1]})", false},
        {R"({"roomid":"r",})", false},
        {R"({"roomid":"r"} trailing)", false},
        {R"({"n":01})", false},
        {R"({"n":1e})", false},
        {R"({"roomid":"unterminated})", false},
        {R"(["roomid"])", false},
        {"", false},
        {"{\"a\":1,\"b\":2,\"c\":3,\"d\":4,\"e\":5,\"f\":6,\"g\":7,\"h\":8,\"i\":9,\"j\":10,\"k\":11,\"l\":12,"
         "\"m\":13,\"n\":14,\"o\":15,\"p\":16,\"roomid\":\"late\"}",
         false},
    };
    for (const Case& c : cases) {
        FlatJson flat(c.text);
        EXPECT_EQ(flat.flat(), c.flat) << c.text;
        if (!flat.flat()) continue;
        JsonIn j(c.text);
        ASSERT_TRUE(j.ok()) << c.text;
        for (const char* key : {"moveData", "roomid", "currentturnplayerid", "n", "missing"})
            EXPECT_EQ(std::string(flat.str(key).value_or("")), j.str(key)) << c.text << " / " << key;
    }
}

TEST(MoveNotice, WrittenStraightItIsTheTextCJsonPrints) {
    Room room;
    room.id = "3f2a9c01de45b67a8890abcd";
    room.seats.resize(2);
    room.seats[0].playerId = "first";
    room.seats[1].playerId = "sec\"ond\\\x01\x1f\b\t\n\f\r\x7f\xc3\xa9";
    for (int turn : {0, 1, 5}) {  // 5: no seat there, so no next player
        room.turnIndex = turn;
        for (const char* data : {"H-0-3", "", "V-3-7-1111-1-15"}) {
            JsonOut j;
            j.str("id", room.id).str("sender", room.seats[1].playerId).str("movedata", data);
            j.str("nextturn", turn < 2 ? room.seats[turn].playerId : "").num("nextturnindex", turn);
            std::string written;
            appendMoveNotice(written, room, room.seats[1].playerId, data);
            EXPECT_EQ(written, buildNotification(note::kMove, j.print())) << turn << " " << data;
        }
    }
}

#include "room_helpers.h"

#include "server/signature.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>

#include <unistd.h>

namespace servertest {

namespace {
std::string jsonText(const std::string& s) { return "\"" + s + "\""; }

std::mutex tokensMutex;
std::map<std::string, std::string> tokenByPlayer;  // player id -> device token it registered with

std::string freshToken() {
    static std::atomic<int> counter{0};
    return "device-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
}
}  // namespace

std::string deviceTokenOf(const std::string& playerId) {
    std::lock_guard<std::mutex> lock(tokensMutex);
    auto it = tokenByPlayer.find(playerId);
    return it == tokenByPlayer.end() ? "" : it->second;
}

std::vector<RawClient*> raw(const std::vector<Player>& players) {
    std::vector<RawClient*> out;
    for (const Player& p : players) out.push_back(p.get());
    return out;
}

std::string loginJson(const std::string& name, bool registration, const std::string& playerId,
                      int recoverySeconds, int score, const std::string* deviceToken) {
    std::string token;
    if (deviceToken) {
        token = *deviceToken;
    } else if (registration) {
        token = freshToken();
    } else {
        token = deviceTokenOf(playerId);
    }
    std::string j = "{\"userName\":" + jsonText(name) + ",\"playertimestamp\":\"2017-03-03T9:5:0.000Z\",\"playername\":" +
                    jsonText(name) + ",\"isRegistration\":" + (registration ? "1" : "0");
    if (!registration) j += ",\"playerid\":" + jsonText(playerId);
    j += ",\"isGuest\":0,\"playerfacebookid\":\"\",\"playerimageurl\":\"gamePlayer4.png\",\"playersignature\":\"x\","
         "\"playerscore\":" + std::to_string(score) +
         ",\"playerkeepalive\":6,\"playerrecoverytime\":" + std::to_string(recoverySeconds) +
         ",\"playerlinecolor\":\"#FFFFFF\",\"playergameplayed\":0,\"playergamewin\":0,\"playeractive\":0,"
         "\"playervirtual\":0,\"playerdevicetoken\":" + jsonText(token) + ",\"playergametitle\":\"gridlark\",\"playergamedesc\":\"\","
         "\"playergamepackage\":\"com.vexmoor.zone\",\"playergameplatform\":\"IOS\",\"playergameversion\":\"1.0\"}";
    return j;
}

std::string signedLoginJson(const std::string& name, const std::string& key, const std::string& stamp) {
    const std::string ts = stamp.empty() ? loginTimestampNow() : stamp;
    std::string j = loginJson(name, true);
    auto put = [&](const std::string& field, const std::string& value) {
        size_t start = j.find("\"" + field + "\":\"") + field.size() + 4;
        j.replace(start, j.find('"', start) - start, value);
    };
    put("playersignature", gridlark::server::loginSignature(key, ts, name));
    put("playertimestamp", ts);
    return j;
}

namespace {
Player finishLogin(Player c) {
    auto answer = c->waitFor('1', 0);
    EXPECT_TRUE(answer) << "no login answer";
    if (!answer) return c;
    EXPECT_EQ(answer->result, 0) << answer->json;
    c->loginAnswer = answer;
    c->session = static_cast<int>(answer->num("playersessionid"));
    c->playerId = answer->str("playerid");
    return c;
}

void rememberToken(const RawClient& c, const std::string& token) {
    std::lock_guard<std::mutex> lock(tokensMutex);
    if (!c.playerId.empty()) tokenByPlayer[c.playerId] = token;
}
}  // namespace

Player registerPlayer(int port, const std::string& name, int recoverySeconds, int score) {
    auto c = std::make_unique<RawClient>(port);
    const std::string token = freshToken();
    c->sendLogin(loginJson(name, true, "", recoverySeconds, score, &token));
    c = finishLogin(std::move(c));
    rememberToken(*c, token);
    return c;
}

Player loginAgain(int port, const std::string& playerId, int recoverySeconds) {
    auto c = std::make_unique<RawClient>(port);
    c->sendLogin(loginJson("again", false, playerId, recoverySeconds));
    return finishLogin(std::move(c));
}

Player registerPlayerOn(const std::string& host, int port, const std::string& name) {
    auto c = std::make_unique<RawClient>(port, host);
    const std::string token = freshToken();
    c->sendLogin(loginJson(name, true, "", 0, 50000, &token));
    c = finishLogin(std::move(c));
    rememberToken(*c, token);
    return c;
}

int playToTheEnd(const std::vector<RawClient*>& ps, const std::string& roomId) {
    int turn = 0;
    std::string last;
    for (const std::string& line : commontest::boardLineNames()) {
        ps[turn]->sendHeaded(8, moveJson(roomId, line, ps[turn]->playerId));
        for (RawClient* p : ps) {
            auto note = p->waitFor('2', 8);
            if (!note) {
                ADD_FAILURE() << "no move notice for " << line;
                return -1;
            }
            turn = static_cast<int>(note->num("nextturnindex"));
            last = note->str("movedata");
        }
    }
    size_t marker = last.find("-1111-");
    return marker == std::string::npos ? -1 : std::atoi(last.c_str() + marker + 6);
}

std::string roomJson(const std::string& roomId) { return "{\"roomid\":" + jsonText(roomId) + "}"; }

std::string roomRequestBurst(const RawClient& client, const std::string& roomId, int count) {
    std::string frame = headedFrame(10, client.session, roomJson(roomId));
    std::string burst;
    for (int i = 0; i < count; ++i) burst += frame;
    return burst;
}

std::string moveJson(const std::string& roomId, const std::string& moveData, const std::string& turnPlayerId) {
    return "{\"moveData\":" + jsonText(moveData) + ",\"roomid\":" + jsonText(roomId) +
           ",\"currentturnplayerid\":" + jsonText(turnPlayerId) + "}";
}

std::string seatPlayers(const std::vector<RawClient*>& players, int seats, int table) {
    const std::string range = "{\"minuser\":1,\"maxuser\":" + std::to_string(seats) +
                              ",\"maxpreferred\":false,\"goldenroom\":" + std::to_string(table) + "}";
    RawClient& first = *players[0];
    first.sendHeaded(4, range);
    auto miss = first.waitFor('1', 4);
    EXPECT_TRUE(miss && miss->result != 0) << "an empty table should have no waiting room";
    first.sendHeaded(6, "{\"roomowner\":\"room-a\",\"turntime\":10,\"maxuser\":" + std::to_string(seats) +
                            ",\"minuser\":2,\"isactive\":0,\"creationdate\":\"room-a\",\"turnindex\":0,\"goldenroom\":" +
                            std::to_string(table) + "}");
    auto created = first.waitFor('2', 1);
    EXPECT_TRUE(created);
    if (!created) return "";
    std::string roomId = created->str("roomid");
    first.sendHeaded(2, "{\"roomid\":" + jsonText(roomId) + ",\"goldenroom\":" + std::to_string(table) + "}");
    auto joined = first.waitFor('1', 2);
    EXPECT_TRUE(joined && joined->result == 0 && joined->str("roomid") == roomId);
    for (size_t i = 0; i < players.size(); ++i) {
        RawClient& p = *players[i];
        if (i > 0) {
            p.sendHeaded(4, range);
            auto match = p.waitFor('1', 4);
            EXPECT_TRUE(match && match->result == 0 && match->str("roomid") == roomId) << "player " << i;
        }
        p.sendHeaded(5, "{\"roomid\":" + jsonText(roomId) + ",\"playerid\":" + jsonText(p.playerId) + "}");
        for (size_t k = 0; k <= i; ++k) {  // the newcomer and everyone before it hear of it
            auto sub = players[k]->waitFor('1', 5);
            EXPECT_TRUE(sub && sub->str("playerid") == p.playerId) << "player " << k << " about " << i;
        }
    }
    return roomId;
}

void startGame(const std::vector<RawClient*>& players, const std::string& roomId) {
    players[0]->sendHeaded(9, roomJson(roomId));
    for (RawClient* p : players) {
        auto started = p->waitFor('2', 4);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->num("nextturnindex"), 0);
        EXPECT_EQ(started->str("nextturn"), players[0]->playerId);
    }
}

std::string headedFrame(int code, int session, const std::string& json) {
    std::string f{static_cast<char>('0' + code / 10), static_cast<char>('0' + code % 10), '0', '0'};
    std::string digits = std::to_string(session);
    f += digits + std::string(10 - digits.size(), ' ');
    return f + json;
}

std::string loginTimestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[64];
    std::snprintf(text, sizeof text, "%d-%02d-%02dT%d:%d:%d.000Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                  utc.tm_hour, utc.tm_min, utc.tm_sec);
    return text;
}

}  // namespace servertest

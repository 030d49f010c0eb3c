/*
 * Builds two JSON request texts by chaining members onto a JsonObject and printing it. Both send a
 * timestamp and a name as plain members and sign those same two values with secretKey. The key
 * goes only into the signature, never into a member of its own.
 */
#include "roomclient/LoginRequest.h"

#include "roomclient/JsonWriter.h"
#include "roomclient/LoginSignature.h"

namespace GridlarkGame {

namespace {

// Shared by both builders, so a login and a system player carry the same keep-alive.
constexpr int kKeepAliveSeconds = 6;

}  // namespace

// userName fills both "userName" and "playername" and is also the signed name, so a change to one
// use must be made in all three.
std::string buildLoginJson(const LoginProfile& p, const std::string& timestamp, const std::string& secretKey,
                           int recoveryAllowance) {
    JsonObject o;
    o.add("userName", p.userName)
        .add("playertimestamp", timestamp)
        .add("playername", p.userName)
        .add("isRegistration", p.isRegistration ? 1 : 0);
    // The chain is broken here so that this member can be left out while the rest keep their
    // order.
    if (!p.isRegistration) o.add("playerid", p.accountId);
    // Flags are sent as the numbers 1 and 0, not as JSON true and false.
    o.add("isGuest", p.isGuest ? 1 : 0)
        .add("playerfacebookid", p.socialId)
        .add("playerimageurl", p.imageUrl)
        .add("playersignature", buildLoginSignature(timestamp, p.userName, secretKey))
        .add("playerscore", p.score)
        .add("playerkeepalive", kKeepAliveSeconds)
        .add("playerrecoverytime", recoveryAllowance)
        .add("playerlinecolor", "#FFFFFF")
        .add("playergameplayed", p.gamesPlayed)
        .add("playergamewin", p.gamesWon)
        .add("playeractive", 0)
        .add("playervirtual", p.isVirtual)
        .add("playerdevicetoken", p.deviceToken)
        .add("playergametitle", "gridlark")
        .add("playergamedesc", "")
        .add("playergamepackage", "com.vexmoor.zone")
        .add("playergameplatform", "IOS")
        .add("playergameversion", p.version);
    return o.print();
}

// Name, picture, score and line colour come from the player record, while the guest, virtual and
// registration flags are fixed at 1 and the game counts at 0.
std::string buildSystemPlayerJson(const player_struct& player, const std::string& roomId,
                                  const std::string& timestamp, const std::string& secretKey,
                                  int recoveryAllowance) {
    JsonObject o;
    o.add("playerfacebookid", player.socialId)
        .add("userName", player.name)
        .add("playertimestamp", timestamp)
        .add("playername", player.name)
        .add("isSystemPlayer", 1)
        .add("isGuest", 1)
        .add("playerimageurl", player.imageUrl)
        .add("playersignature", buildLoginSignature(timestamp, player.name, secretKey))
        .add("playerscore", player.score)
        .add("playerkeepalive", kKeepAliveSeconds)
        .add("playerrecoverytime", recoveryAllowance)
        .add("playerlinecolor", player.lineColor)
        .add("roomid", roomId)
        .add("playergameplayed", 0)
        .add("playergamewin", 0)
        .add("playeractive", 0)
        .add("playervirtual", 1)
        .add("isRegistration", 1);
    return o.print();
}

}  // namespace GridlarkGame

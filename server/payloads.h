// JSON bodies of the responses and notifications, with the member names the
// game's client reads.
#pragma once
#include "server/room.h"

#include <functional>
#include <string>

namespace gridlark::server {

using PlayerOf = std::function<const Player&(const Seat&)>;

std::string loginAnswer(int32_t sessionId, const Player& p, int64_t refund = 0);
std::string failureBody(int resultCode, const char* reason);
std::string roomRecord(const Room& room);
std::string subscriptionAnswer(const Room& room, const Player& p, int32_t sessionId);
// `now` gives "turnmsleft", what the server's turn clock still allows the seat on move, so a
// device that was away can restart its own clock from it.
std::string liveRoomState(const Room& room, const PlayerOf& playerOf, TimePoint now);
// activeCount: seats that were playing just before the departure (0 when no game ran),
// which is what the client compares the leaver's seat index against.
std::string playerLeftNotice(const Room& room, const PlayerOf& playerOf, const std::string& leftId,
                             const std::string& leftName, int activeCount);
std::string okBody();
std::string systemPlayerNotice(const Room& room, const PlayerOf& playerOf);
std::string gameStartedNotice(const Room& room, const std::string& senderId);
// The move notification, header and JSON, appended to `out`: written straight into a buffer
// the caller keeps, since one goes out for every move.
void appendMoveNotice(std::string& out, const Room& room, std::string_view senderId, std::string_view moveData);
std::string gameStoppedNotice(const Room& room, const std::string& senderId);
std::string chatNotice(const std::string& chat, const Player& sender);

}  // namespace gridlark::server

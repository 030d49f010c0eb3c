// What an operator sees of the rooms: built on the loop thread when the admin listener asks.
#include "server/json_util.h"
#include "server/server_core.h"

namespace gridlark::server {

std::string ServerCore::roomsJson(TimePoint now) const {
    cJSON* list = cJSON_CreateArray();
    for (const auto& [id, room] : rooms_) {
        int humans = 0;
        for (const Seat& seat : room.seats) humans += seat.system ? 0 : 1;
        JsonOut r;
        r.str("roomid", id)
            .num("table", room.goldenRoom)
            .num("seats", room.maxUsers)
            .num("seated", static_cast<int64_t>(room.seats.size()))
            .num("humans", humans)
            .str("state", room.running ? "playing" : "waiting")
            .num("agems", std::chrono::duration_cast<std::chrono::milliseconds>(now - room.created).count());
        cJSON_AddItemToArray(list, r.release());
    }
    JsonOut out;
    out.num("count", static_cast<int64_t>(rooms_.size())).raw("rooms", list);
    return out.print();
}

ServerCore::RoomStates ServerCore::roomStates() const {
    RoomStates states;
    for (const auto& [id, room] : rooms_) ++(room.running ? states.playing : states.waiting);
    return states;
}

}  // namespace gridlark::server

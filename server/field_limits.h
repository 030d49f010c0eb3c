// Byte limits of the texts a peer can make other players receive (in every seat record,
// chat notice and room record). A peer over one is refused with 4; nothing is cut, so
// what a device shows is what its owner sent.
#pragma once
#include "server/room.h"

#include <cstddef>
#include <string>

namespace gridlark::server::fieldlimit {

// The game types names of at most 10 characters and takes social first names; 64 bytes hold
// either in any script. Picture URLs are the social network's, a few hundred bytes at most.
constexpr size_t kName = 64;
constexpr size_t kPictureUrl = 1024;
constexpr size_t kSocialId = 64;
constexpr size_t kLineColour = 16;
constexpr size_t kRoomName = 64;
constexpr size_t kChat = 511;  // the game's client refuses 512 bytes or more itself

// The member of a player record over its limit, or nullptr when all fit.
const char* oversizeMember(const Player& p);

}  // namespace gridlark::server::fieldlimit

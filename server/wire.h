// Bytes the server sends: a four-byte header and a JSON object, nothing else.
//   response      '1', '0'+request code, '0'+result, '2'
//   notification  '2', '0'+notification type, '0', '2'
#pragma once
#include <string>
#include <string_view>

namespace gridlark::server {

// Request codes the server handles.
namespace req {
inline constexpr int kLogin = 0, kJoinRoom = 2, kChat = 3, kJoinInRange = 4, kSubscribe = 5,
                     kCreateRoom = 6, kTopTen = 7, kMove = 8, kStartGame = 9, kLiveRoom = 10,
                     kSignOut = 13, kStopGame = 15, kScore = 17, kPeerUpdate = 30,
                     kIdleStamp = 31, kSystemPlayer = 32;
}

// Notification types the server sends.
namespace note {
inline constexpr int kRoomCreated = 1, kPlayerLeft = 2, kGameStarted = 4, kLiveRoom = 5,
                     kMove = 8, kChat = 9, kGameStopped = 17, kSystemPlayer = 18;
}

// Result codes the server produces. 5, 7, 9 and 10 belong to the client.
namespace result {
inline constexpr int kOk = 0, kNotFound = 1, kRefused = 2, kBadSignature = 3, kBadRequest = 4;
}

std::string buildResponse(int requestCode, int resultCode, std::string_view json);
std::string buildNotification(int type, std::string_view json);

}  // namespace gridlark::server

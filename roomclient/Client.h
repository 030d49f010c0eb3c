// GridlarkGame::Client — the process-wide client of the turn-based room server.
//
// A plain object: it knows no engine. Whoever runs the frames calls Client::pump each frame (the
// app does so through an engine::FramePump from its launch on, and ends the client with itself).
//
// Use (all calls on the engine's main thread; every callback arrives there too):
//   Client::initialize("");                      // once; creates the client
//   Client* c = Client::getInstance();
//   c->setServerAddress(host, port);             // settings; defaults 127.0.0.1:3000
//   c->setSecretKey(key); c->setApiKey(key);     // settings; empty by default, never logged
//   c->setRecoveryAllowance(60);
//   c->setConnectionRequestListener(this); ...   // one pointer per interface (not owned)
//   c->connect(userName, ...);                   // answer: onConnectDone(0 / 9 / 4 / 5 / 10 / server code)
//   c->sendMove(...); ...                        // answers through the listeners
//   c->disconnect();                             // answer: onDisconnectDone(0)
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "roomclient/ClientCodes.h"
#include "roomclient/ClientSession.h"
#include "roomclient/Frames.h"
#include "roomclient/Listeners.h"
#include "roomclient/LoginRequest.h"
#include "roomclient/MessageReader.h"
#include "roomclient/Records.h"

struct cJSON;

namespace GridlarkGame {

namespace Utility {
class Socket;
class UdpSocket;
}  // namespace Utility
struct ConnectionAttempt;

constexpr const char* kDefaultServerHost = "127.0.0.1";
constexpr int kDefaultServerPort = 3000;
constexpr const char* kDefaultLookupUrl = "http://127.0.0.1";
constexpr size_t kMaxChatBytes = 511;
constexpr int kMaxUpdateBytes = 999;
constexpr size_t kMaxRoomPropertiesText = 2047;
constexpr int kDisconnectDrainMs = 300;  // longest wait for queued frames when disconnecting
constexpr float kLoginAnswerTimeoutSeconds = 10;  // a server that takes the login and never answers

class Client {
public:
    // --- singleton ---
    static Client* _instance;
    static void initialize(const std::string& apiKey);  // creates the client once; the argument is unused
    static Client* getInstance();                       // the client, or null before initialize
    static void terminate();                            // destroys the client (safe inside a callback)
    static void pump(float dt);                         // the client's per-frame pump, when there is a client

    // --- settings ---
    void setServerAddress(const std::string& host, int port);  // an empty host is looked up over HTTP
    void setLookupUrl(const std::string& url);                 // the look-up endpoint
    void setSecretKey(const std::string& key);                 // signs the login
    void setApiKey(const std::string& key);                    // sent to the look-up
    void setGeo(const std::string& geo);                       // back to the default host; geo for the look-up
    void setResolveHost(bool resolve);                         // false: the host is dotted IPv4
    // TLS on the game link: the server's certificate must chain to an authority of `caFile`
    // (the system's when empty) and name the host. A look-up's "tlsport" turns it on by itself.
    void setTls(bool tls, const std::string& caFile);
    void setRecoveryAllowance(int seconds);                    // the session's RECOVERY_ALLOWANCE_TIME
    const std::string& getHost() const { return host_; }
    int getPort() const { return port_; }
    const std::string& getGeo() const { return geo_; }
    const std::string& getLookupUrl() const { return lookupUrl_; }

    // --- the session (RoomSessionID, RECOVERY_ALLOWANCE_TIME, accountID, isRegistration,
    // isGuest, playerref) ---
    const ClientSession& getSession() const { return session_; }
    static const ClientSession& currentSession();  // the client's, or an empty one when there is none
    // Tests only: a session as an earlier login or connect would have left it.
    ClientSession& editSessionForTest() { return session_; }

    // --- listeners (not owned) ---
    void setConnectionRequestListener(ConnectionRequestListener* l) { connectionListener_ = l; }
    void setLobbyRequestListener(LobbyRequestListener* l) { lobbyListener_ = l; }
    void setNotificationListener(NotificationListener* l) { notificationListener_ = l; }
    void setChatRequestListener(ChatRequestListener* l) { chatListener_ = l; }
    void setRoomRequestListener(RoomRequestListener* l) { roomListener_ = l; }
    void setTurnBasedRoomRequestListener(TurnBasedRoomRequestListener* l) { turnBasedListener_ = l; }
    void setZoneRequestListener(ZoneRequestListener* l) { zoneListener_ = l; }
    void setUpdateRequestListener(UpdateRequestListener* l) { updateListener_ = l; }

    // --- connection ---
    void connect(const std::string& userName, const std::string& socialId, const std::string& imageUrl, int score,
                 const std::string& accountId, bool registration, bool guest, int gamesPlayed, int gamesWon,
                 int isVirtual, const std::string& deviceToken, const std::string& version);
    void recoverConnection();  // log in again with the stored data; success reports 9
    // The device's wallet as it is now (after a fee paid or a pot won): the next login, a
    // recovery included, reports it, never the score of an earlier login answer.
    void setWallet(int chips) { profile_.score = chips; }
    // Chips the last login answer returned from games that could not finish; 0 once taken.
    int takeRefund() {
        int chips = refund_;
        refund_ = 0;
        return chips;
    }
    void disconnect();         // closes at once; onDisconnectDone(0)
    void initUDP();            // the optional UDP channel; onInitUDPDone
    int getConnectionState() const { return connectionState_; }
    int getConnectionPhase() const;
    bool hasSocket() const { return socket_ != nullptr; }

    // --- keep-alive hooks (the server is told 6 s at login; the client sends none) ---
    void scheduleKeepAlive() {}
    void unscheduleKeepAlive() {}
    void sendKeepAlive(float dt);

    // --- requests: room and turn-based ---
    void joinRoom(const std::string& roomId, int goldenRoom);
    void joinRoomInUserRange(int minUsers, int maxUsers, bool maxPreferred, int goldenRoom);
    void subscribeRoom(const std::string& roomId, const std::string& playerId);
    void createTurnRoom(const std::string& name, const std::string& owner, int minUsers, int maxUsers, int turnTime,
                        int goldenRoom);
    void createRoom(const std::string& name, const std::string& owner, int maxUsers);
    void createRoom(const std::string& name, const std::string& owner, int maxUsers, const PropertyMap& properties);
    void sendMove(const std::string& moveData, const std::string& roomId, const std::string& currentTurnPlayerId);
    void startGame(const std::string& roomId);
    // A start asked for as a rematch: the server starts the game once every player in the room
    // asked (the others see the wish as the player's chat "Rematch?").
    void askForRematch(const std::string& roomId);
    void stopGame(const std::string& roomId);
    void getLiveRoomInfo(const std::string& roomId);
    void unsubscribeRoom(const std::string& roomId);
    void leaveRoom(const std::string& roomId);
    void signOut(const std::string& playerId, const std::string& roomId, const std::string& playerName);
    void getMoveHistory();
    void createSystemPlayerInMyRoom(const player_struct& player, const std::string& roomId);
    void updatescoreOnserver(const std::string& playerId, int score, const std::string& roomId);
    void updateLastTimeInPlayer(const std::string& playerId, const std::string& currentTurnPlayerId,
                                const std::string& roomId);
    void deleteRoom(const std::string& roomId);
    void fetchTop10();

    // --- requests: chat ---
    void sendChat(const std::string& message);
    void sendPrivateChat(const std::string& to, const std::string& message, const std::string& sender);
    void sendRequestToFriend(const std::string& friendSocialId, const std::string& roomId);

    // --- requests: zone, lobby, properties, peer updates ---
    void getAllRooms();
    void getOnlineUsers();
    void getLiveUserInfo(const std::string& userName);
    void setCustomRoomData(const std::string& roomId, const std::string& data);
    void setCustomUserData(const std::string& userName, const std::string& data);
    void updateRoomProperties(const std::string& roomId, const PropertyMap& addOrUpdate,
                              const std::vector<std::string>& remove);
    void joinRoomWithProperties(const PropertyMap& properties);
    void getRoomWithProperties(const PropertyMap& properties);
    void getRoomsInUserRange(int minUsers, int maxUsers);
    void lockProperties(const PropertyMap& properties);
    void unlockProperties(const std::vector<std::string>& keys);
    void joinLobby();
    void leaveLobby();
    void subscribeLobby();
    void unsubscribeLobby();
    void getLiveLobbyInfo();
    void sendUpdate(const unsigned char* bytes, int length);
    void sendUdpUpdate(const unsigned char* bytes, int length);

    // --- per-frame pump and receive path ---
    void update(float dt);
    // Every non-empty TCP read; dispatches each complete message once, in order.
    void socketNewMsgCallback(const unsigned char* bytes, int length);
    void handleResponse(const response_struct& response);
    void handleNotify(const notify_struct& notification);
    void udpresponse(const response_struct& response);
    void udpnotify(const notify_struct& notification);

private:
    Client();
    ~Client();
    Client(const Client&) = delete;
    Client& operator=(const Client&) = delete;

    // lifecycle and pump (ClientLifecycle.cpp, ClientPump.cpp)
    void startAttempt(int state);
    void takeOverAttempt();
    bool loginAnswerOverdue(float dt);
    void reportConnectionFailure();
    void discardSocket();
    void readSocketOnce();
    void readUdpOnce();
    void dispatchMessage(const MessageReader::Message& message);
    void dropConnection(const char* why);

    // responses (ClientResponses.cpp)
    void handleAuthResponse(const response_struct& response, const cJSON* root);
    void handleLobbyResponse(int requestType, const response_struct& response, const cJSON* root);
    void handleRoomResponse(int requestType, const response_struct& response, const cJSON* root);
    void handleZoneResponse(int requestType, const response_struct& response, const cJSON* root);
    void handleTopTen(const cJSON* root);
    void dispatchResponse(const response_struct& response, const cJSON* root);
    void dispatchNotify(const notify_struct& notification, const cJSON* root, const char* text);

    // sending (ClientSend.cpp)
    bool isConnected() const;
    bool sendFrame(const std::string& frame, int code);
    void sendHeaded(int code, const std::string& json);
    void sendBare(int code, const std::string& json);

    // state (field order follows the connection's life)
    int connectionState_ = STATE_DISCONNECTED;
    std::string apiKey_;
    std::string secretKey_;
    std::string host_ = kDefaultServerHost;
    int port_ = kDefaultServerPort;
    std::string lookupUrl_ = kDefaultLookupUrl;
    std::string geo_;
    bool resolveHost_ = true;
    bool tls_ = false;
    std::string tlsCaFile_;
    MessageReader reader_;
    std::unique_ptr<Utility::Socket> socket_;
    std::unique_ptr<Utility::UdpSocket> udpSocket_;
    std::shared_ptr<ConnectionAttempt> attempt_;
    float loginWaitSeconds_ = 0;    // since the login went out, while its answer is awaited
    unsigned connectionEpoch_ = 0;  // changes whenever the socket goes; stops a stale dispatch loop
    int pumpDepth_ = 0;             // inside the pump or a dispatch: terminate waits for the end
    bool terminatePending_ = false;

    ConnectionRequestListener* connectionListener_ = nullptr;
    LobbyRequestListener* lobbyListener_ = nullptr;
    NotificationListener* notificationListener_ = nullptr;
    ChatRequestListener* chatListener_ = nullptr;
    RoomRequestListener* roomListener_ = nullptr;
    ZoneRequestListener* zoneListener_ = nullptr;
    UpdateRequestListener* updateListener_ = nullptr;
    TurnBasedRoomRequestListener* turnBasedListener_ = nullptr;

    LoginProfile profile_;
    ClientSession session_;
    int refund_ = 0;

    friend class PumpScope;
    friend void destroyClient(Client* client);
};

}  // namespace GridlarkGame

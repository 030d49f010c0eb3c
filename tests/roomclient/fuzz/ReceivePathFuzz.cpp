// Fuzzes what the server can send: the stream reader, the whole receive path with dispatch to
// listeners, and the JSON payload readers. The first byte picks the target and the chunking.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Log.h"
#include "roomclient/Client.h"
#include "roomclient/JsonReaders.h"
#include "roomclient/MessageReader.h"
#include "roomclient/RecordReaders.h"

using namespace GridlarkGame;

namespace {

struct QuietListeners : ConnectionRequestListener, LobbyRequestListener, NotificationListener, ChatRequestListener,
                        RoomRequestListener, TurnBasedRoomRequestListener, ZoneRequestListener, UpdateRequestListener {
    void onUpdatePeersReceived(unsigned char* bytes, int length, bool) override {
        volatile unsigned char sum = 0;
        for (int i = 0; i < length; ++i) sum = static_cast<unsigned char>(sum + bytes[i]);  // touch every byte
    }
};

Client* setUpClient() {
    static QuietListeners listeners;
    engine::setLogSink([](const std::string&) {});
    Client::initialize("");
    Client* c = Client::getInstance();
    c->setConnectionRequestListener(&listeners);
    c->setLobbyRequestListener(&listeners);
    c->setNotificationListener(&listeners);
    c->setChatRequestListener(&listeners);
    c->setRoomRequestListener(&listeners);
    c->setTurnBasedRoomRequestListener(&listeners);
    c->setZoneRequestListener(&listeners);
    c->setUpdateRequestListener(&listeners);
    return c;
}

void fuzzReader(const uint8_t* data, size_t size, size_t chunk) {
    MessageReader reader;
    MessageReader::Message m;
    for (size_t at = 0; at < size; at += chunk) {
        size_t n = size - at < chunk ? size - at : chunk;
        if (!reader.feed(data + at, n)) return;
        MessageReader::Result r;
        while ((r = reader.next(m)) == MessageReader::Result::Message) {
            if (m.payloadSize > 0) (void)(m.payload[0] + m.payload[m.payloadSize - 1]);
        }
        if (r == MessageReader::Result::Error) return;
    }
}

void fuzzReceivePath(const uint8_t* data, size_t size, size_t chunk) {
    static Client* client = setUpClient();
    for (size_t at = 0; at < size; at += chunk) {
        size_t n = size - at < chunk ? size - at : chunk;
        client->socketNewMsgCallback(data + at, static_cast<int>(n));
    }
    client->disconnect();  // a clean reader for the next input
}

void fuzzReaders(const uint8_t* data, size_t size) {
    int n = static_cast<int>(size);
    getJSONString("roomid", data, n);
    getJSONInt("playersessionid", data, n);
    getJSONDouble("score", data, n);
    getJSONBool("isactive", data, n);
    getJSONObjectAsString("history", data, n);
    int count = getJSONArraySize("players", data, n);
    for (int i = 0; i < count && i < 8; ++i) {
        getJSONStringFromArray("players", "playername", data, n, i);
        getJSONIntFromArray("players", "playerscore", data, n, i);
        getJSONDoubleFromArray("players", "ratio", data, n, i);
    }
    getJSONObjectDoubleDimensionArray("box", data, n);
    getJSONObjectDoubleDimensionBoolArray("boardh", data, n);
    getJSONObjectStringArray("names", data, n);
    buildMoveHistory(data, n);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const size_t chunk = 1 + (mode >> 2) * 16;  // 1, 17, ... 1009 bytes per read
    data += 1;
    size -= 1;
    switch (mode & 3) {
    case 0: fuzzReader(data, size, chunk); break;
    case 1: fuzzReceivePath(data, size, chunk); break;
    default: fuzzReaders(data, size); break;
    }
    return 0;
}

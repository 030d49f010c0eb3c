// A fresh client per test with every listener recording, the clock pinned, the log captured,
// and the engine's frames pumping it, with a bounded wait for the connection thread.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "RecordingListener.h"
#include "ScriptedPeer.h"
#include "engine/Clock.h"
#include "engine/Director.h"
#include "engine/FramePump.h"
#include "engine/Log.h"
#include "roomclient/Client.h"

namespace roomclienttest {

// 2017-03-03 09:05:00 UTC: the login timestamp reads 2017-03-03T9:5:0.000Z.
constexpr time_t kPinnedTime = 1488531900;

class ClientHarness : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Clock::setFixed(kPinnedTime);
        engine::setLogSink([this](const std::string& line) { log.push_back(line); });
        GridlarkGame::Client::initialize("");
        client = GridlarkGame::Client::getInstance();
        client->setConnectionRequestListener(&listener);
        client->setLobbyRequestListener(&listener);
        client->setNotificationListener(&listener);
        client->setChatRequestListener(&listener);
        client->setRoomRequestListener(&listener);
        client->setTurnBasedRoomRequestListener(&listener);
        client->setZoneRequestListener(&listener);
        client->setUpdateRequestListener(&listener);
        client->setServerAddress("127.0.0.1", peer.port());
    }

    void TearDown() override {
        GridlarkGame::Client::terminate();
        engine::Director::getInstance()->mainLoop(0);
        engine::setLogSink({});
        engine::Clock::useSystem();
    }

    // The client's session, to read, or to set up as an earlier login would have left it.
    GridlarkGame::ClientSession& session() { return client->editSessionForTest(); }

    void frame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

    // Runs frames until pred holds; the connection thread is real, so this waits up to 5 s.
    bool pumpUntil(const std::function<bool()>& pred) {
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            frame();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    bool pumpUntilCalls(size_t count) {
        return pumpUntil([&] { return listener.calls.size() >= count; });
    }

    void connectAlice(bool registration = false) {
        client->connect("alice", "fb-1", "http://img/a.png", 1500, "acc-7", registration, false, 12, 5, 0, "tok",
                        "1.2");
    }

    // Connect, accept, read the login frame and answer it; leaves the client connected with session.
    void logIn(int session = 42) {
        connectAlice();
        ASSERT_TRUE(peer.accept());
        ASSERT_FALSE(peer.readLoginFrame().empty());
        peer.send("10" + std::string("0") + "?" + "{\"playersessionid\":" + std::to_string(session) +
                  ",\"playerid\":\"acc-7\",\"playername\":\"alice\",\"playerscore\":1500}");
        ASSERT_TRUE(pumpUntilCalls(1));
        ASSERT_EQ(listener.calls.back(), "onConnectDone 0");
        listener.calls.clear();
    }

    bool logged(const std::string& line) const {
        for (const auto& l : log)
            if (l == line) return true;
        return false;
    }

    engine::FramePump pump{&GridlarkGame::Client::pump};
    ScriptedPeer peer;
    RecordingListener listener;
    GridlarkGame::Client* client = nullptr;
    std::vector<std::string> log;
};

}  // namespace roomclienttest

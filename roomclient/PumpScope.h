// Marks the client as busy in its pump or a dispatch, so a terminate() from inside a listener
// callback frees the client only once the call stack has left it.
#pragma once

namespace GridlarkGame {

class Client;
void destroyClient(Client* client);

class PumpScope {
public:
    explicit PumpScope(Client* client);
    ~PumpScope();
    PumpScope(const PumpScope&) = delete;
    PumpScope& operator=(const PumpScope&) = delete;

private:
    Client* client_;
};

}  // namespace GridlarkGame

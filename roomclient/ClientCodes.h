// The codes the client reports: results, connection states and connection phases.
#pragma once

namespace GridlarkGame {

// Result codes the client passes to listeners (the server's own codes are passed on as they come).
enum ResultCode {
    RESULT_SUCCESS = 0,
    RESULT_REFUSED = 2,  // the server refused, or its answer named an account not this device's
    RESULT_BAD_REQUEST = 4,
    RESULT_CONNECTION_ERROR = 5,
    RESULT_SIZE_ERROR = 7,
    RESULT_SUCCESS_RECOVERED = 9,
    RESULT_CONNECTION_ERROR_RECOVERABLE = 10,
};

// Connection states.
enum ConnectionState {
    STATE_CONNECTED = 0,
    STATE_CONNECTING = 1,
    STATE_DISCONNECTED = 2,
    STATE_DISCONNECTING = 3,
    STATE_RECOVERING = 4,
};

// Connection phases, written by the connection thread and read by the pump.
enum ConnectionPhase {
    PHASE_THREAD_RUNNING = 1,
    PHASE_TCP_CONNECTED = 2,
    PHASE_IDLE = 3,  // failed, or no attempt
};

}  // namespace GridlarkGame

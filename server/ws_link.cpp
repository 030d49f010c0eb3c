#include "server/ws_link.h"

#include <wslay/wslay.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace gridlark::server {

struct WsCallbacks {
    static ssize_t recv(wslay_event_context_ptr ctx, uint8_t* buf, size_t len, int, void* user) {
        auto* link = static_cast<WsLink*>(user);
        if (link->inputLeft_ == 0) {
            wslay_event_set_error(ctx, WSLAY_ERR_WOULDBLOCK);
            return -1;
        }
        size_t n = std::min(len, link->inputLeft_);
        std::memcpy(buf, link->input_, n);
        link->input_ += n;
        link->inputLeft_ -= n;
        return static_cast<ssize_t>(n);
    }

    static ssize_t send(wslay_event_context_ptr, const uint8_t* data, size_t len, int, void* user) {
        static_cast<WsLink*>(user)->out_->append(reinterpret_cast<const char*>(data), len);
        return static_cast<ssize_t>(len);
    }

    static void frameStart(wslay_event_context_ptr, const wslay_event_on_frame_recv_start_arg*, void* user) {
        static_cast<WsLink*>(user)->inMessage_ = true;
    }

    static void message(wslay_event_context_ptr, const wslay_event_on_msg_recv_arg* arg, void* user) {
        auto* link = static_cast<WsLink*>(user);
        link->inMessage_ = false;
        if (arg->opcode == WSLAY_TEXT_FRAME || arg->opcode == WSLAY_BINARY_FRAME)
            link->payloads_->append(reinterpret_cast<const char*>(arg->msg), arg->msg_length);
    }
};

WsLink::WsLink(size_t maxMessageBytes) : maxMessageBytes_(maxMessageBytes) {}

WsLink::~WsLink() {
    if (ctx_) wslay_event_context_free(ctx_);
}

bool WsLink::midMessage() const { return ctx_ ? inMessage_ : !request_.empty(); }

bool WsLink::finished() const {
    return ctx_ && !wslay_event_want_read(ctx_) && !wslay_event_want_write(ctx_);
}

bool WsLink::receive(const char* data, size_t len, std::string& payloads, std::string& out, std::string& error) {
    if (!ctx_) {
        size_t before = request_.size();
        request_.append(data, std::min(len, kMaxHandshakeBytes - before));
        WsHandshake h = readWsHandshake(request_);
        if (h.state == WsHandshake::State::Incomplete) return true;
        out += h.answer;
        if (h.state == WsHandshake::State::Refused) {
            error = "WebSocket upgrade refused: " + h.error;
            return false;
        }
        static const wslay_event_callbacks callbacks = {
            WsCallbacks::recv, WsCallbacks::send, nullptr, WsCallbacks::frameStart, nullptr, nullptr,
            WsCallbacks::message};
        if (wslay_event_context_server_init(&ctx_, &callbacks, this) != 0) {
            ctx_ = nullptr;
            error = "out of memory for the WebSocket state";
            return false;
        }
        wslay_event_config_set_max_recv_msg_length(ctx_, maxMessageBytes_);
        size_t framesStart = h.consumed - before;  // what followed the request in this read
        data += framesStart;
        len -= framesStart;
        request_.clear();
        request_.shrink_to_fit();
    }
    input_ = data;
    inputLeft_ = len;
    return pump(payloads, out, error);
}

bool WsLink::pump(std::string& payloads, std::string& out, std::string& error) {
    payloads_ = &payloads;
    out_ = &out;
    int r = wslay_event_recv(ctx_);
    // A refused frame (a protocol fault, a message over the limit) queued a close: send it.
    int s = wslay_event_send(ctx_);
    payloads_ = nullptr;
    out_ = nullptr;
    input_ = nullptr;
    inputLeft_ = 0;
    if (r != 0 || s != 0) {
        error = "WebSocket framing failed";
        return false;
    }
    if (!wslay_event_get_read_enabled(ctx_) && !wslay_event_get_close_received(ctx_)) {
        uint16_t code = wslay_event_get_status_code_sent(ctx_);
        error = code == WSLAY_CODE_MESSAGE_TOO_BIG ? "WebSocket message over the limit"
                                                   : "WebSocket protocol error (close code " + std::to_string(code) + ")";
        return false;
    }
    return true;
}

bool WsLink::wrap(const std::string& message, std::string& out) {
    if (!ctx_ || wslay_event_get_close_sent(ctx_)) return false;
    wslay_event_msg msg{WSLAY_BINARY_FRAME, reinterpret_cast<const uint8_t*>(message.data()), message.size()};
    if (wslay_event_queue_msg(ctx_, &msg) != 0) return false;
    out_ = &out;
    int s = wslay_event_send(ctx_);
    out_ = nullptr;
    return s == 0;
}

}  // namespace gridlark::server

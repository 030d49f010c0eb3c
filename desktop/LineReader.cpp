/*
 * Lines are served from a buffer, and the descriptor is polled and read only when no whole line is
 * waiting, so one read can feed several calls. Bytes after a newline stay buffered for the next
 * call. Once a read returns 0, polling stops and the remainder is handed out before End.
 */
#include "desktop/LineReader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace gridlark {

bool LineReader::takeLine(std::string& line) {
    size_t nl = buffer_.find('\n');
    if (nl == std::string::npos) return false;
    line = buffer_.substr(0, nl);
    buffer_.erase(0, nl + 1);
    // Accepts CRLF input: "tap\r\n" comes out as "tap".
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

LineReader::Status LineReader::next(std::string& line, int timeoutMs) {
    for (;;) {
        if (takeLine(line)) return Status::Line;
        if (buffer_.size() > kMaxLine) {
            buffer_.clear();
            return Status::TooLong;
        }
        if (eof_) {
            if (buffer_.empty()) return Status::End;
            line.swap(buffer_);
            buffer_.clear();
            return Status::Line;
        }
        pollfd p{fd_, POLLIN, 0};
        int ready = poll(&p, 1, timeoutMs);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0) return Status::Error;
        if (ready == 0) return Status::Timeout;
        char chunk[4096];
        ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
        if (n < 0) return Status::Error;
        if (n == 0) eof_ = true;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

}  // namespace gridlark

// Reads a script one line at a time from a file descriptor, as the lines arrive, so a driver can
// feed standard input step by step. Lines are bounded; a longer one is an error, not a big buffer.
#pragma once

#include <string>

namespace gridlark {

class LineReader {
public:
    enum class Status { Line, End, Timeout, TooLong, Error };
    static constexpr size_t kMaxLine = 64 * 1024;

    explicit LineReader(int fd) : fd_(fd) {}

    // Waits up to timeoutMs (-1 = as long as it takes) for the next whole line (without its
    // line end). At the end of the input a last line without a line end still counts.
    Status next(std::string& line, int timeoutMs);

private:
    bool takeLine(std::string& line);

    int fd_;
    std::string buffer_;
    bool eof_ = false;
};

}  // namespace gridlark

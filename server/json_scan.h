// Finds where one JSON object ends in a byte stream, without parsing it.
// The scan is resumable: feed it more bytes and it continues where it stopped,
// so a large message arriving in small pieces is scanned once, not once per piece.
#pragma once
#include <cstddef>
#include <cstdint>

namespace gridlark::server {

class JsonScanner {
public:
    enum class Status { NeedMore, Done, Bad };

    static constexpr int kMaxDepth = 32;  // deeper nesting is refused as garbage

    // Scans data[pos..len). On Done, pos is one past the closing brace.
    // On NeedMore, pos == len and the state is kept for the next call.
    Status scan(const char* data, size_t len, size_t& pos);
    void reset();
    const char* error() const { return error_; }

private:
    Status fail(const char* why);
    Status scanInString(char c);
    Status scanStructural(char c);

    char stack_[kMaxDepth] = {};
    int depth_ = 0;
    bool started_ = false;
    bool inString_ = false;
    bool escape_ = false;
    const char* error_ = "";
};

}  // namespace gridlark::server

// Finds where one JSON object (or array) ends in a byte stream, without parsing it. Resumable:
// feed it more bytes and it continues where it stopped, so a message that arrives in small
// pieces is scanned once, not once per piece. Strings and escapes are understood and nesting is
// counted against a bound; the strict rules also refuse mismatched brackets and raw control
// characters inside strings.
#pragma once

#include <cstddef>

namespace gridlark::protocol {

class JsonEnd {
public:
    static constexpr int kDepthLimit = 128;  // the most any rules may allow

    struct Rules {
        bool arrayAtTop = false;  // the outermost value may be an array as well as an object
        int maxDepth = 32;        // 1 .. kDepthLimit
        bool strict = true;
    };
    enum class Status { NeedMore, Done, Bad };
    enum class Fault { None, NotAValue, TooDeep, Unbalanced, ControlCharacter };

    JsonEnd() = default;
    explicit JsonEnd(Rules rules);

    // Scans data[pos..len). On Done, pos is one past the closing bracket. On NeedMore, pos ==
    // len and the state is kept for the next call. Bad stays until reset(); call
    // reset() before scanning the next value.
    Status scan(const char* data, size_t len, size_t& pos);
    Status scan(const unsigned char* data, size_t len, size_t& pos) {
        return scan(reinterpret_cast<const char*>(data), len, pos);
    }
    void reset();

    Fault fault() const { return fault_; }
    const char* error() const;  // "" unless Bad

private:
    Status fail(Fault fault);
    Status scanInString(const char* data, size_t len, size_t& pos);
    Status scanStructural(char c);

    Rules rules_;
    char stack_[kDepthLimit] = {};
    int depth_ = 0;
    bool started_ = false;
    bool inString_ = false;
    bool escape_ = false;
    Fault fault_ = Fault::None;
};

}  // namespace gridlark::protocol

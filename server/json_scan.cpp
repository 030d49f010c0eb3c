/*
 * Walks a byte stream one character at a time to find the brace that closes the outermost JSON
 * object. scan passes each byte to the string or the structural handler, and the stack of open
 * brackets, kept between calls, tells when the object is complete. After Done or Bad, reset must
 * run before another object is scanned.
 */
#include "server/json_scan.h"

namespace gridlark::server {

void JsonScanner::reset() {
    depth_ = 0;
    started_ = false;
    inString_ = false;
    escape_ = false;
    error_ = "";
}

JsonScanner::Status JsonScanner::fail(const char* why) {
    error_ = why;
    return Status::Bad;
}

JsonScanner::Status JsonScanner::scanInString(char c) {
    // The byte after a backslash passes unchecked, so in {"a":"\"}"} neither the escaped quote nor
    // the brace inside the string ends anything.
    if (escape_) {
        escape_ = false;
    } else if (c == '\\') {
        escape_ = true;
    } else if (c == '"') {
        inString_ = false;
    } else if (static_cast<unsigned char>(c) < 0x20) {
        return fail("control character inside a JSON string");
    }
    return Status::NeedMore;
}

JsonScanner::Status JsonScanner::scanStructural(char c) {
    switch (c) {
    case '"':
        inString_ = true;
        return Status::NeedMore;
    case '{':
    case '[':
        if (depth_ == kMaxDepth) return fail("JSON nesting too deep");
        stack_[depth_++] = c;
        return Status::NeedMore;
    case '}':
    case ']': {
        char open = c == '}' ? '{' : '[';
        if (depth_ == 0 || stack_[depth_ - 1] != open) return fail("unbalanced JSON brackets");
        --depth_;
        // For {"a":[1]} depth_ goes 1, 2, 1, 0, and only the last step is Done.
        return depth_ == 0 ? Status::Done : Status::NeedMore;
    }
    default:
        return Status::NeedMore;
    }
}

JsonScanner::Status JsonScanner::scan(const char* data, size_t len, size_t& pos) {
    while (pos < len) {
        char c = data[pos++];
        if (!started_) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            if (c != '{') return fail("message body is not a JSON object");
            started_ = true;
        }
        Status s = inString_ ? scanInString(c) : scanStructural(c);
        if (s != Status::NeedMore) return s;
    }
    return Status::NeedMore;
}

}  // namespace gridlark::server

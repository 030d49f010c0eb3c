#include "protocol/JsonEnd.h"

#include "protocol/JsonBytes.h"

namespace gridlark::protocol {

JsonEnd::JsonEnd(Rules rules) : rules_(rules) {
    if (rules_.maxDepth < 1) rules_.maxDepth = 1;
    if (rules_.maxDepth > kDepthLimit) rules_.maxDepth = kDepthLimit;
}

void JsonEnd::reset() {
    depth_ = 0;
    started_ = false;
    inString_ = false;
    escape_ = false;
    fault_ = Fault::None;
}

const char* JsonEnd::error() const {
    switch (fault_) {
    case Fault::None: return "";
    case Fault::NotAValue: return rules_.arrayAtTop ? "message body is not a JSON object or array"
                                                    : "message body is not a JSON object";
    case Fault::TooDeep: return "JSON nesting too deep";
    case Fault::Unbalanced: return "unbalanced JSON brackets";
    case Fault::ControlCharacter: return "control character inside a JSON string";
    }
    return "";
}

JsonEnd::Status JsonEnd::fail(Fault fault) {
    fault_ = fault;
    return Status::Bad;
}

// Runs over the plain bytes of a string at once: they are most of every message.
JsonEnd::Status JsonEnd::scanInString(const char* data, size_t len, size_t& pos) {
    size_t i = pos;  // a local index: stores through `pos` would be reloaded after every byte
    if (escape_) {
        escape_ = false;
        ++i;
    }
    for (;;) {
        while (i < len && !endsPlainRun(data[i])) ++i;
        if (i == len) break;
        unsigned char c = static_cast<unsigned char>(data[i++]);
        if (c == '"') {
            inString_ = false;
            break;
        }
        if (c == '\\') {
            if (i == len) {
                escape_ = true;
                break;
            }
            ++i;
        } else if (rules_.strict) {
            pos = i;
            return fail(Fault::ControlCharacter);
        }
    }
    pos = i;
    return Status::NeedMore;
}

JsonEnd::Status JsonEnd::scanStructural(char c) {
    switch (c) {
    case '"':
        inString_ = true;
        return Status::NeedMore;
    case '{':
    case '[':
        if (depth_ == rules_.maxDepth) return fail(Fault::TooDeep);
        stack_[depth_++] = c;
        return Status::NeedMore;
    case '}':
    case ']': {
        char open = c == '}' ? '{' : '[';
        if (depth_ == 0 || (rules_.strict && stack_[depth_ - 1] != open)) return fail(Fault::Unbalanced);
        --depth_;
        return depth_ == 0 ? Status::Done : Status::NeedMore;
    }
    default:
        return Status::NeedMore;
    }
}

JsonEnd::Status JsonEnd::scan(const char* data, size_t len, size_t& pos) {
    if (fault_ != Fault::None) return Status::Bad;
    while (pos < len) {
        if (inString_) {
            if (Status s = scanInString(data, len, pos); s != Status::NeedMore) return s;
            continue;
        }
        char c = data[pos++];
        if (!started_) {
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
            if (c != '{' && !(rules_.arrayAtTop && c == '[')) return fail(Fault::NotAValue);
            started_ = true;
        }
        Status s = scanStructural(c);
        if (s != Status::NeedMore) return s;
    }
    return Status::NeedMore;
}

}  // namespace gridlark::protocol

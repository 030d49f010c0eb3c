#include "server/flat_json.h"

#include "protocol/JsonBytes.h"

namespace gridlark::server {

namespace {
struct Cursor {
    std::string_view text;
    size_t pos = 0;

    bool done() const { return pos >= text.size(); }
    char peek() const { return done() ? '\0' : text[pos]; }
    void skipSpace() {
        while (!done() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' || text[pos] == '\r')) ++pos;
    }
    bool take(char c) {
        if (peek() != c) return false;
        ++pos;
        return true;
    }
    // A string without escapes or control bytes; its inside as a view.
    bool plainString(std::string_view& out) {
        if (!take('"')) return false;
        size_t start = pos;
        while (pos < text.size() && !protocol::endsPlainRun(text[pos])) ++pos;
        if (done() || text[pos] != '"') return false;
        out = text.substr(start, pos - start);
        ++pos;
        return true;
    }
    bool digits() {
        size_t start = pos;
        while (!done() && text[pos] >= '0' && text[pos] <= '9') ++pos;
        return pos > start;
    }
    // The strict grammar of a JSON number.
    bool number() {
        take('-');
        if (take('0')) {
            if (peek() >= '0' && peek() <= '9') return false;
        } else if (!digits()) {
            return false;
        }
        if (take('.') && !digits()) return false;
        if (peek() == 'e' || peek() == 'E') {
            ++pos;
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        return true;
    }
    bool word(std::string_view w) {
        if (text.substr(pos, w.size()) != w) return false;
        pos += w.size();
        return true;
    }
};
}  // namespace

FlatJson::FlatJson(std::string_view text) : flat_(parse(text)) {}

bool FlatJson::parse(std::string_view text) {
    Cursor c{text};
    c.skipSpace();
    if (!c.take('{')) return false;
    c.skipSpace();
    if (c.take('}')) {
        c.skipSpace();
        return c.done();
    }
    for (;;) {
        if (count_ == members_.size()) return false;
        Member& m = members_[count_++];
        c.skipSpace();
        if (!c.plainString(m.key)) return false;
        c.skipSpace();
        if (!c.take(':')) return false;
        c.skipSpace();
        char first = c.peek();
        if (first == '"') {
            if (!c.plainString(m.value)) return false;
            m.isString = true;
        } else if (first == '-' || (first >= '0' && first <= '9')) {
            if (!c.number()) return false;
        } else if (!c.word("true") && !c.word("false") && !c.word("null")) {
            return false;
        }
        c.skipSpace();
        if (c.take(',')) continue;
        if (!c.take('}')) return false;
        c.skipSpace();
        return c.done();
    }
}

std::optional<std::string_view> FlatJson::str(std::string_view key) const {
    for (size_t i = 0; i < count_; ++i) {
        if (members_[i].key != key) continue;
        if (!members_[i].isString) return std::nullopt;
        return members_[i].value;
    }
    return std::nullopt;
}

}  // namespace gridlark::server

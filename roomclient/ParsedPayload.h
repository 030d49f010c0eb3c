// One parse of a received payload. The bytes are copied with a NUL after them before cJSON sees
// them, so the parser can never read past the payload; only the first JSON value counts.
#pragma once

#include <string>

struct cJSON;

namespace GridlarkGame {

class ParsedPayload {
public:
    ParsedPayload(const unsigned char* payload, int size);
    ~ParsedPayload();
    ParsedPayload(const ParsedPayload&) = delete;
    ParsedPayload& operator=(const ParsedPayload&) = delete;

    const cJSON* root() const { return root_; }  // null when the payload does not parse
    const char* text() const { return text_.c_str(); }

private:
    std::string text_;
    cJSON* root_ = nullptr;
};

}  // namespace GridlarkGame

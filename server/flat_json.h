// Reads a flat JSON object (members that are plain strings, numbers, true, false or null)
// without allocating: string values are views into the text. A text it cannot read that way
// (nesting, escapes, control bytes, many members, anything malformed) is "not flat", and the
// caller reads it with JsonIn instead, so both paths see the same values.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace gridlark::server {

class FlatJson {
public:
    explicit FlatJson(std::string_view text);

    bool flat() const { return flat_; }
    // The first member of that name if it is a string; nothing when absent or not a string.
    std::optional<std::string_view> str(std::string_view key) const;

private:
    struct Member {
        std::string_view key;
        std::string_view value;
        bool isString = false;
    };
    bool parse(std::string_view text);

    std::array<Member, 16> members_{};
    size_t count_ = 0;
    bool flat_ = false;
};

}  // namespace gridlark::server

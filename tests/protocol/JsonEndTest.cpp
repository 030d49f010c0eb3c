#include "protocol/JsonEnd.h"

#include <gtest/gtest.h>

#include <string>

using gridlark::protocol::JsonEnd;

namespace {

const JsonEnd::Rules kServer{};  // objects only, strict, 32 deep
const JsonEnd::Rules kClient{.arrayAtTop = true, .maxDepth = 128, .strict = false};

struct Outcome {
    JsonEnd::Status status;
    size_t end;  // pos after the scan
    JsonEnd::Fault fault;
};

Outcome scanAll(JsonEnd::Rules rules, const std::string& text) {
    JsonEnd scanner(rules);
    size_t pos = 0;
    JsonEnd::Status s = scanner.scan(text.data(), text.size(), pos);
    return {s, pos, scanner.fault()};
}

std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

}  // namespace

TEST(JsonEnd, FindsTheEndUnderEachRuleSet) {
    using S = JsonEnd::Status;
    using F = JsonEnd::Fault;
    struct Case {
        const char* id;
        JsonEnd::Rules rules;
        std::string text;
        S status;
        size_t end;
        F fault;
    };
    const std::string deepObject32 = "{\"a\":" + nested(31) + "}";
    const Case cases[] = {
        {"object then more", kServer, "{\"a\":1}{", S::Done, 7, F::None},
        {"leading spaces", kServer, " \r\n\t{}", S::Done, 6, F::None},
        {"braces inside a string", kServer, "{\"a\":\"}{\\\"]\"}x", S::Done, 13, F::None},
        {"unfinished", kServer, "{\"a\":[1,", S::NeedMore, 8, F::None},
        {"array at top refused", kServer, "[1]", S::Bad, 1, F::NotAValue},
        {"array at top accepted", kClient, "[1]x", S::Done, 3, F::None},
        {"number at top", kClient, "7", S::Bad, 1, F::NotAValue},
        {"mismatched strict", kServer, "{\"a\":[}", S::Bad, 7, F::Unbalanced},
        {"mismatched lenient", kClient, "{\"a\":[}", S::NeedMore, 7, F::None},
        {"control char strict", kServer, "{\"a\":\"\x01\"}", S::Bad, 7, F::ControlCharacter},
        {"control char lenient", kClient, "{\"a\":\"\x01\"}", S::Done, 9, F::None},
        {"depth 32 of 32", kServer, deepObject32, S::Done, deepObject32.size(), F::None},
        {"depth 33 of 32", kServer, "{" + nested(32) + "}", S::Bad, 33, F::TooDeep},
        {"depth 128 of 128", kClient, nested(128), S::Done, 256, F::None},
        {"depth 129 of 128", kClient, nested(129), S::Bad, 129, F::TooDeep},
    };
    for (const auto& c : cases) {
        Outcome o = scanAll(c.rules, c.text);
        EXPECT_EQ(o.status, c.status) << c.id;
        EXPECT_EQ(o.end, c.end) << c.id;
        EXPECT_EQ(o.fault, c.fault) << c.id;
    }
}

TEST(JsonEnd, ResumesAcrossPiecesAtEverySplit) {
    const std::string text = "{\"a\":[\"x\\\"}\",{\"b\":2}],\"c\":\"\\\\\"}";
    for (size_t split = 0; split <= text.size(); ++split) {
        JsonEnd scanner(kServer);
        size_t pos = 0;
        JsonEnd::Status first = scanner.scan(text.data(), split, pos);
        if (split < text.size()) {
            ASSERT_EQ(first, JsonEnd::Status::NeedMore) << "split " << split;
            first = scanner.scan(text.data(), text.size(), pos);
        }
        EXPECT_EQ(first, JsonEnd::Status::Done) << "split " << split;
        EXPECT_EQ(pos, text.size()) << "split " << split;
    }
}

TEST(JsonEnd, AFaultStaysUntilReset) {
    JsonEnd scanner(kServer);
    size_t pos = 0;
    ASSERT_EQ(scanner.scan("]", 1, pos), JsonEnd::Status::Bad);
    EXPECT_STREQ(scanner.error(), "message body is not a JSON object");
    pos = 0;
    EXPECT_EQ(scanner.scan("{}", 2, pos), JsonEnd::Status::Bad);
    scanner.reset();
    pos = 0;
    EXPECT_EQ(scanner.scan("{}", 2, pos), JsonEnd::Status::Done);
    EXPECT_STREQ(scanner.error(), "");
}

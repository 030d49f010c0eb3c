// The receive reader: every complete message once and in order, however the bytes are split.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "roomclient/MessageReader.h"

using namespace GridlarkGame;
using Result = MessageReader::Result;

namespace {

// Holds copies of a message's bytes, so that messages can still be compared after the reader has
// been fed more.
struct Cut {
    std::string header, payload;
    bool binary;
    bool operator==(const Cut& o) const { return header == o.header && payload == o.payload && binary == o.binary; }
};

// Lets gtest print a readable value when a comparison fails; the binary flag is not shown.
std::ostream& operator<<(std::ostream& os, const Cut& c) { return os << c.header << "|" << c.payload; }

// Feeds the chunks in order and collects every message; `error` reports a reader error.
std::vector<Cut> feedAll(MessageReader& reader, const std::vector<std::string>& chunks, bool* error = nullptr) {
    std::vector<Cut> out;
    for (const std::string& chunk : chunks) {
        // The return value can be ignored here, since next() reports a refused feed as an error as
        // well.
        reader.feed(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size());
        MessageReader::Message m;
        Result r;
        // One chunk may complete several messages, so next() is called until it gives something
        // other than a message.
        while ((r = reader.next(m)) == Result::Message)
            out.push_back({std::string(reinterpret_cast<const char*>(m.header), 4),
                           std::string(reinterpret_cast<const char*>(m.payload), m.payloadSize), m.binary});
        // The flag is only ever set, never cleared, so a caller can carry it across several calls.
        if (r == Result::Error && error != nullptr) *error = true;
    }
    return out;
}

// Builds strings of length one, so a NUL byte is kept as a chunk of its own.
std::vector<std::string> bytewise(const std::string& s) {
    std::vector<std::string> out;
    for (char c : s) out.emplace_back(1, c);
    return out;
}

const std::string kMove = R"(28:?{"sender":"a","movedata":"H-1-2","nextturn":"b","id":"r1","nextturnindex":1})";
// The strings hold brackets and an escaped quote, which must not count as structure. The value
// "\\" is a single escaped backslash, so the quote after it does end the string.
const std::string kTricky = R"(1005{"t":"}{\"]","n":[{"a":"\\"},[]],"x":"}"})";
const std::string kEmpty = "1805{}";

}  // namespace

TEST(MessageReader, SplitsMergedAndBytewiseFeedsAlike) {
    const std::string stream = kMove + kTricky + kEmpty + kMove;
    const std::vector<Cut> expected = {{"28:?", kMove.substr(4), false},
                                       {"1005", kTricky.substr(4), false},
                                       {"1805", "{}", false},
                                       {"28:?", kMove.substr(4), false}};
    // The offsets point into kTricky, which follows kMove. Its first 12 bytes end inside the
    // string "t", 13 end just after the backslash, so the escape must be remembered across reads,
    // and 11 end on a '}' that belongs to the string and must not finish the message.
    struct Case { const char* id; std::vector<std::string> chunks; } cases[] = {
        {"one read", {stream}},
        {"byte by byte", bytewise(stream)},
        {"split inside a string", {stream.substr(0, kMove.size() + 12), stream.substr(kMove.size() + 12)}},
        {"split inside the header", {stream.substr(0, 2), stream.substr(2)}},
        {"split right after a backslash", {stream.substr(0, kMove.size() + 13), stream.substr(kMove.size() + 13)}},
        {"read ends on a '}' inside a longer message", {kMove + kTricky.substr(0, 11), kTricky.substr(11) + kEmpty + kMove}},
    };
    for (const auto& c : cases) {
        MessageReader reader;
        EXPECT_EQ(feedAll(reader, c.chunks), expected) << c.id;
        EXPECT_EQ(reader.heldBytes(), 0u) << c.id;
    }
}

TEST(MessageReader, KeepsOnlyTheUnfinishedTail) {
    MessageReader reader;
    // The finished message is handed out and dropped, so the 20 bytes still held are exactly the
    // start of the second one.
    auto got = feedAll(reader, {kEmpty + kMove.substr(0, 20)});
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(reader.heldBytes(), 20u);
    got = feedAll(reader, {kMove.substr(20)});
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].payload, kMove.substr(4));
}

TEST(MessageReader, ShortCompleteMessageIsNotHeldBack) {
    MessageReader reader;
    EXPECT_EQ(feedAll(reader, {kEmpty}).size(), 1u) << "a 6-byte response is complete by itself";
}

TEST(MessageReader, BinaryNotificationFrames) {
    // After the byte 0x02 and three header characters comes a four-byte length with the most
    // significant byte first. It is not part of the header or the payload that the reader returns.
    const std::string empty("\x02:00\x00\x00\x00\x00", 8);
    // This length is -1 as a signed number and is taken as an empty payload, not as a huge one.
    const std::string negative("\x02:00\xff\xff\xff\xff", 8);
    // The literal is split because "abc" are hex digits and would otherwise be read as part of the
    // \x03 escape.
    const std::string withBytes("\x02:00\x00\x00\x00\x03"
                                "abc",
                                11);
    MessageReader reader;
    auto got = feedAll(reader, bytewise(empty + negative + withBytes + kEmpty));
    ASSERT_EQ(got.size(), 4u);
    EXPECT_EQ(got[0], (Cut{std::string("\x02:00", 4), "", true}));
    EXPECT_EQ(got[1].payload, "");
    EXPECT_EQ(got[2].payload, "abc");
    // A text message straight after a binary one shows that the length was used up exactly and the
    // reader is back to matching brackets.
    EXPECT_EQ(got[3].header, "1805");
}

TEST(MessageReader, ProtocolErrorsStayUntilReset) {
    // Each row fails for a different reason: a payload that starts with a quote, one bracket more
    // than the nesting limit, and a binary length of 0x7fffffff, which must be refused from the
    // header alone without waiting for the bytes.
    struct Case { const char* id; std::string bytes; } cases[] = {
        {"value is not an object", "1005\"text\""},
        {"too deep", "1005" + std::string(MessageReader::kMaxNesting + 1, '[')},
        {"binary length beyond the limit", std::string("\x02:00\x7f\xff\xff\xff", 8)},
    };
    for (const auto& c : cases) {
        MessageReader reader;
        bool error = false;
        feedAll(reader, {c.bytes}, &error);
        EXPECT_TRUE(error) << c.id;
        EXPECT_TRUE(reader.hasError()) << c.id;
        // Even a well-formed message is refused while the error stands; only reset() makes the
        // reader usable again.
        EXPECT_FALSE(reader.feed(reinterpret_cast<const unsigned char*>("1805{}"), 6)) << c.id;
        reader.reset();
        EXPECT_EQ(feedAll(reader, {kEmpty}).size(), 1u) << c.id;
    }
}

TEST(MessageReader, EndlessMessageIsBounded) {
    MessageReader reader;
    bool error = false;
    feedAll(reader, {"1005{\"a\":\""}, &error);
    std::string filler(4096, 'x');
    size_t fed = 0;
    // The second condition ends the loop if the reader never reports an error.
    while (!error && fed <= MessageReader::kMaxMessageSize) {
        feedAll(reader, {filler}, &error);
        fed += filler.size();
    }
    EXPECT_TRUE(error);
    // The extra chunk allows for the bytes the last feed() took in before next() could judge the
    // length.
    EXPECT_LE(reader.heldBytes(), MessageReader::kMaxMessageSize + filler.size());
    EXPECT_NE(reader.error().find("too long"), std::string::npos);
}

// Feeds without reading: the bytes pile up to the limit of what the reader holds, and a chunk that
// would pass it is refused whole, before any of it is kept.
TEST(MessageReader, FeedRefusesBytesBeyondWhatItHoldsBeforeKeepingThem) {
    const std::string start = "1005{\"a\":\"";  // a message that never ends
    // The start is 10 bytes, so the filling cases first hold 1010. A chunk of the limit less 1010
    // fills the reader exactly, and one of the limit less 1009 is a single byte over.
    struct Case { const char* id; size_t heldFirst; size_t chunk; bool kept; } cases[] = {
        {"one chunk just inside", 0, MessageReader::kMaxHeldBytes, true},
        {"one chunk just over", 0, MessageReader::kMaxHeldBytes + 1, false},
        {"filling up just inside", start.size() + 1000, MessageReader::kMaxHeldBytes - start.size() - 1000, true},
        {"filling up just over", start.size() + 1000, MessageReader::kMaxHeldBytes - start.size() - 999, false},
        {"a full reader takes nothing more", MessageReader::kMaxHeldBytes, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MessageReader reader;
        // With nothing to hold first, an empty string is fed, which must succeed and change
        // nothing.
        std::string first = c.heldFirst ? start + std::string(c.heldFirst - start.size(), 'x') : "";
        ASSERT_TRUE(reader.feed(reinterpret_cast<const unsigned char*>(first.data()), first.size()));
        const std::string chunk(c.chunk, 'y');
        EXPECT_EQ(reader.feed(reinterpret_cast<const unsigned char*>(chunk.data()), chunk.size()), c.kept);
        // A refused chunk leaves the count as it was, which shows that no part of it was kept.
        EXPECT_EQ(reader.heldBytes(), c.heldFirst + (c.kept ? c.chunk : 0));
        EXPECT_EQ(reader.hasError(), !c.kept);
        MessageReader::Message m;
        if (!c.kept) {
            EXPECT_EQ(reader.next(m), Result::Error);
        }
        reader.reset();
        EXPECT_EQ(feedAll(reader, {kEmpty}).size(), 1u) << "usable again after reset()";
    }
}

// The longest message that may come is cut; one byte longer is a protocol error.
TEST(MessageReader, MessagesUpToTheSizeLimitAreCut) {
    const size_t max = MessageReader::kMaxMessageSize;
    // The fixed text takes 12 bytes, 10 before the filler and 2 to close it, so the message is
    // exactly as long as asked.
    auto text = [](size_t total) { return "1005{\"a\":\"" + std::string(total - 12, 'x') + "\"}"; };
    auto binary = [](size_t total) {
        // Four header bytes and four length bytes count towards the total, so the payload is 8
        // shorter.
        const size_t n = total - 8;
        std::string header("\x02:00", 4);
        header += static_cast<char>((n >> 24) & 0xff);
        header += static_cast<char>((n >> 16) & 0xff);
        header += static_cast<char>((n >> 8) & 0xff);
        header += static_cast<char>(n & 0xff);
        return header + std::string(n, 'b');
    };
    struct Case { const char* id; std::string bytes; bool cut; } cases[] = {
        {"text just inside", text(max), true},
        {"text just over", text(max + 1), false},
        {"binary just inside", binary(max), true},
        {"binary just over", binary(max + 1), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        MessageReader reader;
        bool error = false;
        // A small message follows as a second chunk. After a message of the greatest length it
        // must still be cut, giving two; after an error it must not, giving none.
        const std::vector<Cut> got = feedAll(reader, {c.bytes, kEmpty}, &error);
        EXPECT_EQ(error, !c.cut) << reader.error();
        ASSERT_EQ(got.size(), c.cut ? 2u : 0u);
        if (c.cut) {
            // A binary message also has its four length bytes, which are in neither the header nor
            // the payload.
            EXPECT_EQ(got[0].header.size() + got[0].payload.size() + (got[0].binary ? 4 : 0), max);
        } else {
            EXPECT_NE(reader.error().find("too long"), std::string::npos) << reader.error();
        }
    }
}

TEST(MessageReader, NestingJustInsideTheLimitIsAccepted) {
    // Opens exactly as many arrays as the limit allows and closes them all. It also shows that a
    // payload may be an array and not just an object.
    std::string deep = "1005" + std::string(MessageReader::kMaxNesting, '[') + std::string(MessageReader::kMaxNesting, ']');
    MessageReader reader;
    bool error = false;
    EXPECT_EQ(feedAll(reader, {deep}, &error).size(), 1u);
    EXPECT_FALSE(error);
}

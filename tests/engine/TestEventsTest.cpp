// Test events: delivered with their fields to every listener while it listens, nothing kept or
// counted while nobody does, numbers shown as scripts compare them, safe to emit from many
// threads, and a history that keeps only the most recent ones.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "engine/TestEventHistory.h"
#include "engine/TestEvents.h"

namespace {

using engine::TestEvent;
using engine::TestEventField;

// The listening object's lifetime is the subscription: "after" is emitted once the inner scope has
// closed, so seen stays at two events. Sequence numbers rise by one from event to event.
TEST(TestEvents, AListenerGetsTheNameAndFieldsInOrderUntilItStops) {
    std::vector<TestEvent> seen;
    {
        engine::TestEventListening listening([&](const TestEvent& e) { seen.push_back(e); });
        EXPECT_TRUE(engine::testEventsListened());
        engine::emitTestEvent("move-applied", {{"line", "H-1-2"}, {"seat", 3}});
        engine::emitTestEvent("reconnecting");
    }
    engine::emitTestEvent("after", {{"n", 1}});
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].name, "move-applied");
    ASSERT_EQ(seen[0].fields.size(), 2u);
    EXPECT_EQ(seen[0].fields[0].key, "line");
    EXPECT_FALSE(seen[0].fields[0].isNumber);
    EXPECT_EQ(seen[0].field("line")->valueText(), "H-1-2");
    EXPECT_TRUE(seen[0].field("seat")->isNumber);
    EXPECT_EQ(seen[0].field("seat")->valueText(), "3");
    // Asking for a field the event lacks gives null, so a caller must test the pointer before
    // using it.
    EXPECT_EQ(seen[0].field("colour"), nullptr);
    EXPECT_EQ(seen[1].name, "reconnecting");
    EXPECT_TRUE(seen[1].fields.empty());
    EXPECT_EQ(seen[1].sequence, seen[0].sequence + 1);
}

// Numbers are handed out only while someone listens, and the count carries on from one listener to
// the next. The three events sent into the void leave no gap between first and second.
TEST(TestEvents, NobodyListeningMeansNothingHappens) {
    EXPECT_FALSE(engine::testEventsListened());
    engine::emitTestEvent("unheard", {{"n", 1}});
    uint64_t first = 0, second = 0;
    {
        engine::TestEventListening listening([&](const TestEvent& e) { first = e.sequence; });
        engine::emitTestEvent("a");
    }
    engine::emitTestEvent("unheard-between");
    engine::emitTestEvent("unheard-between", {{"again", 1}});
    {
        engine::TestEventListening listening([&](const TestEvent& e) { second = e.sequence; });
        engine::emitTestEvent("b");
    }
    EXPECT_EQ(second, first + 1);  // only the events someone heard were numbered
}

// A field and the text it must show. The field's constructor picks number or text from the C++
// type of the value.
struct ValueCase {
    TestEventField field;
    const char* shown;
};

TEST(TestEvents, ValuesShowAsScriptsCompareThem) {
    // Doubles take as many as 17 significant digits, so a third shows its last digit as 1, while
    // 0.5 stays short. A null text pointer shows as empty text and must not be read through.
    const ValueCase cases[] = {
        {{"amount", 1000}, "1000"},
        {{"seat", -1}, "-1"},
        {{"zero", 0}, "0"},
        {{"big", 123456789012LL}, "123456789012"},
        {{"size", size_t{4}}, "4"},
        {{"half", 0.5}, "0.5"},
        {{"third", 1.0 / 3}, "0.33333333333333331"},
        {{"text", "14,14"}, "14,14"},
        {{"empty", ""}, ""},
        {{"null text", static_cast<const char*>(nullptr)}, ""},
        {{"string", std::string("Ben Smith")}, "Ben Smith"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field.key);
        EXPECT_EQ(c.field.valueText(), c.shown);
    }
}

TEST(TestEvents, ManyThreadsEmitAndEveryEventArrivesOnceWithItsOwnNumber) {
    // Eight threads with 500 events each make 4000. A set drops duplicates, so a size of 4000
    // shows that the events all arrived and that no two shared a number.
    constexpr int kThreads = 8, kEach = 500;
    std::set<uint64_t> sequences;
    std::atomic<int> wrong{0};
    {
        // The listener runs under the emitters' lock, so the set needs no lock of its own.
        engine::TestEventListening listening([&](const TestEvent& e) {
            // A failed check is only counted here and asserted later on the main thread.
            if (e.name != "tick" || !e.field("thread")) ++wrong;
            sequences.insert(e.sequence);
        });
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([t] {
                for (int i = 0; i < kEach; ++i) engine::emitTestEvent("tick", {{"thread", t}, {"i", i}});
            });
        // The threads are joined inside the scope, so the listener is still there for the last
        // event.
        for (auto& t : threads) t.join();
    }
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(sequences.size(), static_cast<size_t>(kThreads * kEach));
}

TEST(TestEventHistory, FindsTheFirstMatchAfterACursor) {
    engine::TestEventHistory history;
    engine::emitTestEvent("fee-paid", {{"amount", 1000}});
    engine::emitTestEvent("move-applied", {{"line", "H-0-0"}});
    engine::emitTestEvent("fee-paid", {{"amount", 2000}});
    auto isFee = [](const TestEvent& e) { return e.name == "fee-paid"; };
    // Cursor 0 lies before the first event. Later searches pass the sequence of the last match and
    // start strictly after it, so the same event is not found twice. Numbers carry on from test to
    // test, which is why the cursor is taken from the event and not written as a constant.
    auto first = history.findAfter(0, isFee);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->field("amount")->valueText(), "1000");
    auto second = history.findAfter(first->sequence, isFee);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->field("amount")->valueText(), "2000");
    // With no later match the result is empty; the search does not wait for one.
    EXPECT_FALSE(history.findAfter(second->sequence, isFee));
    EXPECT_EQ(history.size(), 3u);
}

TEST(TestEventHistory, KeepsOnlyTheMostRecentBeyondItsCapacity) {
    engine::TestEventHistory history(3);
    // The values 0 to 4 go into room for three: 0 and 1 are pushed out and counted as dropped,
    // which leaves 2 as the oldest.
    for (int i = 0; i < 5; ++i) engine::emitTestEvent("n", {{"i", i}});
    EXPECT_EQ(history.size(), 3u);
    EXPECT_EQ(history.dropped(), 2u);
    auto oldest = history.findAfter(0, [](const TestEvent&) { return true; });
    ASSERT_TRUE(oldest);
    EXPECT_EQ(oldest->field("i")->valueText(), "2");
}

TEST(TestEventHistory, HearsNothingBeforeItsStartOrAfterItsEnd) {
    engine::emitTestEvent("early");
    // Held by pointer so that the history can be ended in the middle of the test. Its end must
    // also stop the listening, or events would still count as heard.
    auto history = std::make_unique<engine::TestEventHistory>();
    engine::emitTestEvent("inside");
    EXPECT_FALSE(history->findAfter(0, [](const TestEvent& e) { return e.name == "early"; }));
    EXPECT_TRUE(history->findAfter(0, [](const TestEvent& e) { return e.name == "inside"; }));
    history.reset();
    EXPECT_FALSE(engine::testEventsListened());
}

}  // namespace

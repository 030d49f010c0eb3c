/*
 * Checks that a byte stream is cut into whole lines, with separate answers for no line yet, end of
 * input and a line that is too long. Each test writes into one end of a pipe and gives the other
 * end to the reader, so half-arrived input can be staged in a single thread. The end is only seen
 * once the write end is closed.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "desktop/LineReader.h"

using gridlark::LineReader;

namespace {

// A pipe whose write end the test feeds, as a driver feeds a script step by step.
class Pipe : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(pipe(fds_), 0); }
    void TearDown() override {
        closeWriter();
        close(fds_[0]);
    }
    void feed(const std::string& s) { ASSERT_EQ(write(fds_[1], s.data(), s.size()), static_cast<ssize_t>(s.size())); }
    // The -1 makes a second call do nothing, which matters because TearDown calls this again after
    // a test has closed the writer itself.
    void closeWriter() {
        if (fds_[1] >= 0) close(fds_[1]);
        fds_[1] = -1;
    }
    int reader() const { return fds_[0]; }
    int fds_[2] = {-1, -1};
};

TEST_F(Pipe, GivesEachLineAsItArrives) {
    LineReader r(reader());
    std::string line;
    feed("tap 1 ");
    EXPECT_EQ(r.next(line, 0), LineReader::Status::Timeout);  // half a line is not a line yet
    feed("2\nwait 1\r\n");
    ASSERT_EQ(r.next(line, 0), LineReader::Status::Line);
    EXPECT_EQ(line, "tap 1 2");
    ASSERT_EQ(r.next(line, 0), LineReader::Status::Line);
    EXPECT_EQ(line, "wait 1");
    EXPECT_EQ(r.next(line, 0), LineReader::Status::Timeout);
}

TEST_F(Pipe, ALastLineWithoutLineEndCountsAtTheEnd) {
    LineReader r(reader());
    std::string line;
    feed("\nquit");
    closeWriter();
    ASSERT_EQ(r.next(line, -1), LineReader::Status::Line);
    EXPECT_EQ(line, "");
    ASSERT_EQ(r.next(line, -1), LineReader::Status::Line);
    EXPECT_EQ(line, "quit");
    EXPECT_EQ(r.next(line, -1), LineReader::Status::End);
}

TEST_F(Pipe, AnOverlongLineIsAnErrorNotAnEndlessBuffer) {
    LineReader r(reader());
    std::string line;
    std::string chunk(4096, 'a');
    // Asking after each chunk gives the reader a chance to empty the pipe; a full pipe would block
    // the write.
    for (size_t sent = 0; sent <= LineReader::kMaxLine; sent += chunk.size()) {
        feed(chunk);
        if (r.next(line, 0) == LineReader::Status::TooLong) return;
    }
    EXPECT_EQ(r.next(line, 0), LineReader::Status::TooLong);
}

}  // namespace

// A child process with pipes on its standard streams, read without blocking: every wait has a
// deadline, and the process is killed when the object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace commontest {

using Clock = std::chrono::steady_clock;

class ChildProcess {
public:
    // Starts `program` with `args`; standard input, output and error are pipes. `env` entries
    // ("NAME=value") are added to the test's environment, or replace it when `replaceEnv` is set.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, bool replaceEnv = false);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    void write(const std::string& text);  // to standard input; ignored once it is closed
    void closeInput();

    // Reads until the error stream holds `text` after the cursor, or the time runs out. On a match
    // the cursor moves past it, so consecutive waits find consecutive occurrences.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout);
    // The same on standard output.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // Reads whatever arrives within `timeout`; false when both streams have closed.
    bool pump(std::chrono::milliseconds timeout);

    // Waits for the exit up to `timeout`; kills the process when it is still running then.
    // Returns the exit status, or -1 when it was killed or died of a signal.
    int finish(std::chrono::milliseconds timeout);
    void kill();
    void sendSignal(int signal);  // to the process itself

    const std::string& errorText() const { return err_; }
    const std::string& outputText() const { return out_; }
    // Hands over what standard output has held so far and forgets it (for a reader of its lines).
    std::string takeOutput();

    // Each stream keeps at most this much; older text beyond it is dropped from the front.
    static constexpr size_t kMaxKeptBytes = 8u << 20;

private:
    bool waitFor(std::string& stream, size_t& cursor, const std::string& text, std::chrono::milliseconds timeout);
    void keepBounded(std::string& stream, size_t& cursor);
    int readOnce(int timeoutMs);  // -1: both streams closed, 0: nothing arrived, 1: read some
    pid_t pid_ = -1;
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    size_t outCursor_ = 0, errCursor_ = 0;
    int status_ = -1;
    bool reaped_ = false;
};

}  // namespace commontest

// A child process with pipes on its standard streams, read without blocking: every wait has a
// deadline, and the process is killed when the object goes away.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace commontest {

using Clock = std::chrono::steady_clock;

struct ChildOptions {
    // "NAME=value" entries added to the test's environment (they win over its own), or the whole
    // environment when `replaceEnv` is set.
    std::vector<std::string> env;
    bool replaceEnv = false;
    // When set, standard output and error are appended to this file instead of pipes: for a child
    // that runs long while nobody reads it (a full pipe would stop it).
    std::string logFile;
    // When above 0, the child's limit of open descriptors (RLIMIT_NOFILE).
    int maxOpenFiles = 0;
};

class ChildProcess {
public:
    // Starts `program` with `args`; standard input, output and error are pipes. The child is the
    // leader of a process group of its own and inherits no descriptor beyond its standard streams.
    ChildProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::vector<std::string>& env = {}, bool replaceEnv = false);
    ChildProcess(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return reaped_ ? -1 : pid_; }  // -1 once it is gone, so no signal hits a stranger
    // Readable once the child has ended, for a caller's own poll (-1 on a kernel without pidfds).
    int exitFd() const { return exitFd_; }
    void write(const std::string& text);  // to standard input; ignored once it is closed
    void closeInput();

    // Reads until the error stream holds `text` after the cursor, or the time runs out. On a match
    // the cursor moves past it, so consecutive waits find consecutive occurrences.
    bool waitForError(const std::string& text, std::chrono::milliseconds timeout);
    // The same on standard output.
    bool waitForOutput(const std::string& text, std::chrono::milliseconds timeout);
    // Reads whatever arrives within `timeout`; false when both streams have closed.
    bool pump(std::chrono::milliseconds timeout);

    // Waits up to `timeout` for the child to end by itself (reading its streams meanwhile, and
    // what is left in them after the exit) and gives its wait status as waitpid reports it;
    // nothing while it still runs.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    // Waits for the exit up to `timeout`; kills the process when it is still running then.
    // Returns the exit status, or -1 when it was killed or died of a signal.
    int finish(std::chrono::milliseconds timeout);
    // SIGKILL to its group, then its wait status (that of its own end when it had ended before).
    int kill();
    void sendSignal(int signal);  // to the process itself

    const std::string& errorText() const { return err_; }
    const std::string& outputText() const { return out_; }
    // Hands over what standard output has held so far and forgets it (for a reader of its lines).
    std::string takeOutput();

    // Each stream keeps at most this much; older text beyond it is dropped from the front.
    static constexpr size_t kMaxKeptBytes = 8u << 20;

private:
    void start(const std::string& program, const std::vector<std::string>& args, const ChildOptions& options);
    bool waitFor(std::string& stream, size_t& cursor, const std::string& text, std::chrono::milliseconds timeout);
    void keepBounded(std::string& stream, size_t& cursor);
    // -1: both streams closed, 0: nothing arrived, 1: read some. With `wakeOnExit` the wait also
    // ends when the child does.
    int readOnce(int timeoutMs, bool wakeOnExit = false);
    bool reap();  // true once the child has ended and its status is kept
    pid_t pid_ = -1;
    int exitFd_ = -1;  // a pidfd: readable once the child has ended
    int inFd_ = -1, outFd_ = -1, errFd_ = -1;
    std::string out_, err_;
    size_t outCursor_ = 0, errCursor_ = 0;
    int waitStatus_ = -1;
    bool reaped_ = false;
};

}  // namespace commontest

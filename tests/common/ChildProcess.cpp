#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

extern char** environ;

namespace commontest {
namespace {

void closeFd(int& fd) {
    if (fd >= 0) close(fd);
    fd = -1;
}

int remainingMs(Clock::time_point deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

// Without a pidfd (an old kernel) an exit is noticed by looking again this often.
constexpr int kExitPollMs = 20;

// A name without a slash is looked up in PATH, as a shell would; before the fork, since the
// child may only make async-signal-safe calls.
std::string resolveProgram(const std::string& program) {
    if (program.find('/') != std::string::npos) return program;
    const char* path = std::getenv("PATH");
    for (std::string rest = path ? path : ""; !rest.empty();) {
        const size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return program;  // not found: the exec fails and the child ends with 127
}

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, bool replaceEnv) {
    ChildOptions options;
    options.env = env;
    options.replaceEnv = replaceEnv;
    start(program, args, options);
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const ChildOptions& options) {
    start(program, args, options);
}

void ChildProcess::start(const std::string& program, const std::vector<std::string>& args,
                         const ChildOptions& options) {
    signal(SIGPIPE, SIG_IGN);  // a child that ends early must not end the test
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC)) return;
    int log = -1;
    if (!options.logFile.empty()) {
        log = open(options.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (log < 0) {
            close(in[0]);
            close(in[1]);
            return;
        }
    } else if (pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
        for (int fd : {in[0], in[1], out[0], out[1]})
            if (fd >= 0) close(fd);
        return;
    }
    std::vector<std::string> argvText{resolveProgram(program)};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = options.env;
    if (!options.replaceEnv)
        for (char** e = environ; *e; ++e) envText.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    const rlimit files{static_cast<rlim_t>(options.maxOpenFiles), static_cast<rlim_t>(options.maxOpenFiles)};
    pid_ = fork();
    if (pid_ == 0) {  // only async-signal-safe calls from here to the exec
        dup2(in[0], 0);
        dup2(log >= 0 ? log : out[1], 1);
        dup2(log >= 0 ? log : err[1], 2);
        close_range(3, ~0u, 0);  // what the test holds open (sockets, files) stays the test's
        setpgid(0, 0);           // its own group, so nothing it starts outlives the kill below
        if (options.maxOpenFiles > 0) setrlimit(RLIMIT_NOFILE, &files);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    inFd_ = in[1];
    if (log >= 0) {
        close(log);
    } else {
        close(out[1]);
        close(err[1]);
        outFd_ = out[0];
        errFd_ = err[0];
    }
    if (pid_ < 0) {
        closeFd(inFd_);
        closeFd(outFd_);
        closeFd(errFd_);
        return;
    }
    // Through syscall(): the C library's own declaration is not usable from C++ here.
    exitFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

ChildProcess::~ChildProcess() {
    kill();
    closeFd(inFd_);
    closeFd(outFd_);
    closeFd(errFd_);
    closeFd(exitFd_);
}

void ChildProcess::write(const std::string& text) {
    size_t done = 0;
    while (inFd_ >= 0 && done < text.size()) {
        ssize_t n = ::write(inFd_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            closeFd(inFd_);
            return;
        }
        done += static_cast<size_t>(n);
    }
}

void ChildProcess::closeInput() { closeFd(inFd_); }

std::string ChildProcess::takeOutput() {
    std::string taken;
    taken.swap(out_);
    outCursor_ = 0;
    return taken;
}

int ChildProcess::readOnce(int timeoutMs, bool wakeOnExit) {
    const bool streamsOpen = outFd_ >= 0 || errFd_ >= 0;
    if (!streamsOpen && !wakeOnExit) return -1;
    const int exitFd = wakeOnExit && !reaped_ ? exitFd_ : -1;
    if (wakeOnExit && !reaped_ && exitFd < 0 && timeoutMs > kExitPollMs) timeoutMs = kExitPollMs;
    pollfd fds[3] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}, {exitFd, POLLIN, 0}};  // -1 is skipped
    if (poll(fds, 3, timeoutMs) <= 0) return streamsOpen ? 0 : -1;
    char buf[8192];
    bool read = false;
    for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? outFd_ : errFd_;
        if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            std::string& stream = i == 0 ? out_ : err_;
            stream.append(buf, static_cast<size_t>(n));
            keepBounded(stream, i == 0 ? outCursor_ : errCursor_);
            read = true;
        } else if (n == 0 || errno != EINTR) {
            closeFd(fd);
        }
    }
    if (read) return 1;
    return outFd_ >= 0 || errFd_ >= 0 ? 0 : -1;
}

bool ChildProcess::pump(std::chrono::milliseconds timeout) { return readOnce(static_cast<int>(timeout.count())) >= 0; }

void ChildProcess::keepBounded(std::string& stream, size_t& cursor) {
    if (stream.size() <= kMaxKeptBytes) return;
    const size_t drop = stream.size() - kMaxKeptBytes;
    stream.erase(0, drop);
    cursor = cursor > drop ? cursor - drop : 0;
}

bool ChildProcess::waitFor(std::string& stream, size_t& cursor, const std::string& text,
                           std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        size_t at = stream.find(text, cursor);
        if (at != std::string::npos) {
            cursor = at + text.size();
            return true;
        }
        const int left = remainingMs(deadline);
        if (left == 0 || !pump(std::chrono::milliseconds(left))) {
            at = stream.find(text, cursor);
            if (at == std::string::npos) return false;
            cursor = at + text.size();
            return true;
        }
    }
}

bool ChildProcess::waitForError(const std::string& text, std::chrono::milliseconds timeout) {
    return waitFor(err_, errCursor_, text, timeout);
}

bool ChildProcess::waitForOutput(const std::string& text, std::chrono::milliseconds timeout) {
    return waitFor(out_, outCursor_, text, timeout);
}

bool ChildProcess::reap() {
    if (pid_ <= 0) return false;
    if (reaped_) return true;
    int raw = 0;
    const pid_t done = waitpid(pid_, &raw, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) return false;
    reaped_ = true;  // ended, or reaped by someone else (ECHILD): either way nothing to wait for
    waitStatus_ = done == pid_ ? raw : -1;
    return true;
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return std::nullopt;
    if (reaped_) return waitStatus_;
    const auto deadline = Clock::now() + timeout;
    while (!reap()) {
        const int left = remainingMs(deadline);
        if (left == 0) return std::nullopt;
        // Reading keeps the child from blocking on a full pipe while it shuts down.
        readOnce(left, true);
    }
    // The pipes end soon after the exit; read what is left of them, a bounded time.
    const auto drainUntil = Clock::now() + std::chrono::milliseconds(500);
    while (Clock::now() < drainUntil && readOnce(50) > 0) {
    }
    return waitStatus_;
}

int ChildProcess::finish(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    closeInput();
    const std::optional<int> status = waitForExit(timeout);
    if (!status) {
        kill();
        return -1;
    }
    return WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

void ChildProcess::sendSignal(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

int ChildProcess::kill() {
    if (pid_ <= 0 || reaped_) return waitStatus_;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    int raw = 0;
    waitpid(pid_, &raw, 0);
    reaped_ = true;
    waitStatus_ = raw;
    return waitStatus_;
}

}  // namespace commontest

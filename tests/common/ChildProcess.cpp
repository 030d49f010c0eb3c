#include "ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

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

}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::vector<std::string>& env, bool replaceEnv) {
    signal(SIGPIPE, SIG_IGN);  // a child that ends early must not end the test
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) return;
    std::vector<std::string> argvText{program};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    if (!replaceEnv)
        for (char** e = environ; *e; ++e) envText.push_back(*e);
    std::vector<char*> envp;
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        setpgid(0, 0);  // its own group, so nothing it starts outlives the kill below
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    inFd_ = in[1];
    outFd_ = out[0];
    errFd_ = err[0];
    if (pid_ < 0) {
        closeFd(inFd_);
        closeFd(outFd_);
        closeFd(errFd_);
    }
}

ChildProcess::~ChildProcess() {
    kill();
    closeFd(inFd_);
    closeFd(outFd_);
    closeFd(errFd_);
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

int ChildProcess::readOnce(int timeoutMs) {
    if (outFd_ < 0 && errFd_ < 0) return -1;
    pollfd fds[2] = {{outFd_, POLLIN, 0}, {errFd_, POLLIN, 0}};  // a closed stream (-1) is skipped
    if (poll(fds, 2, timeoutMs) <= 0) return 0;
    char buf[8192];
    for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? outFd_ : errFd_;
        if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            std::string& stream = i == 0 ? out_ : err_;
            stream.append(buf, static_cast<size_t>(n));
            keepBounded(stream, i == 0 ? outCursor_ : errCursor_);
        } else if (n == 0 || errno != EINTR) {
            closeFd(fd);
        }
    }
    return 1;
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

int ChildProcess::finish(std::chrono::milliseconds timeout) {
    if (pid_ <= 0) return -1;
    if (reaped_) return status_;
    closeInput();
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        int raw = 0;
        pid_t done = waitpid(pid_, &raw, WNOHANG);
        if (done == pid_) {
            reaped_ = true;
            status_ = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
            // The pipes end soon after the exit; read what is left of them, a bounded time.
            const auto drainUntil = Clock::now() + std::chrono::milliseconds(500);
            while (Clock::now() < drainUntil && readOnce(50) > 0) {
            }
            return status_;
        }
        const int left = remainingMs(deadline);
        if (left == 0) {
            kill();
            return -1;
        }
        // Reading keeps the child from blocking on a full pipe while it shuts down.
        if (readOnce(left < 20 ? left : 20) < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

void ChildProcess::sendSignal(int signal) {
    if (pid_ > 0 && !reaped_) ::kill(pid_, signal);
}

void ChildProcess::kill() {
    if (pid_ <= 0 || reaped_) return;
    ::kill(-pid_, SIGKILL);
    ::kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
    status_ = -1;
}

}  // namespace commontest

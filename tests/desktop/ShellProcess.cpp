/*
 * Starts the shell in a child process and talks to it through three pipes. The constructor forks
 * and keeps the parent's pipe ends; pump() is the one place that reads, gathering output and
 * errors into two strings that readUntil() searches and finish() hands over. A stream or process
 * that is done with is marked -1, which the other methods test before they use it. After finish()
 * the object has no child left, so a test calls it last.
 */
#include "ShellProcess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

extern char** environ;

namespace desktoptest {

std::string shellPath() { return GRIDLARK_SHELL_PATH; }

ShellProcess::ShellProcess(const std::vector<std::string>& args, const std::vector<std::string>& env,
                           bool replaceEnv) {
    signal(SIGPIPE, SIG_IGN);  // a child that ends early must not kill the test
    int in[2], out[2], err[2];
    if (pipe(in) || pipe(out) || pipe(err)) std::abort();
    std::vector<std::string> argvText{shellPath()};
    argvText.insert(argvText.end(), args.begin(), args.end());
    std::vector<char*> argv, envp;
    // The pointers are taken once argvText is complete, since growing that vector could move the
    // strings they point into.
    for (auto& a : argvText) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> envText = env;
    // Inherited entries go after the caller's, so a lookup from the front meets the caller's value
    // first.
    if (!replaceEnv)
        for (char** e = environ; *e; ++e) envText.push_back(*e);
    for (auto& e : envText) envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        // The child must drop its copy of in[1] above all: while it held a write end of its own
        // input, it would never see the end of it.
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails. _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
}

ShellProcess::~ShellProcess() {
    // The guard matters: kill with -1 would signal every process the user may signal.
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {in_, out_, err_})
        if (fd >= 0) close(fd);
}

void ShellProcess::write(const std::string& text) {
    size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
        ssize_t n = ::write(in_, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<size_t>(n);
    }
}

void ShellProcess::closeInput() {
    if (in_ >= 0) close(in_);
    in_ = -1;
}

// Waits for either stream and takes at most one buffer from each that is ready; -1 waits without
// limit. End of file or a real read error closes the stream.
void ShellProcess::pump(int timeoutMs) {
    pollfd fds[2] = {{out_, POLLIN, 0}, {err_, POLLIN, 0}};  // a closed stream (-1) is skipped
    if (poll(fds, 2, timeoutMs) <= 0) return;
    char buf[4096];
    for (int i = 0; i < 2; ++i) {
        int& fd = i == 0 ? out_ : err_;
        if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        ssize_t n = read(fd, buf, sizeof buf);
        if (n > 0) {
            (i == 0 ? outText_ : errText_).append(buf, static_cast<size_t>(n));
        } else if (n == 0 || errno != EINTR) {
            close(fd);
            fd = -1;
        }
    }
}

void ShellProcess::sendSignal(int signal) {
    if (pid_ > 0) kill(pid_, signal);
}

// The stream is one of the strings that pump() extends, so it changes during the loop. Both pipes
// are drained whichever is searched, or the child could block on the other. It gives up early once
// both are closed.
bool ShellProcess::readUntil(const std::string& stream, const std::string& text, int timeoutMs) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (stream.find(text) == std::string::npos) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0 || (out_ < 0 && err_ < 0)) return false;
        pump(static_cast<int>(left.count()));
    }
    return true;
}

RunResult ShellProcess::finish() {
    closeInput();
    while (out_ >= 0 || err_ >= 0) pump(-1);
    int raw = 0;
    // Waiting comes after the draining, because a child stuck on a full pipe could not exit.
    waitpid(pid_, &raw, 0);
    pid_ = -1;
    RunResult r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = outText_;
    r.err = errText_;
    return r;
}

RunResult runShell(const std::vector<std::string>& args, const std::string& input) {
    ShellProcess p(args);
    p.write(input);
    return p.finish();
}

}  // namespace desktoptest

// Runs the built `gridlark` as a child process with pipes on its standard streams.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace desktoptest {

struct RunResult {
    int status = -1;  // exit status, or -1 when it did not exit normally
    std::string out, err;
};

class ShellProcess {
public:
    // `env` entries "NAME=value" replace the whole environment when `replaceEnv` is true.
    ShellProcess(const std::vector<std::string>& args, const std::vector<std::string>& env = {},
                 bool replaceEnv = false);
    ~ShellProcess();

    void write(const std::string& text);
    void closeInput();
    // Reads standard output until it holds `text` or the time runs out; true when found.
    bool readOutputUntil(const std::string& text, int timeoutMs) { return readUntil(outText_, text, timeoutMs); }
    bool readErrorUntil(const std::string& text, int timeoutMs) { return readUntil(errText_, text, timeoutMs); }
    void sendSignal(int signal);
    RunResult finish();  // closes the input, reads everything, waits for the exit

private:
    void pump(int timeoutMs);
    bool readUntil(const std::string& stream, const std::string& text, int timeoutMs);
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outText_, errText_;
};

// Runs the shell with `args`, feeds it `input` and waits for it to end.
RunResult runShell(const std::vector<std::string>& args, const std::string& input = "");

std::string shellPath();

}  // namespace desktoptest

// Runs the built `gridlark` as a child process with pipes on its standard streams (the shared
// child-process helper, with the shell's path and a finish that reads everything).
#pragma once

#include <string>
#include <vector>

#include "ChildProcess.h"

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

    void write(const std::string& text) { child_.write(text); }
    void closeInput() { child_.closeInput(); }
    // Reads until the stream holds `text` anywhere or the time runs out; true when found.
    bool readOutputUntil(const std::string& text, int timeoutMs);
    bool readErrorUntil(const std::string& text, int timeoutMs);
    void sendSignal(int signal) { child_.sendSignal(signal); }
    RunResult finish();  // closes the input, reads everything, waits for the exit

private:
    bool readUntil(const std::string& stream, const std::string& text, int timeoutMs);
    commontest::ChildProcess child_;
};

// Runs the shell with `args`, feeds it `input` and waits for it to end.
RunResult runShell(const std::vector<std::string>& args, const std::string& input = "");

std::string shellPath();

}  // namespace desktoptest

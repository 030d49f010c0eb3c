#include "ShellProcess.h"

#include <chrono>

namespace desktoptest {

namespace {
// A run that has not ended by then is stuck: it is killed and reported as not exiting normally.
constexpr std::chrono::minutes kLongestRun{2};
}  // namespace

std::string shellPath() { return GRIDLARK_SHELL_PATH; }

ShellProcess::ShellProcess(const std::vector<std::string>& args, const std::vector<std::string>& env, bool replaceEnv)
    : child_(shellPath(), args, env, replaceEnv) {}

bool ShellProcess::readOutputUntil(const std::string& text, int timeoutMs) {
    return readUntil(child_.outputText(), text, timeoutMs);
}

bool ShellProcess::readErrorUntil(const std::string& text, int timeoutMs) {
    return readUntil(child_.errorText(), text, timeoutMs);
}

bool ShellProcess::readUntil(const std::string& stream, const std::string& text, int timeoutMs) {
    const auto end = commontest::Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (stream.find(text) == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - commontest::Clock::now());
        if (left.count() <= 0 || !child_.pump(left)) return stream.find(text) != std::string::npos;
    }
    return true;
}

RunResult ShellProcess::finish() {
    child_.closeInput();
    const auto end = commontest::Clock::now() + kLongestRun;
    while (commontest::Clock::now() < end && child_.pump(std::chrono::duration_cast<std::chrono::milliseconds>(end - commontest::Clock::now()))) {
    }
    RunResult r;
    r.status = child_.finish(std::chrono::duration_cast<std::chrono::milliseconds>(end - commontest::Clock::now()));
    r.out = child_.outputText();
    r.err = child_.errorText();
    return r;
}

RunResult runShell(const std::vector<std::string>& args, const std::string& input) {
    ShellProcess p(args);
    p.write(input);
    return p.finish();
}

}  // namespace desktoptest

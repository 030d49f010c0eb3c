// Runs a headless script: reads one line, runs it, reads the next, until the input ends, a
// `quit`, a failed expectation (status 1) or a bad line (status 2).
#pragma once

#include <memory>
#include <string>

#include "desktop/LineReader.h"
#include "desktop/ScriptCommand.h"
#include "desktop/Session.h"

namespace gridlark {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitBadInput = 2 };

class FrameClock;

class ScriptRunner {
public:
    // `source` names the script in messages ("play.txt", "stdin"); `realtime` paces the loop.
    ScriptRunner(Session& session, LineReader& reader, std::string source, bool realtime);
    ~ScriptRunner();
    int run();

private:
    enum class Outcome { Continue, Stop };
    Outcome runCommand(const Command& c);
    Outcome fail(int status, const std::string& message);
    bool readLine(std::string& line, LineReader::Status& status);
    void waitFor(double seconds);
    Outcome tapFound(const char* what, const std::string& key, bool byName);

    Session& session_;
    LineReader& reader_;
    std::string source_;
    bool realtime_;
    int lineNumber_ = 0;
    int status_ = kExitOk;
    std::unique_ptr<FrameClock> clock_;  // set for realtime runs
};

}  // namespace gridlark

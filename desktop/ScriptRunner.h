// Runs a headless script: reads one line, runs it, reads the next, until the input ends, a
// `quit`, a failed expectation (status 1) or a bad line (status 2).
#pragma once

#include <memory>
#include <string>

#include "desktop/LineReader.h"
#include "desktop/ScriptCommand.h"
#include "desktop/Session.h"
#include "engine/TestEventHistory.h"

namespace gridlark {

enum ExitStatus { kExitOk = 0, kExitFailed = 1, kExitBadInput = 2 };

class FrameClock;

class ScriptRunner {
public:
    // `source` names the script in messages ("play.txt", "stdin"); `realtime` paces the loop.
    // `events` is where expect-event looks; it listens from before the app's launch.
    ScriptRunner(Session& session, LineReader& reader, std::string source, bool realtime,
                 const engine::TestEventHistory& events);
    ~ScriptRunner();
    int run();

private:
    enum class Outcome { Continue, Stop };
    Outcome runCommand(const Command& c);
    Outcome fail(int status, const std::string& message);
    bool readLine(std::string& line, LineReader::Status& status);
    void waitFor(double seconds);
    void step();  // one frame, at the wall clock's pace in realtime runs
    Outcome expectEvent(const Command& c);
    bool waitForText(const std::string& text, double seconds);
    Outcome tapFound(const char* what, const std::string& key, bool byName);

    Session& session_;
    LineReader& reader_;
    std::string source_;
    bool realtime_;
    int lineNumber_ = 0;
    int status_ = kExitOk;
    std::unique_ptr<FrameClock> clock_;  // set for realtime runs
    const engine::TestEventHistory& events_;
    uint64_t eventCursor_ = 0;  // the sequence of the last event an expect-event took
};

}  // namespace gridlark

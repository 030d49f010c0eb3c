// Headless: no display, nothing drawn except for `shot`; time moves only through the script.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "desktop/FrameClock.h"
#include "desktop/ScriptRunner.h"
#include "desktop/Session.h"
#include "desktop/Shell.h"
#include "engine/TestEventHistory.h"

namespace gridlark {
namespace {

int runScript(Session& session, const Options& o, const engine::TestEventHistory& events) {
    bool fromStdin = o.scriptPath == "-";
    int fd = fromStdin ? STDIN_FILENO : open(o.scriptPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        std::fprintf(stderr, "gridlark: cannot open the script %s: %s\n", o.scriptPath.c_str(), std::strerror(errno));
        return kExitBadInput;
    }
    LineReader reader(fd);
    ScriptRunner runner(session, reader, fromStdin ? "stdin" : o.scriptPath, o.realtime, events);
    int status = runner.run();
    if (!fromStdin) close(fd);
    return status;
}

}  // namespace

int runHeadless(const Options& o) {
    engine::TestEventHistory events;  // before the launch, whose scene may emit at once
    Session session(o);
    return session.run([&] {
        if (!o.scriptPath.empty()) return runScript(session, o, events);
        session.frame(static_cast<float>(FrameClock::kFrame));  // no script: start, show one frame, end
        return static_cast<int>(kExitOk);
    });
}

}  // namespace gridlark

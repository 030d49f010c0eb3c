#include "desktop/ScriptRunner.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "desktop/FrameClock.h"
#include "engine/NodeTree.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Layer.h"

namespace gridlark {
namespace {

engine::Node* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

bool writeText(const std::string& path, const std::string& text, std::string& error) {
    if (path == "-") {
        // The flush lets a program reading the output see the dump before the next command runs.
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
        return true;
    }
    std::string folder = engine::parentFolder(path);
    if (!engine::FileUtils::createDirectory(folder)) {
        error = "cannot create the folder " + folder;
        return false;
    }
    return engine::writeFileAtomically(path, text.data(), text.size(), &error);
}

}  // namespace

ScriptRunner::ScriptRunner(Session& session, LineReader& reader, std::string source, bool realtime,
                           const engine::TestEventHistory& events)
    : session_(session), reader_(reader), source_(std::move(source)), realtime_(realtime), events_(events) {
    // A null clock_ is how readLine, step and waitForText recognise a run that is not realtime.
    if (realtime_) clock_ = std::make_unique<FrameClock>();
}

// Defined here because the header only forward-declares FrameClock, and unique_ptr needs the full
// type to delete it.
ScriptRunner::~ScriptRunner() = default;

int ScriptRunner::run() {
    std::string line;
    // If the session has ended before the first line, readLine never runs, and End keeps the
    // checks after the loop quiet.
    LineReader::Status status = LineReader::Status::End;
    while (!session_.hasEnded() && readLine(line, status)) {
        // Counted before parsing so that fail names this line; blank and comment lines count too.
        ++lineNumber_;
        ParsedLine parsed = parseCommand(line);
        if (!parsed.ok) {
            fail(kExitBadInput, parsed.error);
            break;
        }
        if (runCommand(parsed.command) == Outcome::Stop) break;
    }
    if (status_ == kExitOk && status == LineReader::Status::TooLong) {
        ++lineNumber_;
        fail(kExitBadInput, "line longer than " + std::to_string(LineReader::kMaxLine) + " bytes");
    } else if (status_ == kExitOk && status == LineReader::Status::Error) {
        fail(kExitBadInput, "cannot read the script");
    }
    return status_;
}

// Waits for the next line; in realtime runs the loop keeps going while the driver is silent.
bool ScriptRunner::readLine(std::string& line, LineReader::Status& status) {
    for (;;) {
        // The code after a Timeout uses clock_ unchecked, so it relies on the -1 passed without a
        // clock never ending in Timeout.
        status = reader_.next(line, clock_ ? clock_->millisToNextFrame() : -1);
        if (status != LineReader::Status::Timeout) return status == LineReader::Status::Line;
        if (session_.hasEnded()) return false;
        session_.frame(static_cast<float>(FrameClock::kFrame));
        clock_->frameDone();
    }
}

ScriptRunner::Outcome ScriptRunner::fail(int status, const std::string& message) {
    std::fprintf(stderr, "%s:%d: %s\n", source_.c_str(), lineNumber_, message.c_str());
    status_ = status;
    return Outcome::Stop;
}

void ScriptRunner::step() {
    if (clock_) clock_->sleepToNextFrame();
    session_.frame(static_cast<float>(FrameClock::kFrame));
    if (clock_) clock_->frameDone();
}

void ScriptRunner::waitFor(double seconds) {
    // Rounds to the nearest frame: 0.4 of a frame runs none, 0.6 runs one. The loop ends early if
    // the session does.
    long steps = std::lround(seconds / FrameClock::kFrame);
    for (long i = 0; i < steps && !session_.hasEnded(); ++i) step();
}

// A text that comes from work outside the loop (a connection thread, a download) needs real
// time as well as loop time: while it is not shown, frames keep pace with the wall clock, up to
// the bound, so a scripted run waits no longer than the work takes.
bool ScriptRunner::waitForText(const std::string& text, double seconds) {
    const long steps = std::lround(seconds / FrameClock::kFrame);
    FrameClock pace;
    // Looks before the first frame and again after the last: a bound of 2 frames means 3 looks,
    // and 0 seconds means a single look. The running scene is fetched anew each time because a
    // frame may replace it.
    for (long i = 0;; ++i) {
        if (isTextShown(runningScene(), text)) return true;
        if (i >= steps || session_.hasEnded()) return false;
        // In realtime runs step already sleeps through clock_, so sleeping here as well would pace
        // each frame twice.
        if (!clock_) {
            pace.sleepToNextFrame();
            pace.frameDone();
        }
        step();
    }
}

// Looks among the events since the last one taken; while none matches, runs the loop a frame at
// a time up to the bound (scripted runs advance the clock, realtime runs wait real time).
ScriptRunner::Outcome ScriptRunner::expectEvent(const Command& c) {
    auto sameName = [&c](const engine::TestEvent& e) { return e.name == c.text; };
    // Every listed field must be present and equal as text; fields that the script does not list
    // are ignored.
    auto matches = [&c](const engine::TestEvent& e) {
        if (e.name != c.text) return false;
        for (const FieldMatch& m : c.fields) {
            const engine::TestEventField* f = e.field(m.key);
            if (!f || f->valueText() != m.value) return false;
        }
        return true;
    };
    const long steps = std::lround(c.seconds / FrameClock::kFrame);
    for (long i = 0;; ++i) {
        if (std::optional<engine::TestEvent> found = events_.findAfter(eventCursor_, matches)) {
            // Later expectations search after this event, so events skipped on the way to it can
            // no longer match. On failure the cursor stays where it was.
            eventCursor_ = found->sequence;
            return Outcome::Continue;
        }
        if (i >= steps || session_.hasEnded()) break;
        step();
    }
    std::string wanted = c.text;
    for (const FieldMatch& m : c.fields) wanted += " " + m.key + "=" + m.value;
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", c.seconds);
    std::string message = "expected the event " + wanted + " within " + bound + " s, none came";
    // Shows the fields of the first event with the right name, which helps tell a wrong value from
    // an event that never came.
    if (std::optional<engine::TestEvent> other = events_.findAfter(eventCursor_, sameName)) {
        message += " (one " + c.text + " came with";
        for (const engine::TestEventField& f : other->fields) message += " " + f.key + "=" + f.valueText();
        message += ")";
    }
    return fail(kExitFailed, message);
}

// Looks once, without waiting, so the node must already be on screen. A missing target ends with
// status 2, as a bad script, not as a failed expectation.
ScriptRunner::Outcome ScriptRunner::tapFound(const char* what, const std::string& key, bool byName) {
    engine::Node* scene = runningScene();
    engine::Node* node = byName ? findFrontNodeByName(scene, key) : findFrontNodeByText(scene, key);
    if (!node) return fail(kExitBadInput, std::string("no visible ") + what + " \"" + key + "\" to tap");
    session_.tap(worldCentre(node));
    return Outcome::Continue;
}

// Expectations that do not hold fail with kExitFailed; commands that cannot be carried out fail
// with kExitBadInput.
ScriptRunner::Outcome ScriptRunner::runCommand(const Command& c) {
    std::string error;
    switch (c.kind) {
        case CommandKind::Nothing:
            return Outcome::Continue;
        case CommandKind::Tap:
            session_.tap(engine::Vec2(c.x, c.y));
            return Outcome::Continue;
        case CommandKind::TapNode:
            return tapFound("node named", c.text, true);
        case CommandKind::TapText:
            return tapFound("label or title showing", c.text, false);
        case CommandKind::Type:
            if (!session_.typeText(c.text)) return fail(kExitBadInput, "no text field has the focus to type into");
            return Outcome::Continue;
        case CommandKind::KeyBack:
            session_.keyBack();
            return Outcome::Continue;
        case CommandKind::Background:
            session_.enterBackground();
            return Outcome::Continue;
        case CommandKind::Foreground:
            session_.enterForeground();
            return Outcome::Continue;
        case CommandKind::Wait:
            waitFor(c.seconds);
            return Outcome::Continue;
        case CommandKind::Shot:
            if (!session_.saveScreenshot(c.text, error)) return fail(kExitBadInput, "shot " + c.text + ": " + error);
            return Outcome::Continue;
        case CommandKind::Dump:
            if (!writeText(c.text, dumpTree(runningScene()), error))
                return fail(kExitBadInput, "dump " + c.text + ": " + error);
            return Outcome::Continue;
        case CommandKind::ExpectText:
            if (!waitForText(c.text, c.seconds))
                return fail(kExitFailed, "expected a visible text containing \"" + c.text + "\", found none");
            return Outcome::Continue;
        case CommandKind::ExpectNoText:
            // Checks only the present moment, so a text that appears a frame later does not fail
            // it.
            if (isTextShown(runningScene(), c.text))
                return fail(kExitFailed, "expected no visible text containing \"" + c.text + "\", found one");
            return Outcome::Continue;
        case CommandKind::ExpectEvent:
            return expectEvent(c);
        case CommandKind::Quit:
            // status_ is still kExitOk here, so run returns 0.
            return Outcome::Stop;
    }
    return Outcome::Continue;
}

}  // namespace gridlark

// The built shell, run headless on the test scene: taps reach the button, shots and dumps show
// the scene, bad scripts stop with status 2 naming the line, failed expectations with status 1.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "ShellProcess.h"
#include "engine/Image.h"

using desktoptest::runShell;
using desktoptest::RunResult;
using desktoptest::ShellProcess;
namespace fs = std::filesystem;

namespace {

// Gives each test a temporary folder of its own and builds the command lines. Runs within one test
// share its data folder, so what an earlier run stored is seen by a later one; the settings tests
// depend on that.
class ShellRun : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "gridlark-shell-XXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs a writable string, and the name
        // is taken over only once the folder exists.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    // The extra arguments go last. The data folder's last part, "data", is also what shows up in
    // the window title.
    std::vector<std::string> headless(std::vector<std::string> more = {}) const {
        std::vector<std::string> args{"--headless", "--test-scene", "--data-dir", (dir_ / "data").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // Feeds the text through standard input, which is why the messages in these tests name their
    // lines as "stdin:N".
    RunResult script(const std::string& text, std::vector<std::string> more = {}) const {
        more.insert(more.end(), {"--script", "-"});
        return runShell(headless(more), text);
    }
    std::string path(const std::string& name) const { return (dir_ / name).string(); }
    // A file that cannot be opened reads as an empty string, the same as an empty file.
    static std::string read(const std::string& file) {
        std::ifstream in(file);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    fs::path dir_;
};

// Reaches the same button by full text, by part of its text, by node name and by point. The
// button's box is (160,136,160,48) in design points, so its centre is 160 + 80 = 240 and 136 + 24
// = 160.
TEST_F(ShellRun, ATappedButtonRunsItsHandler) {
    const char* scripts[] = {
        "expect-no-text Tapped\ntap-text Tap me\nexpect-text Tapped\n",
        "tap-text Tap\nexpect-text Tapped\n",  // a title that contains the text
        "tap-node tapButton\nexpect-text Tapped\n",
        "tap 240 160\nexpect-text Tapped\n",
    };
    for (const char* s : scripts) {
        SCOPED_TRACE(s);
        RunResult r = script(s);
        EXPECT_EQ(r.status, 0) << r.err;
        // The handler also writes to the error stream, which shows that it ran and not just that
        // the label changed.
        EXPECT_NE(r.err.find("Test scene: the button was tapped"), std::string::npos);
    }
}

TEST_F(ShellRun, ATapBesideTheButtonDoesNothing) {
    RunResult r = script("tap 10 10\nexpect-no-text Tapped\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ShellRun, TypedTextGoesToTheFocusedField) {
    RunResult r = script(
        "tap-text Your name\ntype Ann\ntype ie\nexpect-text Annie\nexpect-no-text Your name\n"
        "tap 10 300\ntype more\n");  // a touch elsewhere takes the keyboard away
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("stdin:7: no text field has the focus to type into"), std::string::npos) << r.err;
}

// The test scene answers each hook with a text of its own, so the expectations show which hook
// arrived and in what order.
TEST_F(ShellRun, KeysAndLifecycleHooksReachTheApp) {
    RunResult r = script(
        "key back\nexpect-text Back pressed\n"
        "background\nexpect-text In the background\nwait 1\n"
        "foreground\nexpect-text Back in the foreground\n");
    EXPECT_EQ(r.status, 0) << r.err;
}

struct ShotCase {
    const char* size;
    int width, height;
};

// Takes the picture at two frame shapes. Nothing here creates the "shots" folder, so the shell has
// to make it before it writes.
TEST_F(ShellRun, ShotWritesAPictureOfTheScene) {
    for (ShotCase c : {ShotCase{"960x640", 960, 640}, ShotCase{"1280x720", 1280, 720}}) {
        SCOPED_TRACE(c.size);
        std::string file = path(std::string("shots/") + c.size + ".png");
        RunResult r = script("shot " + file + "\n", {"--size", c.size});
        ASSERT_EQ(r.status, 0) << r.err;
        auto* image = new engine::Image();
        ASSERT_TRUE(image->initWithImageFile(file)) << image->getError();
        EXPECT_EQ(image->getWidth(), c.width);
        EXPECT_EQ(image->getHeight(), c.height);
        auto pixel = [&](int x, int y) {
            // The image holds four bytes a pixel, row after row: pixel (4,4) of a picture 960 wide
            // starts at (4 * 960 + 4) * 4 = 15376. The fourth byte, alpha, is not compared.
            const uint8_t* p = &image->getRGBA()[(static_cast<size_t>(y) * image->getWidth() + x) * 4];
            return std::vector<int>{p[0], p[1], p[2]};
        };
        EXPECT_EQ(pixel(4, 4), (std::vector<int>{40, 110, 170}));               // the background
        // 140 pixels left of the centre is inside the button at both sizes. At 960 wide it is 340
        // / 2 = 170 design points, and the button starts at 160; at 1280 wide it is 500 / 2.25 =
        // 222.2, and it starts at 204.44.
        EXPECT_EQ(pixel(c.width / 2 - 140, c.height / 2), (std::vector<int>{255, 170, 40}));  // the button
        std::set<std::vector<int>> colours;
        // Samples every seventh pixel each way, 138 by 92 points at the smaller size, which is
        // enough to meet the edges of letters.
        for (int y = 0; y < c.height; y += 7)
            for (int x = 0; x < c.width; x += 7) colours.insert(pixel(x, y));
        EXPECT_GT(colours.size(), 5u) << "the picture looks blank";  // text brings anti-aliased shades
        image->release();
    }
}

// The dump is taken after a tap, so it must hold the new status text and no longer the old one.
// Two spaces of indentation mark one level of the tree; the newline at the head of the searched
// strings pins that depth, so the button is checked to be a child of the background. The status
// label's box is matched only up to its bracket, leaving its numbers open.
TEST_F(ShellRun, DumpListsTheVisibleNodesWithWorldBoxes) {
    std::string file = path("tree.txt");
    RunResult r = script("tap-text Tap me\ndump " + file + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    std::string tree = read(file);
    EXPECT_NE(tree.find("Scene name=\"\" tag=-1 box=(0,0,480,320)\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n  LayerColor name=\"background\" tag=-1 box=(0,0,480,320)\n"), std::string::npos) << tree;
    EXPECT_NE(tree.find("\n    Button name=\"tapButton\" tag=-1 box=(160,136,160,48) text=\"Tap me\"\n"),
              std::string::npos) << tree;
    EXPECT_NE(tree.find("\n  Label name=\"status\" tag=-1 box=("), std::string::npos) << tree;
    EXPECT_NE(tree.find("text=\"Tapped\""), std::string::npos) << tree;
    EXPECT_EQ(tree.find("Not tapped yet"), std::string::npos) << tree;
}

TEST_F(ShellRun, DumpFollowsTheFrameShapeAndCanGoToStandardOutput) {
    // 1280 x 720 keeps the 320-point height, so the design width is 1280 / 2.25 = 568.89.
    RunResult r = script("dump -\n", {"--size", "1280x720"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("LayerColor name=\"background\" tag=-1 box=(0,0,568.89,320)"), std::string::npos) << r.out;
    // The button keeps its size and stays centred in the wider scene: 568.89 / 2 - 80 = 204.44.
    EXPECT_NE(r.out.find("Button name=\"tapButton\" tag=-1 box=(204.44,136,160,48)"), std::string::npos) << r.out;
}

// A script with the status and error text it must end in. Status 2 means that a line could not be
// understood or carried out, 1 that an expectation was not met.
struct BadScript {
    const char* id;
    const char* script;
    int status;
    // May be empty for a run that succeeds, because a search for an empty string matches any text.
    const char* message;
};

TEST_F(ShellRun, ABadOrFailingLineStopsTheRunAndIsNamed) {
    const BadScript cases[] = {
        {"unknown command", "wait 0\njump 3\n", 2, "stdin:2: unknown command \"jump\"\n"},
        {"bad argument", "tap 1\n", 2, "stdin:1: tap wants two numbers X Y (design points), got \"1\"\n"},
        {"tap-text finds nothing", "# nothing here\ntap-text Nope\n", 2,
         "stdin:2: no visible label or title showing \"Nope\" to tap\n"},
        {"tap-node finds nothing", "tap-node nope\n", 2, "stdin:1: no visible node named \"nope\" to tap\n"},
        {"type with no field", "type hello\n", 2, "stdin:1: no text field has the focus to type into\n"},
        {"shot not a png", "shot a.jpg\n", 2, "stdin:1: shot a.jpg: the file name must end in .png\n"},
        {"expect-text fails", "\nexpect-text Tapped\n", 1,
         "stdin:2: expected a visible text containing \"Tapped\", found none\n"},
        {"expect-no-text fails", "expect-no-text Tap me\n", 1,
         "stdin:1: expected no visible text containing \"Tap me\", found one\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // A shot added after the script shows whether the run went on: its file must not exist,
        // since the failing line has to be the last one to run.
        std::string never = path("never.png");
        RunResult r = script(std::string(c.script) + "shot " + never + "\n");
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(never)) << "a line after the failure ran";
    }
}

// The test scene emits test-tapped (taps=N status=Tapped) per tap and test-timer (seconds=2)
// after two seconds of loop time.
TEST_F(ShellRun, ExpectEventTakesTheNextMatchingEventWithinItsBound) {
    // Events wait in a queue until a line takes them, so one that came before its line still
    // counts, but just once. Two taps followed by two expectations pair up in order, the second
    // seeing taps=2. In the last case the timer fires during "wait 5", the first expectation takes
    // it and the second runs through the default ten seconds in vain. When an event of the right
    // name came with other fields, the message shows those fields to help find the difference.
    const BadScript cases[] = {
        {"an event that came before the line", "tap-text Tap me\nexpect-event test-tapped taps=1 status=Tapped\n", 0, ""},
        {"the clock runs on up to the bound", "expect-event test-timer seconds=2 timeout 3\n", 0, ""},
        {"consecutive lines take consecutive events",
         "tap-text Tap me\ntap-text Tap me\nexpect-event test-tapped\nexpect-event test-tapped taps=2\n", 0, ""},
        {"an event is taken once",
         "tap-text Tap me\nexpect-event test-tapped\nexpect-event test-tapped timeout 0\n", 1,
         "stdin:3: expected the event test-tapped within 0 s, none came\n"},
        {"nothing within the bound", "expect-event test-timer timeout 1\n", 1,
         "stdin:1: expected the event test-timer within 1 s, none came\n"},
        {"a field that differs", "tap-text Tap me\nexpect-event test-tapped taps=5 timeout 0.5\n", 1,
         "stdin:2: expected the event test-tapped taps=5 within 0.5 s, none came (one test-tapped came with taps=1 "
         "status=Tapped)\n"},
        {"a field the event lacks", "tap-text Tap me\nexpect-event test-tapped colour=red timeout 0\n", 1,
         "stdin:2: expected the event test-tapped colour=red within 0 s"},
        {"the default bound is ten seconds", "wait 5\nexpect-event test-timer\nexpect-event test-timer\n", 1,
         "stdin:3: expected the event test-timer within 10 s, none came\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        std::string never = path("never.png");
        RunResult r = script(std::string(c.script) + "shot " + never + "\n");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        // Works in both directions: the shot has to run after a met expectation and must not run
        // after a failed one.
        EXPECT_EQ(fs::exists(never), c.status == 0) << "the line after the expectation ran or did not";
        // Without this the picture from a successful case would still be there for the next one
        // and look as if its last line had run.
        fs::remove(never);
    }
}

// With --realtime the timer takes two real seconds, so the bound of six leaves room for a slow
// machine.
TEST_F(ShellRun, ARealtimeRunWaitsForAnEventOnTheWallClock) {
    RunResult r = script("expect-event test-timer timeout 6\nexpect-text Tap me\n", {"--realtime"});
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ShellRun, TheEventsFileHoldsOneJsonObjectPerLine) {
    const std::string file = path("events.jsonl");
    // The wait of 2.5 seconds lets the two-second timer fire between the taps, which fixes the
    // order of the three lines.
    RunResult r = script("tap-text Tap me\nwait 2.5\ntap-text Tap me\n", {"--events", file});
    ASSERT_EQ(r.status, 0) << r.err;
    // The whole file is compared, so an additional event, another field order or a quoted number
    // would fail here.
    EXPECT_EQ(read(file),
              "{\"event\":\"test-tapped\",\"fields\":{\"taps\":1,\"status\":\"Tapped\"}}\n"
              "{\"event\":\"test-timer\",\"fields\":{\"seconds\":2}}\n"
              "{\"event\":\"test-tapped\",\"fields\":{\"taps\":2,\"status\":\"Tapped\"}}\n");
    // A second run starts the file afresh.
    r = script("wait 0\n", {"--events", file});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read(file), "");
}

TEST_F(ShellRun, EventsGoToStandardOutputAsTheyHappen) {
    // Needs a ShellProcess, as runShell closes the input and waits for the end before any output
    // can be looked at. The timer event has to arrive while the shell has no further line to run,
    // so its loop must keep going during the wait for input.
    ShellProcess p(headless({"--realtime", "--events", "-", "--script", "-"}));
    p.write("tap-text Tap me\n");
    // Each line is flushed at once: it arrives while the run goes on.
    EXPECT_TRUE(p.readOutputUntil("{\"event\":\"test-tapped\"", 20000));
    EXPECT_TRUE(p.readOutputUntil("{\"event\":\"test-timer\"", 20000));
    p.write("quit\n");
    RunResult r = p.finish();
    EXPECT_EQ(r.status, 0) << r.err;
}

// Unlike the folder of a shot, the folder of the events file is not created. The run ends with
// status 1 before the script matters.
TEST_F(ShellRun, AnEventsFileThatCannotBeWrittenStopsTheStart) {
    RunResult r = script("quit\n", {"--events", path("no/such/folder/events.jsonl")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("cannot write the events file " + path("no/such/folder/events.jsonl")), std::string::npos)
        << r.err;
}

TEST_F(ShellRun, AScriptFileIsNamedInMessages) {
    std::string file = path("play.txt");
    // The temporary stream is closed at the end of this statement, so the text is in the file
    // before the shell opens it.
    std::ofstream(file) << "tap-text Tap me\nwait 0.5\nfly\n";
    RunResult r = runShell(headless({"--script", file}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(file + ":3: unknown command \"fly\""), std::string::npos) << r.err;
    // A script file that does not exist gives the same status as a line that cannot be run.
    EXPECT_EQ(runShell(headless({"--script", path("missing.txt")})).status, 2);
}

TEST_F(ShellRun, QuitEndsTheRunAndAHeadlessWaitRunsFlatOut) {
    // Lines are parsed as they are reached and not ahead of time, so the unknown command after
    // quit does no harm.
    EXPECT_EQ(script("quit\nfly\n").status, 0);
    RunResult r = script("wait 3600\nexpect-text Tap me\n");  // an hour of loop time, not of wall time
    EXPECT_EQ(r.status, 0) << r.err;
}

TEST_F(ShellRun, StandardInputIsRunLineByLineAsItArrives) {
    ShellProcess p(headless({"--script", "-"}));
    p.write("tap-text Tap me\ndump -\n");
    // The dump comes back while the input is still open: the shell did not wait for the end.
    EXPECT_TRUE(p.readOutputUntil("text=\"Tapped\"", 20000));
    p.write("expect-text Tapped\nquit\n");
    RunResult r = p.finish();
    EXPECT_EQ(r.status, 0) << r.err;
}

// Neither call needs the test's data folder: the first is refused while its options are read, and
// the second prints the help to standard output and ends with status 0.
TEST_F(ShellRun, BadCommandLinesAreRefused) {
    RunResult r = runShell({"--size", "0x0", "--headless"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("--size wants WxH"), std::string::npos) << r.err;
    r = runShell({"--help"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("--headless"), std::string::npos);
}

TEST_F(ShellRun, WithoutADisplayItSaysHowToRunHeadless) {
    ShellProcess p({"--test-scene", "--data-dir", path("data")},
                   {"HOME=" + dir_.string(), "PATH=/usr/bin:/bin", "XDG_RUNTIME_DIR=" + dir_.string()}, true);
    RunResult r = p.finish();
    EXPECT_EQ(r.status, 1);
    // The suggestion names the program by the path it really has, not a bare name off PATH.
    std::string real = std::filesystem::canonical(desktoptest::shellPath()).string();
    EXPECT_NE(r.err.find(real + " --headless --script"), std::string::npos) << r.err;
}

// SDL's offscreen driver, asked for by name, runs the whole window loop without a display. Its
// software renderer keeps the system's GL libraries out (they leak into leak checks on unload).
TEST_F(ShellRun, TheWindowOpensAndATerminationClosesItCleanly) {
    ShellProcess p({"--test-scene", "--data-dir", path("data"), "--server", "10.0.0.1"},
                   {"SDL_VIDEODRIVER=offscreen", "SDL_RENDER_DRIVER=software", "SDL_FRAMEBUFFER_ACCELERATION=0"});
    // The signal has to wait for this line. Sent before SDL handles it, SIGTERM could end the
    // process at once, and finish() would then report -1 instead of 0.
    ASSERT_TRUE(p.readErrorUntil("Window open: 960x640 \"Gridlark - data\"", 20000));
    p.sendSignal(SIGTERM);  // arrives as the window's quit event
    RunResult r = p.finish();
    EXPECT_EQ(r.status, 0) << r.err;
    // This headless run uses the same data folder, so it shows that the windowed run had stored
    // its server. No port was given, hence no line for one.
    EXPECT_EQ(runShell(headless({"--print-settings"})).out, "serverhost\tstring\t10.0.0.1\n");
}

// Three runs on one data folder: the first stores a host and port, the second prints them without
// being told again, and the third gives a host alone, which must also remove the stored port 3001.
// If it stayed, the new host would be joined with the old host's port.
TEST_F(ShellRun, TheServerOverrideIsASetting) {
    RunResult r = runShell(headless({"--server", "127.0.0.1:3001", "--print-settings"}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "serverhost\tstring\t127.0.0.1\nserverport\tint\t3001\n");
    r = runShell(headless({"--print-settings"}));  // kept for later runs
    EXPECT_EQ(r.out, "serverhost\tstring\t127.0.0.1\nserverport\tint\t3001\n");
    r = runShell(headless({"--server", "rooms.example.org", "--print-settings"}));  // the standard port again
    EXPECT_EQ(r.out, "serverhost\tstring\trooms.example.org\n");
}

// The look-up's key is read at start and kept in memory: it never reaches the settings file.
TEST_F(ShellRun, TheLookUpKeyIsReadFromItsFileAndNeverStored) {
    const std::string key = path("lookup.key");
    std::ofstream(key) << "s3cret-key\n";
    RunResult r = runShell(headless({"--lookup", "http://127.0.0.1:9/", "--lookup-key-file", key, "--print-settings"}));
    ASSERT_EQ(r.status, 0) << r.err;
    // An exact comparison: the address of the look-up is listed as a setting, and any line holding
    // the key would make it fail.
    EXPECT_EQ(r.out, "lookupurl\tstring\thttp://127.0.0.1:9/\n");
    // A file with nothing but a line end counts as empty and is refused.
    std::ofstream(path("empty.key")) << "\n";
    // A folder in place of the file must be reported as unreadable, not taken for an empty key.
    std::filesystem::create_directories(path("folder.key"));
    struct Case { const char* file; const char* error; } cases[] = {
        {"missing.key", "cannot read the look-up key file "},
        {"folder.key", "cannot read the look-up key file "},
        {"empty.key", "the look-up key file "},
    };
    for (const Case& c : cases) {
        // A bad key file ends the run with status 2 even though no look-up address is given here.
        r = runShell(headless({"--lookup-key-file", path(c.file), "--print-settings"}));
        EXPECT_EQ(r.status, 2) << c.file << ": " << r.err;
        // The path is expected straight after the message, so the text shows which file was meant.
        EXPECT_NE(r.err.find(c.error + path(c.file)), std::string::npos) << r.err;
    }
}

}  // namespace

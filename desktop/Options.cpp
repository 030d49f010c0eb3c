#include "desktop/Options.h"

#include <arpa/inet.h>

#include <charconv>
#include <filesystem>
#include <optional>

namespace gridlark {
namespace {

// Holds the struct's defaults until setCurrentOptions is called. There is no lock around it.
Options current;

// The whole text must be a decimal number: from_chars skips no leading spaces and takes no '+',
// and for "12px" it stops at 'p', so `end` falls short and the text is refused. Overflow is
// reported through `ec`. `out` is written only on success.
bool parseInt(const std::string& text, int min, int max, int& out) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max) return false;
    out = value;
    return true;
}

// Compares plain ASCII ranges, so the locale has no say. A colon is not in the set, which also
// rules out IPv6 literals.
bool validHost(const std::string& host) {
    if (host.empty() || host.size() > 253) return false;
    for (char c : host) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '-' || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool ipv6Address(const std::string& text) {
    in6_addr a{};
    return inet_pton(AF_INET6, text.c_str(), &a) == 1;
}

// Names the window after the last folder of a given --data-dir. "/tmp/play/" ends in a slash, so
// filename() is empty and the parent path supplies "play", giving "Gridlark - play"; "/" has no
// name either way and gives plain "Gridlark".
std::string defaultTitle(const Options& o) {
    if (!o.dataDirGiven) return "Gridlark";
    std::filesystem::path p(o.dataDir);
    std::string name = p.filename().string();
    if (name.empty()) name = p.parent_path().filename().string();
    return name.empty() ? "Gridlark" : "Gridlark - " + name;
}

// Applies one option that takes a value; returns an error text or "".
std::string applyValue(Options& o, const std::string& name, const std::string& value) {
    if (name == "--script") {
        o.scriptPath = value;
    } else if (name == "--size") {
        if (!parseSize(value, o.width, o.height)) return "--size wants WxH in pixels, for example 960x640, not \"" + value + "\"";
    } else if (name == "--data-dir") {
        if (value.empty()) return "--data-dir wants a folder";
        o.dataDir = value;
        o.dataDirGiven = true;
    } else if (name == "--server") {
        if (!parseServer(value, o.serverHost, o.serverPort))
            return "--server wants HOST, HOST:PORT or [IPV6]:PORT (port 1 to 65535), not \"" + value + "\"";
    } else if (name == "--lookup") {
        bool web = value.rfind("http://", 0) == 0 || value.rfind("https://", 0) == 0;
        if (!web && value != "none") return "--lookup wants an http:// or https:// URL, or none, not \"" + value + "\"";
        o.lookupUrl = value;
    } else if (name == "--tls-ca-file") {
        if (value.empty()) return "--tls-ca-file wants a file of PEM certificates";
        o.tlsCaFile = value;
    } else if (name == "--lookup-key-file") {
        if (value.empty()) return "--lookup-key-file wants a file";
        o.lookupKeyFile = value;
    } else if (name == "--login-secret-file") {
        if (value.empty()) return "--login-secret-file wants a file";
        o.loginSecretFile = value;
    } else if (name == "--title") {
        o.title = value;
    } else if (name == "--table") {
        if (value != "computer" && value != "1000" && value != "2000" && value != "10000")
            return "--table wants computer, 1000, 2000 or 10000, not \"" + value + "\"";
        o.table = value;
    } else if (name == "--seats") {
        if (value != "2" && value != "4") return "--seats wants 2 or 4, not \"" + value + "\"";
        o.seats = value[0] - '0';
        o.seatsGiven = true;
    } else if (name == "--social-profile") {
        if (value.empty() || value[0] == '|') return "--social-profile wants ID|FIRST|LAST|EMAIL|PICTURE with an id";
        o.socialProfile = value;
    } else if (name == "--events") {
        if (value.empty()) return "--events wants a file (or - for standard output)";
        o.eventsPath = value;
    } else if (name == "--services-config") {
        if (value.empty()) return "--services-config wants a file";
        o.servicesConfig = value;
    }
    return "";
}

bool takesValue(const std::string& name) {
    return name == "--script" || name == "--size" || name == "--data-dir" || name == "--server" ||
           name == "--lookup" || name == "--tls-ca-file" || name == "--lookup-key-file" || name == "--login-secret-file" || name == "--title" || name == "--table" ||
           name == "--seats" || name == "--social-profile" ||
           name == "--services-config" || name == "--events";
}

// Plain switches; returns false when the name is not one.
bool applySwitch(Options& o, const std::string& name) {
    if (name == "--headless") o.headless = true;
    else if (name == "--realtime") o.realtime = true;
    else if (name == "--tls") o.tls = true;
    else if (name == "--print-settings") o.printSettings = true;
    else if (name == "--from-notification") o.fromNotification = true;
    else if (name == "--test-scene") o.testScene = true;
    else if (name == "--quiet") o.quiet = true;
    else if (name == "--help" || name == "-h") o.help = true;
    else if (name == "--version") o.version = true;
    else return false;
    return true;
}

}  // namespace

// Splits at the first lower-case 'x': "960x640" gives "960" and "640", while "10x20x30" leaves
// "20x30", which is no number. Both halves go into locals first, so a bad height does not leave a
// new width behind.
bool parseSize(const std::string& text, int& width, int& height) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    int w = 0, h = 0;
    if (!parseInt(text.substr(0, x), 1, 8192, w) || !parseInt(text.substr(x + 1), 1, 8192, h)) return false;
    width = w;
    height = h;
    return true;
}

// HOST, HOST:PORT, an IPv6 address alone, or [IPV6] and [IPV6]:PORT.
bool parseServer(const std::string& text, std::string& host, int& port) {
    std::string h;
    std::optional<std::string> portText;
    if (!text.empty() && text.front() == '[') {
        size_t close = text.find(']');
        if (close == std::string::npos) return false;
        h = text.substr(1, close - 1);
        const std::string rest = text.substr(close + 1);
        if (!rest.empty() && rest.front() != ':') return false;
        if (!rest.empty()) portText = rest.substr(1);
        if (!ipv6Address(h)) return false;
    } else if (ipv6Address(text)) {
        h = text;
    } else {
        size_t colon = text.rfind(':');
        h = text.substr(0, colon);
        if (colon != std::string::npos) portText = text.substr(colon + 1);
        if (!validHost(h)) return false;
    }
    int p = 0;
    if (portText && !parseInt(*portText, 1, 65535, p)) return false;
    host = h;
    port = p;
    return true;
}

OptionsResult parseOptions(const std::vector<std::string>& args, const std::string& home) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Only words starting with "--" are split, and at the first '=', so a value may contain
        // more of them: "--title=a=b" gives the title "a=b". inlineValue tells "--title=" (an
        // empty value) from "--title" (the value is the next word).
        if (size_t eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        if (takesValue(name)) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) return {std::nullopt, name + " needs a value"};
                // The next word is taken whatever it looks like, so "--script --headless" names a
                // script called "--headless". Advancing i here keeps the loop from reading the
                // value as an option.
                value = args[++i];
            }
            if (std::string err = applyValue(o, name, value); !err.empty()) return {std::nullopt, err};
        } else if (inlineValue || !applySwitch(o, name)) {
            return {std::nullopt, "unknown option \"" + args[i] + "\""};
        }
    }
    if (!o.scriptPath.empty() && !o.headless && !o.printSettings)
        return {std::nullopt, "--script runs only with --headless"};
    // seats already defaults to 2, so only seatsGiven can show that the user asked for it; even
    // "--seats 2" needs an online table.
    if (o.seatsGiven && (o.table.empty() || o.table == "computer"))
        return {std::nullopt, "--seats goes with an online --table (1000, 2000 or 10000)"};
    // An empty home matters only here, so a run with --data-dir works without HOME.
    if (!o.dataDirGiven) {
        if (home.empty()) return {std::nullopt, "HOME is not set; choose a settings folder with --data-dir DIR"};
        o.dataDir = home + "/.local/share/gridlark";
    }
    // An empty --title also ends up with the default. The default folder adds no name to it,
    // because defaultTitle looks at dataDirGiven.
    if (o.title.empty()) o.title = defaultTitle(o);
    return {o, ""};
}

std::string usageText() {
    return "usage: gridlark [options]\n"
           "  --headless             run without a window (no display needed)\n"
           "  --script FILE          run user actions from FILE, one per line ('-' = standard input)\n"
           "  --realtime             headless: keep pace with the wall clock instead of running flat out\n"
           "  --size WxH             frame size in pixels (default 960x640)\n"
           "  --data-dir DIR         settings folder (default $HOME/.local/share/gridlark)\n"
           "  --print-settings       print every stored setting and exit\n"
           "  --server HOST[:PORT]   room server address (stored as the settings serverhost/serverport);\n"
           "                         an IPv6 address with a port in brackets: [::1]:3000\n"
           "  --lookup URL           ask this look-up service which server to play on (setting lookupurl;\n"
           "                         the port stays serverport); --lookup none turns it off\n"
           "  --tls                  the room server link is TLS (setting servertls; a --server or --lookup\n"
           "                         given without it turns it off); the server's certificate is checked\n"
           "  --tls-ca-file F        trust the certificate authorities in F (PEM; setting servercafile)\n"
           "                         instead of the system's, for a private authority\n"
           "  --lookup-key-file F    the look-up's API key, read from F (else from GRIDLARK_LOOKUP_API_KEY;\n"
           "                         it is kept in memory only, never in the settings)\n"
           "  --login-secret-file F  the room server's login signature key, read from F (else from\n"
           "                         GRIDLARK_SERVER_SECRET; kept in memory only, never in the settings)\n"
           "  --title TEXT           window title (default Gridlark, plus the data folder's name)\n"
           "  --table computer       open the computer table directly\n"
           "  --table 1000|2000|10000  open that online table directly (--seats 2 or 4, default 2)\n"
           "  --social-profile P     the social login answers with P = ID|FIRST|LAST|EMAIL|PICTURE\n"
           "  --services-config F    desktop services settings (default: services.conf in the data folder)\n"
           "  --events FILE          write the game's test events to FILE as JSON lines ('-' = standard output)\n"
           "  --from-notification    start as if opened from the reminder notification\n"
           "  --test-scene           run the shell's own test scene instead of the app\n"
           "  --quiet                drop the game's log lines (the shell's own errors still show)\n"
           "  --version              show the version\n"
           "Script commands: tap X Y | tap-node NAME | tap-text TEXT | type TEXT | key back |\n"
           "  background | foreground | wait SECONDS | shot FILE | dump FILE |\n"
           "  expect-text TEXT [timeout S] | expect-no-text TEXT |\n"
           "  expect-event NAME [FIELD=VALUE ...] [timeout S] | quit\n"
           "Exit status: 0 done, 1 an expectation failed (or no display), 2 a bad command line or script.\n";
}

// Returns a reference to the one stored object, so a caller that keeps it sees the values of a
// later setCurrentOptions.
const Options& currentOptions() { return current; }
void setCurrentOptions(const Options& options) { current = options; }

}  // namespace gridlark

// The command line of the desktop shell.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace gridlark {

struct Options {
    bool headless = false;
    bool realtime = false;          // headless loop keeps pace with the wall clock
    std::string scriptPath;         // "" = no script, "-" = standard input
    int width = 960, height = 640;  // frame size in pixels
    std::string dataDir;            // settings folder; filled with the default when not given
    bool dataDirGiven = false;
    bool printSettings = false;
    std::string serverHost;         // "" = no override
    int serverPort = 0;             // 0 = no override
    bool tls = false;               // the game link is TLS (stored as the setting servertls)
    std::string tlsCaFile;          // the authorities the server's certificate must chain to (setting servercafile)
    std::string lookupUrl;          // "" = no change, "none" = look-up off, else the look-up endpoint
    std::string lookupKeyFile;      // the look-up's API key is read from here ("" = GRIDLARK_LOOKUP_API_KEY)
    std::string loginSecretFile;    // the login signature key is read from here ("" = GRIDLARK_SERVER_SECRET)
    std::string title;              // window title; filled with the default when not given
    std::string table;              // "computer", "1000", "2000", "10000": open that table directly
    int seats = 2;                  // seats of an online --table
    bool seatsGiven = false;
    std::string socialProfile;      // "id|first|last|email|picture": the social login answers with it
    std::string servicesConfig;     // a file of desktop-services settings (default: services.conf in the data folder)
    std::string eventsPath;         // "" = no events file, "-" = standard output
    bool fromNotification = false;  // this launch came from the reminder notification
    bool testScene = false;         // run the shell's own test scene instead of the app
    bool quiet = false;             // drop the game's log lines (the shell's own errors still show)
    bool help = false;
    bool version = false;
};

struct OptionsResult {
    std::optional<Options> options;  // empty when the command line is wrong
    std::string error;               // what is wrong, for the user
};

// Parses argv (without argv[0]). `home` is $HOME, used for the default data folder.
OptionsResult parseOptions(const std::vector<std::string>& args, const std::string& home);

// "WxH" with 1 <= W, H <= 8192.
bool parseSize(const std::string& text, int& width, int& height);

// "HOST" or "HOST:PORT" (port 1..65535); the host is a name or dotted address, no spaces.
bool parseServer(const std::string& text, std::string& host, int& port);

std::string usageText();

// The options of this run, for the app's launch handler (set once by the shell at start-up).
const Options& currentOptions();
void setCurrentOptions(const Options& options);

}  // namespace gridlark

// The web shell: one run of the app in the page. The page's script (shell.js) drives it through
// the exported functions in WebShell.cpp: frames from requestAnimationFrame, touches and keys,
// the page's size and visibility.
#pragma once

#include <string>

namespace gridlark::web {

// What the page's address asks for (?table=computer, ?server=host:port, ...), read at start.
struct PageOptions {
    std::string table;       // "computer", "1000", "2000", "10000"; empty: the menu
    int seats = 2;
    std::string serverHost;  // empty: the settings' (or the look-up's)
    int serverPort = 0;      // the server's WebSocket port
    std::string lookupUrl;
    bool tls = false;        // the room link is wss:// (?tls=1; stored as the setting servertls)
    bool followEvents = false;  // the game's test events go to the page (?events=1)
};

PageOptions readPageOptions();

}  // namespace gridlark::web

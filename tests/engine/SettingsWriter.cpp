// Helper for the durability test: writes many settings and reports each one that returned.
// Usage: gridlark_settings_writer DATA_DIR COUNT. After set call i returns it prints "i\n" to
// standard output, so the parent knows which writes must survive a kill.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/UserDefault.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    engine::UserDefault::setDataFolder(argv[1]);
    auto* store = engine::UserDefault::getInstance();
    int count = std::atoi(argv[2]);
    for (int i = 0; i < count; ++i) {
        std::string key = "key" + std::to_string(i);
        switch (i % 3) {
            case 0: store->setIntegerForKey(key, i); break;
            case 1: store->setStringForKey(key, "value\t" + std::to_string(i)); break;
            default: store->setBoolForKey(key, i % 2 == 0); break;
        }
        store->setIntegerForKey("last", i);
        std::string line = std::to_string(i) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
    }
    engine::UserDefault::destroyInstance();
    return 0;
}

// Walks the settings store of a data folder and reports every key the key table does not know,
// or that holds another kind than the table gives it. Exit status 0 when all are known.
// Usage: check-settings-keys DATA_DIR
#include <cstdio>
#include <cstring>

#include "kit/SettingsKeys.h"
#include "engine/UserDefault.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: check-settings-keys DATA_DIR\n");
        return 2;
    }
    engine::UserDefault::setDataFolder(argv[1]);
    int unknown = 0;
    int seen = 0;
    for (const auto& entry : engine::UserDefault::getInstance()->entries()) {
        ++seen;
        const char* storedKind = engine::UserDefault::kindName(entry.kind);
        const SettingsKeys::KeyInfo* known = SettingsKeys::find(entry.key);
        if (!known) {
            std::printf("unknown key %s (%s)\n", entry.key.c_str(), storedKind);
            ++unknown;
        } else if (std::strcmp(SettingsKeys::kindName(known->kind), storedKind) != 0) {
            std::printf("key %s holds a %s, the table says %s\n", entry.key.c_str(), storedKind,
                        SettingsKeys::kindName(known->kind));
            ++unknown;
        }
    }
    engine::UserDefault::destroyInstance();
    if (seen == 0) {
        std::printf("no settings stored in %s\n", argv[1]);
        return 1;
    }
    return unknown == 0 ? 0 : 1;
}

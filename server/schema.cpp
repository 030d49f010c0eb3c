#include "server/schema.h"

#include "server/log.h"

namespace gridlark::server {

const std::vector<Migration>& migrations() {
    static const std::vector<Migration> all = {
        {1,
         "CREATE TABLE accounts ("
         " playerid TEXT PRIMARY KEY, name TEXT NOT NULL, imageurl TEXT NOT NULL,"
         " facebookid TEXT NOT NULL, score INTEGER NOT NULL, gameplayed INTEGER NOT NULL,"
         " gamewin INTEGER NOT NULL, virtual INTEGER NOT NULL)",
         "CREATE TABLE accounts ("
         " playerid TEXT PRIMARY KEY, name TEXT NOT NULL, imageurl TEXT NOT NULL,"
         " facebookid TEXT NOT NULL, score BIGINT NOT NULL, gameplayed BIGINT NOT NULL,"
         " gamewin BIGINT NOT NULL, virtual INTEGER NOT NULL)"},
        // Accounts bound to their device: the SHA-1 of its token, empty until the next login.
        {2, "ALTER TABLE accounts ADD COLUMN devicetokenhash TEXT NOT NULL DEFAULT ''",
         "ALTER TABLE accounts ADD COLUMN devicetokenhash TEXT NOT NULL DEFAULT ''"},
        // The leaderboard's top ten reads the index instead of every account. A database of the
        // version before may hold an index of that name of another shape.
        {3,
         "DROP INDEX IF EXISTS accounts_by_score;"
         " CREATE INDEX accounts_by_score ON accounts (score DESC, playerid) WHERE virtual = 0",
         "DROP INDEX IF EXISTS accounts_by_score;"
         " CREATE INDEX accounts_by_score ON accounts (score DESC, playerid) WHERE virtual = 0"},
    };
    return all;
}

int latestSchemaVersion() { return migrations().back().version; }

int unversionedSchema(bool hasAccounts, bool hasDeviceTokenColumn) {
    if (!hasAccounts) return 0;
    return hasDeviceTokenColumn ? 2 : 1;
}

std::string newerSchemaMessage(int found) {
    return "the accounts database is at schema version " + std::to_string(found) + ", newer than this program (" +
           std::to_string(latestSchemaVersion()) +
           "): start the newer program, or restore a backup made before the upgrade";
}

}  // namespace gridlark::server

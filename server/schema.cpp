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
        // Entry fees of games not yet settled ('held') or cancelled and not yet returned
        // ('refund'). IF NOT EXISTS: a database of the version before may have them already.
        {4,
         "CREATE TABLE IF NOT EXISTS fees ("
         " gameid TEXT NOT NULL, playerid TEXT NOT NULL, roomid TEXT NOT NULL, instance TEXT NOT NULL,"
         " fee INTEGER NOT NULL, state TEXT NOT NULL, PRIMARY KEY (gameid, playerid));"
         " CREATE INDEX IF NOT EXISTS fees_by_player ON fees (playerid, state);"
         " CREATE INDEX IF NOT EXISTS fees_by_instance ON fees (instance, state)",
         "CREATE TABLE IF NOT EXISTS fees ("
         " gameid TEXT NOT NULL, playerid TEXT NOT NULL, roomid TEXT NOT NULL, instance TEXT NOT NULL,"
         " fee BIGINT NOT NULL, state TEXT NOT NULL, PRIMARY KEY (gameid, playerid));"
         " CREATE INDEX IF NOT EXISTS fees_by_player ON fees (playerid, state);"
         " CREATE INDEX IF NOT EXISTS fees_by_instance ON fees (instance, state)"},
        // Each instance's last heartbeat in a database instances share, by the database's
        // clock: the others sweep the unsettled games of one whose heartbeat stopped. IF NOT EXISTS
        // as for the fees.
        {5, "CREATE TABLE IF NOT EXISTS instances (instance TEXT PRIMARY KEY, seen INTEGER NOT NULL)",
         "CREATE TABLE IF NOT EXISTS instances (instance TEXT PRIMARY KEY, seen TIMESTAMPTZ NOT NULL)"},
        // The mark of each instance's last commit: a commit whose answer was lost is looked up
        // before its writes are tried again (a count of games would go up twice).
        {6, "CREATE TABLE IF NOT EXISTS commitmarks (instance TEXT PRIMARY KEY, token TEXT NOT NULL)",
         "CREATE TABLE IF NOT EXISTS commitmarks (instance TEXT PRIMARY KEY, token TEXT NOT NULL)"},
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

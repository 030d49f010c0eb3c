// The accounts schema, by version. A database keeps its version in the one-row table
// schema_version; at start a store applies every later step in one transaction, so a
// database is at one version or the next, never between. A database newer than this
// program is refused: its columns may mean what this program does not know.
#pragma once
#include <string>
#include <vector>

struct sqlite3;
struct pg_conn;

namespace gridlark::server {

struct Migration {
    int version;       // the schema's version once this step is applied
    const char* sqlite;
    const char* postgres;
};

const std::vector<Migration>& migrations();  // in order, from 1
int latestSchemaVersion();

// A database made before versions were kept: 0 without the accounts table, else 1 or 2 by
// whether its accounts have the device token column.
int unversionedSchema(bool hasAccounts, bool hasDeviceTokenColumn);

// The refusal of a database at `found`, newer than latestSchemaVersion().
std::string newerSchemaMessage(int found);

// Bring the store's database to the latest version; each throws std::runtime_error with the
// reason when it cannot (the database newer, a step failing: then nothing changed).
void migrateSqlite(sqlite3* db, const std::string& path);
void migratePostgres(pg_conn* conn);

}  // namespace gridlark::server

#include "server/log.h"
#include "server/schema.h"

#include <libpq-fe.h>

#include <stdexcept>

namespace gridlark::server {

namespace {

// Several instances may start at once: the lock lets one of them upgrade while the others
// wait and then find the latest version.
const char* kSchemaLock = "SELECT pg_advisory_lock(4703117)";
const char* kSchemaUnlock = "SELECT pg_advisory_unlock(4703117)";

class Session {
public:
    explicit Session(PGconn* c) : c_(c) {}
    ~Session() {
        if (inTransaction_) PQclear(PQexec(c_, "ROLLBACK"));
        if (locked_) PQclear(PQexec(c_, kSchemaUnlock));
    }
    void lock() {
        run(kSchemaLock);
        locked_ = true;
    }
    void begin() {
        run("BEGIN");
        inTransaction_ = true;
    }
    void commit() {
        run("COMMIT");
        inTransaction_ = false;
    }
    void run(const char* sql) {
        PGresult* r = PQexec(c_, sql);
        ExecStatusType st = PQresultStatus(r);
        std::string why = PQresultErrorMessage(r);
        PQclear(r);
        if (st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK) return;
        while (!why.empty() && why.back() == '\n') why.pop_back();
        throw std::runtime_error("cannot upgrade the accounts schema in PostgreSQL: " + why);
    }
    // The first column of the first row as a number, or -1 for no row.
    long long number(const char* sql) {
        PGresult* r = PQexec(c_, sql);
        bool ok = PQresultStatus(r) == PGRES_TUPLES_OK;
        long long value = ok && PQntuples(r) > 0 ? std::stoll(PQgetvalue(r, 0, 0)) : -1;
        std::string why = PQresultErrorMessage(r);
        PQclear(r);
        if (!ok) throw std::runtime_error("cannot read the accounts schema in PostgreSQL: " + why);
        return value;
    }

private:
    PGconn* c_;
    bool locked_ = false;
    bool inTransaction_ = false;
};

}  // namespace

void migratePostgres(PGconn* conn) {
    Session s(conn);
    s.lock();
    s.begin();
    s.run("CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)");
    long long version = s.number("SELECT version FROM schema_version");
    const bool unversioned = version < 0;
    if (unversioned) {
        bool accounts = s.number("SELECT 1 FROM information_schema.tables WHERE table_schema = current_schema()"
                                 " AND table_name = 'accounts'") == 1;
        bool token = s.number("SELECT 1 FROM information_schema.columns WHERE table_schema = current_schema()"
                              " AND table_name = 'accounts' AND column_name = 'devicetokenhash'") == 1;
        version = unversionedSchema(accounts, token);
    }
    if (version > latestSchemaVersion()) throw std::runtime_error(newerSchemaMessage(static_cast<int>(version)));
    const long long from = version;
    for (const Migration& m : migrations()) {
        if (m.version <= version) continue;
        s.run(m.postgres);
        version = m.version;
    }
    if (unversioned) s.run("INSERT INTO schema_version (version) VALUES (0)");
    std::string set = "UPDATE schema_version SET version = " + std::to_string(version);
    s.run(set.c_str());
    s.commit();
    if (from != version && from > 0) logLine("accounts in PostgreSQL upgraded from schema version %lld to %lld", from, version);
}

}  // namespace gridlark::server

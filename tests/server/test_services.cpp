/*
 * Locates the PostgreSQL and Redis that tests may use and gives a test a database of its own.
 * ScratchDatabase sends its SQL through runAdmin(), which opens a new connection to the admin URL
 * for each statement, so the database can be closed or dropped from outside. An empty url_ marks a
 * failed creation, and the destructor then drops nothing.
 */
#include "test_services.h"

#include "server/account_store.h"

#include <libpq-fe.h>

#include <cstdlib>
#include <fstream>

namespace servertest {

namespace {
std::optional<std::string> setting(const std::string& name) {
    // A variable that is set but empty counts as unset, and the file is tried next.
    if (const char* env = std::getenv(name.c_str()); env && *env) return std::string(env);
    std::ifstream in(GRIDLARK_TEST_SERVICES_ENV);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(name + "=", 0) == 0) return line.substr(name.size() + 1);
    return std::nullopt;
}

bool runAdmin(const std::string& adminUrl, const std::string& sql) {
    PGconn* c = PQconnectdb(adminUrl.c_str());
    bool ok = PQstatus(c) == CONNECTION_OK;
    if (ok) {
        PGresult* r = PQexec(c, sql.c_str());
        ok = PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK;
        if (!ok) ADD_FAILURE() << sql << ": " << PQresultErrorMessage(r);
        PQclear(r);
    }
    // libpq needs PQfinish even after a failed connection, to free the object.
    PQfinish(c);
    return ok;
}

// The URL of another database on the same server: the path after host:port replaced.
std::string withDatabase(const std::string& url, const std::string& db) {
    size_t slash = url.find('/', url.find("://") + 3);
    return (slash == std::string::npos ? url : url.substr(0, slash)) + "/" + db;
}
}  // namespace

std::optional<std::string> testPostgresUrl() { return setting("GRIDLARK_TEST_POSTGRES_URL"); }

std::optional<std::string> testRedisUrl(int database) {
    auto base = setting("GRIDLARK_TEST_REDIS_URL");
    if (!base) return std::nullopt;
    return *base + "/" + std::to_string(database);
}

bool servicesRequired() {
    const char* env = std::getenv("GRIDLARK_REQUIRE_SERVICES");
    return env && std::string(env) == "1";
}

ScratchDatabase::ScratchDatabase(const std::string& adminUrl) : admin_(adminUrl) {
    name_ = "gridlark_test_" + gridlark::server::newRandomId();
    if (runAdmin(admin_, "CREATE DATABASE " + name_)) url_ = withDatabase(admin_, name_);
}

bool ScratchDatabase::endConnections() {
    // Leaves out its own backend, or the statement would end the connection it runs on.
    return runAdmin(admin_, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = '" + name_ +
                                "' AND pid <> pg_backend_pid()");
}

bool ScratchDatabase::letConnectionsIn(bool allowed) {
    return runAdmin(admin_, "ALTER DATABASE " + name_ + " ALLOW_CONNECTIONS " + (allowed ? "true" : "false"));
}

ScratchDatabase::~ScratchDatabase() {
    // FORCE ends connections still open, which would otherwise make the drop fail.
    if (ok()) runAdmin(admin_, "DROP DATABASE " + name_ + " WITH (FORCE)");
}

}  // namespace servertest

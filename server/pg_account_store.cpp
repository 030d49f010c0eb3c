#include "server/pg_account_store.h"

#include "server/log.h"
#include "server/schema.h"

#include <libpq-fe.h>

#include <poll.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace gridlark::server {

namespace {

// One order for three places: readRow() reads these columns by position, and create() passes its
// nine values in the same order for $1 to $9. A new column has to be added in all of them.
const char* kColumns = "playerid, name, imageurl, facebookid, score, gameplayed, gamewin, virtual, devicetokenhash";

struct Statement {
    const char* name;
    std::string sql;
    int params;
};

std::vector<Statement> statements() {
    std::string cols = kColumns;
    return {
        {"insert", "INSERT INTO accounts (" + cols + ") VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)", 9},
        {"select", "SELECT " + cols + " FROM accounts WHERE playerid = $1", 1},
        {"profile", "UPDATE accounts SET name = $2, imageurl = $3, facebookid = $4 WHERE playerid = $1", 4},
        {"score", "UPDATE accounts SET score = $2 WHERE playerid = $1", 2},
        {"played", "UPDATE accounts SET gameplayed = gameplayed + 1 WHERE playerid = $1", 1},
        {"bind", "UPDATE accounts SET devicetokenhash = $2 WHERE playerid = $1 AND devicetokenhash = ''", 2},
        {"won", "UPDATE accounts SET gamewin = gamewin + 1 WHERE playerid = $1", 1},
        {"top", "SELECT " + cols + " FROM accounts WHERE virtual = 0 ORDER BY score DESC, playerid LIMIT 10", 0},
        {"feeheld", "INSERT INTO fees (gameid, playerid, roomid, instance, fee, state) VALUES ($1, $2, $3, $4, $5, 'held')"
                    " ON CONFLICT (gameid, playerid) DO NOTHING", 5},
        // A game that ended was played out: a refund a sweep marked meanwhile (its instance's
        // heartbeat late, not stopped) is none.
        {"feesettled", "DELETE FROM fees WHERE gameid = $1", 1},
        {"feecancelled", "UPDATE fees SET state = 'refund' WHERE gameid = $1 AND state = 'held'", 1},
        {"feeorphans", "UPDATE fees SET state = 'refund' WHERE instance = $1 AND state = 'held'", 1},
        {"alive", "INSERT INTO instances (instance, seen) VALUES ($1, now())"
                  " ON CONFLICT (instance) DO UPDATE SET seen = now()", 1},
        // Only instances that kept a heartbeat and stopped: one that never kept one (an older
        // server beside this one) is never taken for lost.
        {"feelost", "UPDATE fees SET state = 'refund' WHERE state = 'held' AND instance <> $1 AND instance IN"
                    " (SELECT instance FROM instances WHERE seen < now() - make_interval(secs => $2::float8))", 2},
        {"commitmark", "INSERT INTO commitmarks (instance, token) VALUES ($1, $2)"
                       " ON CONFLICT (instance) DO UPDATE SET token = $2", 2},
        {"commitmarkof", "SELECT token FROM commitmarks WHERE instance = $1", 1},
        {"refunds", "SELECT gameid, playerid, roomid, instance, fee FROM fees WHERE playerid = $1 AND state = 'refund'", 1},
        {"refundreturned", "DELETE FROM fees WHERE gameid = $1 AND playerid = $2 AND state = 'refund'", 2},
    };
}

// A connection attempt gives up after this unless the URL sets its own connect_timeout, so an
// unreachable database host cannot hold the writer for the system's TCP timeout.
const char* kConnectTimeoutSeconds = "3";
// The database cancels a statement running longer (a lock held by someone else, say); the
// client gives up a little later on its own, for a database that does not answer at all
// (stopped, or its host gone), and drops the connection.
const char* kStatementTimeoutOption = "-c statement_timeout=5000";
constexpr auto kAnswerTimeout = std::chrono::milliseconds(6000);
// A call whose database keeps answering on the liveness line may wait this long in all (a
// commit on a disk that is slow but working), and asks it after waiting this long.
constexpr auto kLongestWait = std::chrono::seconds(20);
constexpr auto kAskAfter = std::chrono::milliseconds(500);

// Failures of the database itself rather than of a statement: connection, resources,
// operator intervention (a cancelled statement included), system errors, locks, conflicts.
bool storeFaultState(const char* sqlstate) {
    if (!sqlstate || std::strlen(sqlstate) < 2) return true;
    std::string cls(sqlstate, 2);
    return cls == "08" || cls == "53" || cls == "57" || cls == "58" || cls == "40" || cls == "55" || cls == "XX";
}

int64_t toInt(const char* text) { return text ? std::strtoll(text, nullptr, 10) : 0; }

// PQgetvalue() returns pointers into the result, so the fields are copied into the Account here
// and the caller may clear the result afterwards.
Account readRow(PGresult* r, int row) {
    Account a;
    a.playerId = PQgetvalue(r, row, 0);
    a.name = PQgetvalue(r, row, 1);
    a.imageUrl = PQgetvalue(r, row, 2);
    a.facebookId = PQgetvalue(r, row, 3);
    a.score = toInt(PQgetvalue(r, row, 4));
    a.gamesPlayed = toInt(PQgetvalue(r, row, 5));
    a.gamesWon = toInt(PQgetvalue(r, row, 6));
    a.isVirtual = static_cast<int>(toInt(PQgetvalue(r, row, 7)));
    a.deviceTokenHash = PQgetvalue(r, row, 8);
    return a;
}

// libpq prints notices (such as "relation already exists, skipping") to stderr; keep them quiet.
void ignoreNotice(void*, const char*) {}

}  // namespace

// Looks for a colon between the scheme and the first @, unless a slash comes first. With u:x@h/db
// after the scheme, that part is u:x and the answer is true; with u@h:5432/db it is u and the
// answer is false, since the port's colon lies after the @.
bool urlHoldsPassword(const std::string& url) {
    if (url.find("password=") != std::string::npos) return true;
    size_t scheme = url.find("://");
    if (scheme == std::string::npos) return false;
    size_t start = scheme + 3;
    size_t at = url.find('@', start);
    size_t slash = url.find('/', start);
    if (at == std::string::npos || (slash != std::string::npos && slash < at)) return false;
    return url.substr(start, at - start).find(':') != std::string::npos;
}

PgAccountStore::PgAccountStore(const std::string& url) : url_(url), liveness_(url) {
    if (urlHoldsPassword(url))
        throw std::runtime_error("the accounts URL must not hold a password: set PGPASSWORD or use a password file");
    std::string why;
    if (!connect(why)) throw std::runtime_error("cannot connect to PostgreSQL: " + why);
    try {
        migratePostgres(conn_);
    } catch (...) {
        drop();
        throw;
    }
    if (!prepareAll()) {
        drop();
        throw std::runtime_error("cannot set up the accounts table in PostgreSQL");
    }
}

PgAccountStore::~PgAccountStore() { drop(); }

bool PgAccountStore::connect(std::string& why) {
    drop();
    // The URL's own settings come after the defaults, so they win.
    const char* keywords[] = {"connect_timeout", "options", "dbname", nullptr};
    const char* values[] = {kConnectTimeoutSeconds, kStatementTimeoutOption, url_.c_str(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn_) != CONNECTION_OK) {
        why = PQerrorMessage(conn_);
        while (!why.empty() && why.back() == '\n') why.pop_back();
        drop();
        return false;
    }
    PQsetNoticeProcessor(conn_, ignoreNotice, nullptr);
    return true;
}

void PgAccountStore::drop() {
    if (conn_) PQfinish(conn_);
    conn_ = nullptr;
}

// Waits for the answer being read; false when none came in time (the connection is then
// dropped: whatever it was doing is lost with it, and a commit of it never reported). While it
// waits, the liveness line asks the database on the side: as long as that answers, the call is
// slow, not unanswered, and may go on up to the longest wait.
bool PgAccountStore::awaitAnswer() {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    auto lastSign = start;
    while (conn_ && PQisBusy(conn_)) {
        auto now = Clock::now();
        if (now - lastSign >= kAnswerTimeout || now - start >= kLongestWait) {
            logLine("database: %s; the connection is dropped",
                    now - lastSign >= kAnswerTimeout ? "no answer within the deadline" : "a call ran past the longest wait");
            drop();
            storeFault_ = true;
            return false;
        }
        bool asking = now - start >= kAskAfter;
        pollfd p[2] = {{PQsocket(conn_), POLLIN, 0}, asking ? liveness_.step(now) : pollfd{-1, 0, 0}};
        auto until = std::min(lastSign + kAnswerTimeout, start + kLongestWait);
        until = std::min(until, asking ? liveness_.nextDue() : start + kAskAfter);
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now).count() + 1;
        int n = poll(p, 2, static_cast<int>(std::max<int64_t>(left, 1)));
        if (n < 0 && errno == EINTR) continue;
        if (p[1].fd >= 0 && liveness_.onReady(p[1].revents, Clock::now())) lastSign = Clock::now();
        if ((p[0].revents & (POLLIN | POLLERR | POLLHUP)) && !PQconsumeInput(conn_)) return true;  // broken: the result says so
    }
    return conn_ != nullptr;
}

int64_t PgAccountStore::answeredAt() const { return liveness_.answeredAt(); }

PGresult* PgAccountStore::nextResult() { return awaitAnswer() ? PQgetResult(conn_) : nullptr; }

// The first result of the statement sent last, with the rest of its answer read.
PGresult* PgAccountStore::answerOf(bool sent) {
    if (!sent) {
        storeFault_ = true;
        return nullptr;
    }
    PGresult* first = nextResult();
    for (PGresult* more = first ? nextResult() : nullptr; more; more = nextResult()) PQclear(more);
    return first;
}

PGresult* PgAccountStore::callPrepared(const char* name, const std::vector<std::string>& params) {
    if (!conn_) return nullptr;
    std::vector<const char*> values;
    for (const std::string& p : params) values.push_back(p.c_str());
    return answerOf(PQsendQueryPrepared(conn_, name, static_cast<int>(values.size()), values.data(), nullptr,
                                        nullptr, 0) == 1);
}

void PgAccountStore::noteFailure(PGresult* r) {
    storeFault_ = !usable() || !r || storeFaultState(PQresultErrorField(r, PG_DIAG_SQLSTATE));
}

bool PgAccountStore::prepareAll() {
    for (const Statement& s : statements()) {
        if (!conn_) return false;
        PGresult* r = answerOf(PQsendPrepare(conn_, s.name, s.sql.c_str(), s.params, nullptr) == 1);
        bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
        if (!ok) logLine("database: cannot prepare %s: %s", s.name, r ? PQresultErrorMessage(r) : "no answer");
        PQclear(r);
        if (!ok) return false;
    }
    return true;
}

bool PgAccountStore::exec(const char* sql) {
    if (!conn_) return false;
    PGresult* r = answerOf(PQsendQuery(conn_, sql) == 1);
    ExecStatusType st = PQresultStatus(r);
    bool ok = st == PGRES_COMMAND_OK || st == PGRES_TUPLES_OK;
    if (!ok) {
        logLine("database: %s failed: %s", sql, r ? PQresultErrorMessage(r) : "no answer");
        noteFailure(r);
    }
    PQclear(r);
    return ok;
}

bool PgAccountStore::run(const char* name, std::initializer_list<std::string> params) {
    if (inBatch_) {
        pending_.push_back(Pending{name, params});
        return true;
    }
    PGresult* r = callPrepared(name, params);
    bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) {
        logLine("database: %s failed: %s", name, r ? PQresultErrorMessage(r) : "no connection");
        noteFailure(r);
    }
    PQclear(r);
    return ok;
}

// Nothing else would notice that the database dropped this connection (a restart, an
// administrator ending it): a query that finds it broken reconnects once and is sent again.
PGresult* PgAccountStore::query(const char* name, const std::vector<std::string>& params) {
    bool hadConnection = conn_ != nullptr;
    PGresult* r = callPrepared(name, params);
    if (PQresultStatus(r) == PGRES_TUPLES_OK) return r;
    if (usable()) {
        noteFailure(r);
        return r;
    }
    if (r) logLine("database: %s failed: %s", name, PQresultErrorMessage(r));
    PQclear(r);
    // A connection that timed out is not tried again here: the database did not answer.
    if (hadConnection && !conn_) return nullptr;
    if (!reconnect()) {
        storeFault_ = true;
        return nullptr;
    }
    logLine("database: reconnected");
    r = callPrepared(name, params);
    if (PQresultStatus(r) != PGRES_TUPLES_OK) noteFailure(r);
    return r;
}

AccountRead PgAccountStore::read(const std::string& playerId) {
    PGresult* r = query("select", {playerId});
    AccountRead got;
    // PQresultStatus() reports a null result as a fatal error, so a lost connection lands in the
    // failed branch. Finding no row is not a failure: account stays empty, which lets a login tell
    // an unknown player from a database that cannot answer.
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        if (PQntuples(r) > 0) got.account = readRow(r, 0);
    } else {
        got.failed = true;
        logLine("database: select failed: %s", r ? PQresultErrorMessage(r) : "no connection");
    }
    PQclear(r);
    return got;
}

std::vector<Account> PgAccountStore::topTen() {
    PGresult* r = query("top", {});
    std::vector<Account> out;
    if (PQresultStatus(r) == PGRES_TUPLES_OK)
        for (int i = 0; i < PQntuples(r); ++i) out.push_back(readRow(r, i));
    else
        logLine("database: top failed: %s", r ? PQresultErrorMessage(r) : "no connection");
    PQclear(r);
    return out;
}

bool PgAccountStore::create(const Account& a) {
    return run("insert", {a.playerId, a.name, a.imageUrl, a.facebookId, std::to_string(a.score),
                          std::to_string(a.gamesPlayed), std::to_string(a.gamesWon), std::to_string(a.isVirtual), a.deviceTokenHash});
}

bool PgAccountStore::updateProfile(const Account& a) {
    return run("profile", {a.playerId, a.name, a.imageUrl, a.facebookId});
}

bool PgAccountStore::bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash) {
    return run("bind", {playerId, deviceTokenHash});
}

bool PgAccountStore::setScore(const std::string& playerId, int64_t score) {
    return run("score", {playerId, std::to_string(score)});
}

bool PgAccountStore::addGamePlayed(const std::string& playerId) { return run("played", {playerId}); }
bool PgAccountStore::addGameWon(const std::string& playerId) { return run("won", {playerId}); }

bool PgAccountStore::recordFee(const FeeRecord& f) {
    return run("feeheld", {f.gameId, f.playerId, f.roomId, f.instance, std::to_string(f.fee)});
}

bool PgAccountStore::settleGame(const std::string& gameId) { return run("feesettled", {gameId}); }
bool PgAccountStore::cancelGame(const std::string& gameId) { return run("feecancelled", {gameId}); }

int64_t PgAccountStore::cancelUnsettledGames(const std::string& instance) {
    PGresult* r = callPrepared("feeorphans", {instance});
    int64_t changed = PQresultStatus(r) == PGRES_COMMAND_OK ? toInt(PQcmdTuples(r)) : -1;
    if (changed < 0) logLine("database: cancelling unsettled games failed: %s", r ? PQresultErrorMessage(r) : "no answer");
    PQclear(r);
    return changed;
}

bool PgAccountStore::markCommit(const std::string& instance, const std::string& token) {
    return run("commitmark", {instance, token});
}

std::optional<bool> PgAccountStore::commitMarked(const std::string& instance, const std::string& token) {
    PGresult* r = query("commitmarkof", {instance});
    std::optional<bool> made;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) made = PQntuples(r) > 0 && token == PQgetvalue(r, 0, 0);
    PQclear(r);
    return made;
}

bool PgAccountStore::markAlive(const std::string& instance) { return run("alive", {instance}); }

int64_t PgAccountStore::cancelGamesOfLostInstances(const std::string& self, double lostAfterSeconds) {
    PGresult* r = callPrepared("feelost", {self, std::to_string(lostAfterSeconds)});
    int64_t changed = PQresultStatus(r) == PGRES_COMMAND_OK ? toInt(PQcmdTuples(r)) : -1;
    if (changed < 0) logLine("database: sweeping the games of lost instances failed: %s", r ? PQresultErrorMessage(r) : "no answer");
    PQclear(r);
    return changed;
}

RefundsRead PgAccountStore::refundsOf(const std::string& playerId) {
    PGresult* r = query("refunds", {playerId});
    RefundsRead got;
    if (PQresultStatus(r) == PGRES_TUPLES_OK) {
        for (int i = 0; i < PQntuples(r); ++i)
            got.refunds.push_back(FeeRecord{PQgetvalue(r, i, 0), PQgetvalue(r, i, 1), PQgetvalue(r, i, 2),
                                            PQgetvalue(r, i, 3), toInt(PQgetvalue(r, i, 4))});
    } else {
        got.failed = true;
        logLine("database: reading refunds failed: %s", r ? PQresultErrorMessage(r) : "no connection");
    }
    PQclear(r);
    return got;
}

bool PgAccountStore::forgetRefund(const std::string& gameId, const std::string& playerId) {
    return run("refundreturned", {gameId, playerId});
}

bool PgAccountStore::begin() {
    pending_.clear();
    inBatch_ = true;
    return true;
}

bool PgAccountStore::commit() {
    if (!inBatch_) return true;
    inBatch_ = false;
    bool ok = sendPipeline();
    pending_.clear();
    if (!ok && usable() && PQtransactionStatus(conn_) != PQTRANS_IDLE) exec("ROLLBACK");
    return ok;
}

void PgAccountStore::rollback() {
    inBatch_ = false;
    pending_.clear();
    if (usable() && PQtransactionStatus(conn_) != PQTRANS_IDLE) exec("ROLLBACK");
}

namespace {
constexpr size_t kPipelineChunk = 256;  // statements per sync: the answers never fill the socket
}  // namespace

// Reads the answers of `count` queued statements and the sync after them.
bool PgAccountStore::readChunk(size_t count) {
    bool ok = true;
    for (size_t i = 0; i < count; ++i) {
        PGresult* r = nextResult();
        if (!r) {
            storeFault_ = true;
            return false;
        }
        ExecStatusType st = PQresultStatus(r);
        if (st != PGRES_COMMAND_OK && st != PGRES_TUPLES_OK) {
            if (st != PGRES_PIPELINE_ABORTED) {
                logLine("database: a batched write failed: %s", PQresultErrorMessage(r));
                noteFailure(r);
            }
            ok = false;
        }
        PQclear(r);
        while ((r = nextResult()) != nullptr) PQclear(r);  // the end of this statement's answer
        if (!conn_) return false;
    }
    PGresult* sync = nextResult();
    bool synced = sync && PQresultStatus(sync) == PGRES_PIPELINE_SYNC;
    if (!synced && ok) storeFault_ = true;
    PQclear(sync);
    return ok && synced;
}

// BEGIN, the held writes and COMMIT in one pipeline, synced every few hundred statements.
bool PgAccountStore::sendPipeline() {
    if (pending_.empty()) return true;
    storeFault_ = false;
    if (!usable() || !PQenterPipelineMode(conn_)) {
        storeFault_ = true;
        return false;
    }
    bool ok = PQsendQueryParams(conn_, "BEGIN", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    size_t inChunk = 1;
    for (size_t i = 0; ok && conn_ && i < pending_.size(); ++i) {
        std::vector<const char*> values;
        for (const std::string& p : pending_[i].params) values.push_back(p.c_str());
        ok = PQsendQueryPrepared(conn_, pending_[i].statement, static_cast<int>(values.size()), values.data(), nullptr,
                                 nullptr, 0) == 1;
        if (ok && ++inChunk == kPipelineChunk) {
            ok = PQpipelineSync(conn_) == 1 && readChunk(inChunk);
            inChunk = 0;
        }
    }
    ok = ok && conn_ && PQsendQueryParams(conn_, "COMMIT", 0, nullptr, nullptr, nullptr, nullptr, 0) == 1;
    ok = ok && conn_ && PQpipelineSync(conn_) == 1 && readChunk(inChunk + 1);
    if (!ok && !conn_) return false;
    if (!ok) {
        // Drain whatever is still on its way so the connection leaves pipeline mode clean.
        for (int guard = 0; guard < 100000 && PQpipelineStatus(conn_) != PQ_PIPELINE_OFF; ++guard) {
            if (PQexitPipelineMode(conn_)) break;
            PGresult* r = nextResult();
            if (!conn_) return false;
            if (r) PQclear(r);
            else if (PQstatus(conn_) != CONNECTION_OK) break;
        }
        return false;
    }
    return PQexitPipelineMode(conn_) == 1;
}

bool PgAccountStore::usable() { return conn_ && PQstatus(conn_) == CONNECTION_OK; }

bool PgAccountStore::reconnect() {
    std::string why;
    if (!connect(why)) {
        logLine("database: cannot connect: %s", why.c_str());
        return false;
    }
    return prepareAll();
}

bool PgAccountStore::lastFailureWasTheStores() { return storeFault_ || !usable(); }

bool PgAccountStore::probe() { return usable() && exec("SELECT 1"); }

}  // namespace gridlark::server

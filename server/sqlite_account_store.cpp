#include "server/sqlite_account_store.h"

#include "server/log.h"
#include "server/schema.h"

#include <sqlite3.h>

#include <chrono>
#include <stdexcept>

namespace gridlark::server {

namespace {

// Failures of the store itself rather than of a statement: its writes are kept for a retry.
bool storeFault(int rc) {
    switch (rc & 0xff) {
    case SQLITE_FULL: case SQLITE_IOERR: case SQLITE_BUSY: case SQLITE_LOCKED: case SQLITE_NOMEM:
    case SQLITE_CANTOPEN: case SQLITE_READONLY: case SQLITE_INTERRUPT: case SQLITE_PROTOCOL:
    case SQLITE_CORRUPT: case SQLITE_NOTADB:
        return true;
    default:
        return false;
    }
}

constexpr auto kStatementTimeout = std::chrono::seconds(5);

// Every read names its columns, so a table that gained a column later reads the same.
#define ACCOUNT_COLUMNS \
    "playerid, name, imageurl, facebookid, score, gameplayed, gamewin, virtual, devicetokenhash"

// SQLITE_TRANSIENT makes SQLite copy the bytes, so text may go away before the statement is
// stepped.
void bindText(sqlite3_stmt* s, int index, const std::string& text) {
    sqlite3_bind_text(s, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Copies the text, because SQLite's pointer is valid only until the statement is stepped again,
// reset or finalized. NULL becomes an empty string.
std::string columnText(sqlite3_stmt* s, int index) {
    const unsigned char* t = sqlite3_column_text(s, index);
    return t ? std::string(reinterpret_cast<const char*>(t)) : std::string();
}

// The indexes count from 0 in the order of ACCOUNT_COLUMNS, so a change to that list must be
// matched here, in the INSERT's placeholders and in create, whose parameters count from 1.
Account readRow(sqlite3_stmt* s) {
    Account a;
    a.playerId = columnText(s, 0);
    a.name = columnText(s, 1);
    a.imageUrl = columnText(s, 2);
    a.facebookId = columnText(s, 3);
    a.score = sqlite3_column_int64(s, 4);
    a.gamesPlayed = sqlite3_column_int64(s, 5);
    a.gamesWon = sqlite3_column_int64(s, 6);
    a.isVirtual = sqlite3_column_int(s, 7);
    a.deviceTokenHash = columnText(s, 8);
    return a;
}

}  // namespace

SqliteAccountStore::SqliteAccountStore(const std::string& dataDir) {
    std::string path = dataDir + "/accounts.db";
    if (sqlite3_open(path.c_str(), &db_) != SQLITE_OK) {
        std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot open " + path + ": " + why);
    }
    // WAL with NORMAL sync: a commit is in the journal before the call returns, so a
    // killed process loses nothing; only a power cut may lose the last commits. The journal
    // is cut back to 4 MB after each checkpoint, so it never keeps the space of a burst.
    const char* setup = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; PRAGMA busy_timeout=2000;"
                        "PRAGMA journal_size_limit=4194304;";
    char* err = nullptr;
    if (sqlite3_exec(db_, setup, nullptr, nullptr, &err) != SQLITE_OK) {
        std::string why = err ? err : "unknown error";
        sqlite3_free(err);
        sqlite3_close(db_);
        db_ = nullptr;
        throw std::runtime_error("cannot set up " + path + ": " + why);
    }
    try {
        migrateSqlite(db_, path);
    } catch (...) {
        sqlite3_close(db_);
        db_ = nullptr;
        throw;
    }
    // A statement past its time is interrupted (checked every few thousand steps).
    sqlite3_progress_handler(db_, 4000, [](void* self) -> int {
        auto* store = static_cast<SqliteAccountStore*>(self);
        return store->deadline_ != Deadline{} && std::chrono::steady_clock::now() > store->deadline_;
    }, this);
    insert_ = prepare("INSERT INTO accounts (" ACCOUNT_COLUMNS ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
    select_ = prepare("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE playerid = ?1");
    profile_ = prepare("UPDATE accounts SET name = ?2, imageurl = ?3, facebookid = ?4 WHERE playerid = ?1");
    score_ = prepare("UPDATE accounts SET score = ?2 WHERE playerid = ?1");
    played_ = prepare("UPDATE accounts SET gameplayed = gameplayed + 1 WHERE playerid = ?1");
    won_ = prepare("UPDATE accounts SET gamewin = gamewin + 1 WHERE playerid = ?1");
    top_ = prepare("SELECT " ACCOUNT_COLUMNS " FROM accounts WHERE virtual = 0 ORDER BY score DESC LIMIT 10");
    bindToken_ = prepare("UPDATE accounts SET devicetokenhash = ?2 WHERE playerid = ?1 AND devicetokenhash = ''");
    feeHeld_ = prepare("INSERT OR REPLACE INTO fees (gameid, playerid, roomid, instance, fee, state)"
                       " VALUES (?1, ?2, ?3, ?4, ?5, 'held')");
    feeSettled_ = prepare("DELETE FROM fees WHERE gameid = ?1 AND state = 'held'");
    feeCancelled_ = prepare("UPDATE fees SET state = 'refund' WHERE gameid = ?1 AND state = 'held'");
    feeOrphans_ = prepare("UPDATE fees SET state = 'refund' WHERE instance = ?1 AND state = 'held'");
    refunds_ = prepare("SELECT gameid, playerid, roomid, instance, fee FROM fees WHERE playerid = ?1 AND state = 'refund'");
    refundReturned_ = prepare("DELETE FROM fees WHERE gameid = ?1 AND playerid = ?2 AND state = 'refund'");
}

SqliteAccountStore::~SqliteAccountStore() {
    if (!sqlite3_get_autocommit(db_)) commit();
    for (sqlite3_stmt* s : {insert_, select_, profile_, score_, played_, won_, top_, bindToken_, feeHeld_, feeSettled_,
                            feeCancelled_, feeOrphans_, refunds_, refundReturned_})
        sqlite3_finalize(s);
    sqlite3_close(db_);
}

bool SqliteAccountStore::exec(const char* sql) {
    char* err = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &err);
    if (rc != SQLITE_OK) lastRc_ = rc;
    if (rc != SQLITE_OK) {
        logLine("database: %s failed: %s", sql, err ? err : "?");
        sqlite3_free(err);
    }
    return rc == SQLITE_OK;
}

bool SqliteAccountStore::begin() {
    deadline_ = std::chrono::steady_clock::now() + kStatementTimeout;
    return exec("BEGIN IMMEDIATE");
}

bool SqliteAccountStore::commit() {
    bool ok = exec("COMMIT");
    deadline_ = {};
    return ok;
}

void SqliteAccountStore::rollback() {
    if (!sqlite3_get_autocommit(db_)) exec("ROLLBACK");
    deadline_ = {};
}

bool SqliteAccountStore::lastFailureWasTheStores() { return storeFault(lastRc_); }

// A journal that filled the disk is copied into the database and cut to nothing, so the
// space comes back as soon as there is room for the copy.
void SqliteAccountStore::recover() {
    if (sqlite3_get_autocommit(db_)) exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

sqlite3_stmt* SqliteAccountStore::prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
        throw std::runtime_error(std::string("cannot prepare statement: ") + sqlite3_errmsg(db_));
    return s;
}

bool SqliteAccountStore::stepDone(sqlite3_stmt* s) {
    int rc = sqlite3_step(s);
    if (rc != SQLITE_DONE) lastRc_ = rc;
    if (rc != SQLITE_DONE) logLine("database: %s", sqlite3_errmsg(db_));
    sqlite3_reset(s);
    sqlite3_clear_bindings(s);
    return rc == SQLITE_DONE;
}

// The player id is the primary key, so a duplicate fails the insert, is logged and returns false.
bool SqliteAccountStore::create(const Account& a) {
    bindText(insert_, 1, a.playerId);
    bindText(insert_, 2, a.name);
    bindText(insert_, 3, a.imageUrl);
    bindText(insert_, 4, a.facebookId);
    sqlite3_bind_int64(insert_, 5, a.score);
    sqlite3_bind_int64(insert_, 6, a.gamesPlayed);
    sqlite3_bind_int64(insert_, 7, a.gamesWon);
    sqlite3_bind_int(insert_, 8, a.isVirtual);
    bindText(insert_, 9, a.deviceTokenHash);
    return stepDone(insert_);
}

AccountRead SqliteAccountStore::read(const std::string& playerId) {
    bindText(select_, 1, playerId);
    AccountRead got;
    int rc = sqlite3_step(select_);
    if (rc == SQLITE_ROW) got.account = readRow(select_);
    else if (rc != SQLITE_DONE) got.failed = true;
    if (got.failed) lastRc_ = rc;
    if (got.failed) logLine("database: select failed: %s", sqlite3_errstr(rc));
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
    return got;
}

// Leaves score, game counters and device binding untouched, whatever the passed account holds in
// them.
bool SqliteAccountStore::updateProfile(const Account& a) {
    bindText(profile_, 1, a.playerId);
    bindText(profile_, 2, a.name);
    bindText(profile_, 3, a.imageUrl);
    bindText(profile_, 4, a.facebookId);
    return stepDone(profile_);
}

bool SqliteAccountStore::bindDeviceToken(const std::string& playerId, const std::string& deviceTokenHash) {
    bindText(bindToken_, 1, playerId);
    bindText(bindToken_, 2, deviceTokenHash);
    return stepDone(bindToken_);
}

// Replaces the stored score with an absolute value, unlike the game counters, which SQL increments
// in place without a prior read.
bool SqliteAccountStore::setScore(const std::string& playerId, int64_t score) {
    bindText(score_, 1, playerId);
    sqlite3_bind_int64(score_, 2, score);
    return stepDone(score_);
}

bool SqliteAccountStore::runIdUpdate(sqlite3_stmt* stmt, const std::string& playerId) {
    bindText(stmt, 1, playerId);
    return stepDone(stmt);
}

bool SqliteAccountStore::addGamePlayed(const std::string& playerId) { return runIdUpdate(played_, playerId); }
bool SqliteAccountStore::addGameWon(const std::string& playerId) { return runIdUpdate(won_, playerId); }

bool SqliteAccountStore::recordFee(const FeeRecord& f) {
    bindText(feeHeld_, 1, f.gameId);
    bindText(feeHeld_, 2, f.playerId);
    bindText(feeHeld_, 3, f.roomId);
    bindText(feeHeld_, 4, f.instance);
    sqlite3_bind_int64(feeHeld_, 5, f.fee);
    return stepDone(feeHeld_);
}

bool SqliteAccountStore::settleGame(const std::string& gameId) { return runIdUpdate(feeSettled_, gameId); }
bool SqliteAccountStore::cancelGame(const std::string& gameId) { return runIdUpdate(feeCancelled_, gameId); }

int64_t SqliteAccountStore::cancelUnsettledGames(const std::string& instance) {
    if (!begin()) return -1;
    bool ok = runIdUpdate(feeOrphans_, instance);
    int64_t changed = ok ? sqlite3_changes(db_) : -1;
    if (!ok || !commit()) {
        rollback();
        return -1;
    }
    return changed;
}

RefundsRead SqliteAccountStore::refundsOf(const std::string& playerId) {
    RefundsRead got;
    bindText(refunds_, 1, playerId);
    int rc;
    while ((rc = sqlite3_step(refunds_)) == SQLITE_ROW)
        got.refunds.push_back(FeeRecord{columnText(refunds_, 0), columnText(refunds_, 1), columnText(refunds_, 2),
                                        columnText(refunds_, 3), sqlite3_column_int64(refunds_, 4)});
    if (rc != SQLITE_DONE) {
        got.failed = true;
        lastRc_ = rc;
        logLine("database: reading refunds failed: %s", sqlite3_errstr(rc));
    }
    sqlite3_reset(refunds_);
    sqlite3_clear_bindings(refunds_);
    return got;
}

bool SqliteAccountStore::forgetRefund(const std::string& gameId, const std::string& playerId) {
    bindText(refundReturned_, 1, gameId);
    bindText(refundReturned_, 2, playerId);
    return stepDone(refundReturned_);
}

// Returns up to ten non-virtual accounts, highest score first, and fewer when the table holds
// fewer.
std::vector<Account> SqliteAccountStore::topTen() {
    std::vector<Account> out;
    while (sqlite3_step(top_) == SQLITE_ROW) out.push_back(readRow(top_));
    // Rewinds the query for the next call; it has no parameters to clear.
    sqlite3_reset(top_);
    return out;
}

}  // namespace gridlark::server

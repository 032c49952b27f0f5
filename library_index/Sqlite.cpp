/*
 * Wraps SQLite's C interface so that every failing call throws `Error` with SQLite's message and
 * code. `Connection` owns the database handle, each `Statement` owns one prepared statement and
 * finalizes it when destroyed, and `Transaction` begins a write transaction that its destructor
 * rolls back unless `commit` ran.
 */
#include "Sqlite.h"

#include <sqlite3.h>

namespace Sqlite
{
namespace
{
[[noreturn]] void fail(sqlite3* db, int code, const std::string& doing)
{
    // Without a connection there is no per-connection message, only the generic text for the code.
    const char* message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
    throw Error(doing + ": " + message, code);
}

void check(sqlite3* db, int code, const char* doing)
{
    // `SQLITE_ROW` and `SQLITE_DONE` are the normal results of stepping, so they do not count as
    // failures.
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        fail(db, code, doing);
}
} // namespace

Error::Error(const std::string& what, int errorCode)
    : std::runtime_error(what)
    , code(errorCode)
{
}

bool Error::isDamage() const noexcept
{
    // Extended codes, enabled just after opening, carry the primary code in their low byte.
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || primary == SQLITE_FORMAT;
}

Connection::Connection(const juce::File& file, bool readOnly)
{
    // No mutex is used inside SQLite, so each object depends on being used by one thread at a
    // time.
    const int flags =
        (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE) |
        SQLITE_OPEN_NOMUTEX;
    const int code = sqlite3_open_v2(file.getFullPathName().toRawUTF8(), &db, flags, nullptr);
    if (code != SQLITE_OK)
    {
        // `sqlite3_open_v2` can leave a handle even when it fails; the message is read from it
        // before it is closed.
        const std::string message = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(code);
        sqlite3_close(db);
        db = nullptr;
        throw Error("cannot open " + file.getFullPathName().toStdString() + ": " + message, code);
    }
    sqlite3_extended_result_codes(db, 1);
    // Another process may be writing: wait for it rather than fail.
    sqlite3_busy_timeout(db, 5000);
}

Connection::~Connection()
{
    // `close_v2` defers the close while statements are still unfinalized, so statements may
    // outlive their connection.
    sqlite3_close_v2(db);
}

void Connection::exec(const char* sql)
{
    char* message = nullptr;
    const int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
    if (code != SQLITE_OK)
    {
        // The message comes from `sqlite3_exec`'s allocation and has to go back through
        // `sqlite3_free`.
        const std::string text = message != nullptr ? message : sqlite3_errstr(code);
        sqlite3_free(message);
        throw Error(text, sqlite3_extended_errcode(db));
    }
}

juce::int64 Connection::integer(const char* sql)
{
    auto statement = prepare(sql);
    return statement.step() ? statement.integer(0) : 0;
}

Statement Connection::prepare(const char* sql)
{
    return Statement(db, sql);
}

juce::int64 Connection::changes() const
{
    return sqlite3_changes(db);
}

Statement::Statement(sqlite3* connection, const char* sql)
    : db(connection)
{
    // A length of -1 reads the SQL up to its zero terminator.
    check(db, sqlite3_prepare_v2(db, sql, -1, &statement, nullptr), "prepare");
}

Statement::~Statement()
{
    sqlite3_finalize(statement);
}

Statement::Statement(Statement&& other) noexcept
    : db(other.db)
    , statement(other.statement)
{
    // Nulling the moved-from handle makes its destructor finalize nothing.
    other.statement = nullptr;
}

Statement& Statement::bind(int index, juce::int64 value)
{
    check(db, sqlite3_bind_int64(statement, index, value), "bind");
    return *this;
}

Statement& Statement::bind(int index, const juce::String& text)
{
    return bind(index, text.toStdString());
}

Statement& Statement::bind(int index, const std::string& text)
{
    // `SQLITE_TRANSIENT` makes SQLite copy the text, so the temporary string built by the
    // `juce::String` overload may end when the call returns.
    check(db,
          sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()),
                            SQLITE_TRANSIENT),
          "bind");
    return *this;
}

bool Statement::step()
{
    const int code = sqlite3_step(statement);
    if (code == SQLITE_ROW)
        return true;
    if (code == SQLITE_DONE)
        return false;
    // Resets before throwing so that the statement can be stepped again later.
    sqlite3_reset(statement);
    fail(db, sqlite3_extended_errcode(db), "step");
}

void Statement::run()
{
    while (step())
    {
    }
    reset();
}

void Statement::reset()
{
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
}

juce::int64 Statement::integer(int column) const
{
    return sqlite3_column_int64(statement, column);
}

std::string Statement::bytes(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // `sqlite3_column_text` is called before `sqlite3_column_bytes` so that the length matches the
    // returned text; a NULL column yields an empty string.
    return data != nullptr
               ? std::string(data,
                             static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

juce::String Statement::text(int column) const
{
    const auto raw = bytes(column);
    return juce::String::fromUTF8(raw.data(), static_cast<int>(raw.size()));
}

Transaction::Transaction(Connection& db)
    : connection(db)
{
    // `IMMEDIATE` takes the write lock at the start, so a busy wait happens here rather than in
    // the middle of the transaction.
    connection.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (open)
    {
        try
        {
            // Errors are swallowed because a destructor must not throw.
            connection.exec("ROLLBACK");
        }
        catch (const Error&)
        {
        }
    }
}

void Transaction::commit()
{
    connection.exec("COMMIT");
    // Cleared only after `COMMIT` succeeds; if it throws, the destructor still rolls back.
    open = false;
}
} // namespace Sqlite

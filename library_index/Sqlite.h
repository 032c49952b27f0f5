#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

/** A thin, owning layer over SQLite's C interface: a connection and its prepared statements,
    with errors turned into exceptions that carry SQLite's message and code. One object is
    used by one thread at a time. */
namespace Sqlite
{
struct Error : std::runtime_error
{
    Error(const std::string& what, int code);
    int code;
    /** True when the file is not a database or is damaged: it has to be rebuilt. */
    bool isDamage() const noexcept;
};

class Statement;

class Connection
{
public:
    /** Opens (creating when missing) a database file. Throws Error. */
    explicit Connection(const juce::File& file, bool readOnly = false);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /** Runs statements without results. Throws Error. */
    void exec(const char* sql);
    /** The first column of the first row of a query, as an integer (0 when no row). */
    juce::int64 integer(const char* sql);

    Statement prepare(const char* sql);
    juce::int64 changes() const;

    sqlite3* handle() const noexcept { return db; }

private:
    sqlite3* db = nullptr;
};

class Statement
{
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, juce::int64 value);
    Statement& bind(int index, const juce::String& text);
    Statement& bind(int index, const std::string& text);

    /** Steps once: true while a row is there. Throws Error. */
    bool step();
    /** Steps a statement without results to its end and resets it for the next use. */
    void run();
    void reset();

    juce::int64 integer(int column) const;
    juce::String text(int column) const;
    std::string bytes(int column) const;

private:
    sqlite3* db = nullptr;
    sqlite3_stmt* statement = nullptr;
};

/** A transaction that rolls back unless committed. */
class Transaction
{
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    void commit();

private:
    Connection& connection;
    bool open = true;
};
} // namespace Sqlite

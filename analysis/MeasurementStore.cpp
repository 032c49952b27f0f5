/*
 * Keeps each sample file's measurements, or why it could not be read, in one SQLite table keyed by
 * path, with the file's size and modification time stored beside them so find can reject rows for
 * files that changed. The constructor opens the database under the lock through
 * openOnDiskOrInMemory, which tries the file, moves a damaged one aside and retries, and otherwise
 * falls back to an in-memory database and records why. Every public call takes the same lock. A
 * damage code met by a query goes to handleFailure, which moves the file aside and reopens, so
 * later calls see an empty store. put writes rows with bound parameters; entryFrom reads them
 * back, turning NULL reals into their missing values and working out again types set by an older
 * model.
 */
#include "MeasurementStore.h"

#include "SoundTypeModel.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// The layout of the table; a database of another layout is dropped and built anew.
constexpr int schemaVersion = 1;

// Columns 0 to 17 in this order are what columns lists and what put binds as ?1 to ?18; entryFrom
// reads them by these positions, so all three must change together.
constexpr const char* createTable =
    "CREATE TABLE IF NOT EXISTS measurements ("
    " path TEXT PRIMARY KEY, size INTEGER NOT NULL, modified INTEGER NOT NULL,"
    " error TEXT, model INTEGER, type TEXT, length REAL, peak REAL, loudness REAL,"
    " centroid REAL, low REAL, mid REAL, high REAL, attack REAL, decay REAL, flatness REAL,"
    " pitch REAL, descriptors BLOB)";

constexpr const char* columns =
    "path, size, modified, error, model, type, length, peak, loudness, centroid, low, mid,"
    " high, attack, decay, flatness, pitch, descriptors";

// Extended result codes carry the primary code in their low byte, so masking with 0xff lets the
// extended corruption codes count as damage too.
bool isDamage(int code)
{
    const int primary = code & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

/** A prepared statement, finalised when it goes. */
class Statement
{
public:
    Statement(sqlite3* db, const char* sql)
    {
        // On failure result keeps the error code and statement may stay null; ok() checks both
        // before any use.
        result = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    }
    ~Statement() { sqlite3_finalize(statement); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    bool ok() const { return result == SQLITE_OK && statement != nullptr; }
    int code() const { return result; }
    sqlite3_stmt* get() const { return statement; }

    void bindText(int index, const juce::String& text)
    {
        // SQLITE_TRANSIENT makes SQLite copy the text at once, which matters because the UTF-8
        // buffer may belong to a temporary string that dies after this call.
        sqlite3_bind_text(statement, index, text.toRawUTF8(), -1, SQLITE_TRANSIENT);
    }
    /** Infinities and NaN are stored as NULL. */
    void bindReal(int index, double value)
    {
        // A silent file's peak of minus infinity, for example, is stored as NULL and read back as
        // minus infinity by realOr in entryFrom.
        if (std::isfinite(value))
            sqlite3_bind_double(statement, index, value);
        else
            sqlite3_bind_null(statement, index);
    }

private:
    sqlite3_stmt* statement = nullptr;
    int result = SQLITE_ERROR;
};

// Lets a NULL column stand for a value that was not stored as a number, with the caller choosing
// what it means.
double realOr(sqlite3_stmt* statement, int column, double missing)
{
    return sqlite3_column_type(statement, column) == SQLITE_NULL
               ? missing
               : sqlite3_column_double(statement, column);
}

// A NULL column gives an empty string rather than a null pointer.
juce::String textOf(sqlite3_stmt* statement, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr ? juce::String::fromUTF8(text) : juce::String();
}

juce::File cacheFolder()
{
    // Only an absolute XDG_CACHE_HOME is used; an empty or relative one falls back to .cache in
    // the home folder.
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CACHE_HOME", {});
    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache");
}
} // namespace

juce::File MeasurementStore::defaultFile()
{
    return cacheFolder().getChildFile("Pellinax").getChildFile("sample-measurements.sqlite");
}

MeasurementStore::MeasurementStore(const juce::File& databaseFile)
    : file(databaseFile)
{
    const juce::ScopedLock scope(lock);
    openOnDiskOrInMemory();
}

MeasurementStore::~MeasurementStore()
{
    const juce::ScopedLock scope(lock);
    close();
}

void MeasurementStore::close()
{
    // The _v2 close defers the release until open statements are finalised; db is cleared either
    // way so every other method sees the store as closed.
    if (db != nullptr)
        sqlite3_close_v2(db);
    db = nullptr;
}

// False both without a database and on any SQL error; the caller can still read the error through
// sqlite3_errcode.
bool MeasurementStore::exec(const char* sql)
{
    return db != nullptr && sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

MeasurementStore::Opened MeasurementStore::open(const juce::String& path)
{
    // An earlier handle is closed first, so retries and the in-memory fallback can reuse db.
    close();
    // FULLMUTEX opens the connection in serialised mode; CREATE makes a missing file an empty
    // database.
    const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX;
    if (sqlite3_open_v2(path.toRawUTF8(), &db, flags, nullptr) != SQLITE_OK)
        return isDamage(sqlite3_errcode(db)) ? Opened::damaged : Opened::unwritable;
    sqlite3_busy_timeout(db, 2000);
    // A file that opened only read-only counts as unwritable, not damaged, so it is left where it
    // is rather than moved aside.
    if (sqlite3_db_readonly(db, "main") == 1)
        return Opened::unwritable;

    // A file that is not a database, or one cut off, shows here at the latest.
    {
        Statement check(db, "PRAGMA quick_check");
        if (!check.ok())
            return isDamage(sqlite3_errcode(db)) ? Opened::damaged : Opened::unwritable;
        // A step failing with a corruption code means damage; any other failure, such as a lock
        // not released within the two-second busy timeout, counts as unwritable.
        const int step = sqlite3_step(check.get());
        if (step != SQLITE_ROW)
            return isDamage(step) || isDamage(sqlite3_errcode(db)) ? Opened::damaged
                                                                   : Opened::unwritable;
        // quick_check answers with a single row reading ok when it finds nothing wrong; any other
        // text describes problems.
        if (textOf(check.get(), 0) != "ok")
            return Opened::damaged;
    }

    // An in-memory database gets no write-ahead log, so only a file is switched; a file that
    // cannot switch is treated like any other failed open.
    if (path != ":memory:" && !exec("PRAGMA journal_mode=WAL"))
        return isDamage(sqlite3_errcode(db)) ? Opened::damaged : Opened::unwritable;
    // Its result is ignored: this setting affects durability, not whether the store works.
    exec("PRAGMA synchronous=NORMAL");

    int version = -1;
    {
        Statement query(db, "PRAGMA user_version");
        if (query.ok() && sqlite3_step(query.get()) == SQLITE_ROW)
            version = sqlite3_column_int(query.get(), 0);
    }
    // A new database reads user_version 0, so it also takes this branch: nothing is dropped and
    // schemaVersion is stamped before the table is made.
    if (version != schemaVersion)
    {
        exec("DROP TABLE IF EXISTS measurements");
        exec(("PRAGMA user_version=" + juce::String(schemaVersion)).toRawUTF8());
    }
    if (!exec(createTable))
        return isDamage(sqlite3_errcode(db)) ? Opened::damaged : Opened::unwritable;
    return Opened::ok;
}

void MeasurementStore::openOnDiskOrInMemory()
{
    inMemory = false;
    auto opened = Opened::unwritable;
    // If the folder cannot be made, opened stays unwritable and the store goes straight to memory.
    if (file.getParentDirectory().createDirectory().wasOk())
    {
        opened = open(file.getFullPathName());
        if (opened == Opened::damaged)
        {
            // The damaged file is moved aside (one old copy kept) and the store starts empty.
            close();
            const auto aside = file.getSiblingFile(file.getFileName() + ".damaged");
            aside.deleteFile();
            file.moveFileTo(aside);
            // The log and shared-memory files of the old database are removed so the new file
            // starts without them.
            file.getSiblingFile(file.getFileName() + "-wal").deleteFile();
            file.getSiblingFile(file.getFileName() + "-shm").deleteFile();
            opened = open(file.getFullPathName());
            // why is set only when the rebuild worked; if it failed, the in-memory message below
            // replaces it.
            if (opened == Opened::ok)
                why = "The store of sample measurements was damaged and has been built anew; "
                      "samples are measured again.";
        }
    }
    if (opened != Opened::ok)
    {
        // The store then lives in a fresh in-memory database whose contents go when the program
        // closes.
        open(":memory:");
        inMemory = true;
        why = "The sample measurements cannot be saved in " +
              file.getParentDirectory().getFullPathName() +
              " (it cannot be written): they are kept only until the program closes.";
    }
}

void MeasurementStore::handleFailure(int code)
{
    // Damage found while in use: start again with an empty store.
    if (isDamage(code) && !inMemory)
    {
        // The handle is closed before the files are touched. An in-memory store is never rebuilt,
        // since it has no file to move aside, and a code that is not damage leaves the store as it
        // is.
        close();
        file.getSiblingFile(file.getFileName() + "-wal").deleteFile();
        file.getSiblingFile(file.getFileName() + "-shm").deleteFile();
        const auto aside = file.getSiblingFile(file.getFileName() + ".damaged");
        aside.deleteFile();
        file.moveFileTo(aside);
        // Reopening may itself fall back to memory and resets inMemory and why; the call that met
        // the failure still reports it to its own caller.
        openOnDiskOrInMemory();
    }
}

bool MeasurementStore::isInMemory() const
{
    const juce::ScopedLock scope(lock);
    return inMemory;
}

juce::String MeasurementStore::message() const
{
    const juce::ScopedLock scope(lock);
    return why;
}

// The statement comes as void* so the header needs no SQLite types; it must be positioned on a row
// whose first 18 columns follow the order of columns.
MeasurementStore::Entry MeasurementStore::entryFrom(void* row) const
{
    auto* statement = static_cast<sqlite3_stmt*>(row);
    Entry entry;
    entry.file = juce::File(textOf(statement, 0));
    // Every row carries size and modified, so the stamp read back is marked valid and can be
    // compared with the caller's stamp in find.
    entry.stamp.valid = true;
    entry.stamp.size = static_cast<std::uintmax_t>(sqlite3_column_int64(statement, 1));
    entry.stamp.modified = sqlite3_column_int64(statement, 2);
    // A non-NULL error marks a file that could not be read; such an entry returns with no
    // analysis.
    if (sqlite3_column_type(statement, 3) != SQLITE_NULL)
    {
        entry.error = textOf(statement, 3);
        return entry;
    }
    const double minusInfinity = -std::numeric_limits<double>::infinity();
    FileAnalysis::Analysis analysis;
    auto& m = analysis.measurements;
    m.lengthSeconds = realOr(statement, 6, 0.0);
    m.peakDecibels = realOr(statement, 7, minusInfinity);
    m.loudnessLufs = realOr(statement, 8, minusInfinity);
    m.centroidHz = realOr(statement, 9, 0.0);
    m.lowShare = realOr(statement, 10, 0.0);
    m.midShare = realOr(statement, 11, 0.0);
    m.highShare = realOr(statement, 12, 0.0);
    m.attackSeconds = realOr(statement, 13, 0.0);
    m.decaySeconds = realOr(statement, 14, 0.0);
    m.flatness = realOr(statement, 15, 0.0);
    m.pitchHz = realOr(statement, 16, 0.0);
    // The blob is copied only when its length matches the current descriptor array; otherwise the
    // descriptors are left as constructed.
    const auto bytes = sqlite3_column_bytes(statement, 17);
    if (bytes == static_cast<int>(sizeof(analysis.descriptors)))
        std::memcpy(analysis.descriptors.data(), sqlite3_column_blob(statement, 17),
                    sizeof(analysis.descriptors));
    // An unknown type name falls back to other.
    const auto type = SoundTypes::fromName(textOf(statement, 5).toStdString());
    analysis.type = type.value_or(SoundType::other);
    // A row written under another model version gets its type worked out again from the stored
    // descriptors instead of the stored name.
    if (sqlite3_column_int(statement, 4) != SoundTypeModel::version())
        analysis.type = SoundTypeModel::classify(analysis.descriptors);
    entry.analysis = analysis;
    return entry;
}

std::optional<MeasurementStore::Entry> MeasurementStore::find(const juce::File& sample,
                                                              const FileStamp& stamp)
{
    const juce::ScopedLock scope(lock);
    if (!stamp.valid || db == nullptr)
        return std::nullopt;
    // length(descriptors) becomes column 18, after the 18 that entryFrom reads, so the blob's size
    // is checked without a second query.
    const auto sql = juce::String("SELECT ") + columns +
                     ", length(descriptors) FROM measurements WHERE path = ?1";
    Statement query(db, sql.toRawUTF8());
    if (!query.ok())
    {
        handleFailure(sqlite3_errcode(db));
        return std::nullopt;
    }
    query.bindText(1, sample.getFullPathName());
    const int step = sqlite3_step(query.get());
    // SQLITE_DONE means no row for this path, a plain miss; any other code may be damage and goes
    // to handleFailure.
    if (step != SQLITE_ROW)
    {
        if (step != SQLITE_DONE)
            handleFailure(step);
        return std::nullopt;
    }
    auto entry = entryFrom(query.get());
    // A row for a changed file is not deleted here; the next put for that path replaces it.
    if (entry.stamp != stamp)
        return std::nullopt;
    // Measurements taken before the descriptors changed are taken again.
    if (entry.analysis &&
        sqlite3_column_int(query.get(), 18) != static_cast<int>(sizeof(SoundDescriptorValues)))
        return std::nullopt;
    return entry;
}

bool MeasurementStore::put(const Entry& entry)
{
    const juce::ScopedLock scope(lock);
    if (db == nullptr)
        return false;
    // INSERT OR REPLACE with path as primary key makes a second put for the same path overwrite
    // the first.
    const auto sql = juce::String("INSERT OR REPLACE INTO measurements (") + columns +
                     ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14,"
                     " ?15, ?16, ?17, ?18)";
    Statement insert(db, sql.toRawUTF8());
    if (!insert.ok())
    {
        handleFailure(sqlite3_errcode(db));
        return false;
    }
    auto* s = insert.get();
    insert.bindText(1, entry.file.getFullPathName());
    sqlite3_bind_int64(s, 2, static_cast<sqlite3_int64>(entry.stamp.size));
    sqlite3_bind_int64(s, 3, entry.stamp.modified);
    // Parameters 5 to 18 stay unbound and so are stored as NULL. An empty error becomes unreadable
    // so column 3 is never NULL for such a row, which is how entryFrom tells it from a measured
    // one.
    if (!entry.analysis)
        insert.bindText(4, entry.error.isNotEmpty() ? entry.error : juce::String("unreadable"));
    else
    {
        const auto& a = *entry.analysis;
        const auto& m = a.measurements;
        // The model version is stored so entryFrom can tell when the type must be worked out
        // again.
        sqlite3_bind_int(s, 5, SoundTypeModel::version());
        insert.bindText(6, SoundTypes::name(a.type));
        // The order must match columns 6 to 16: bindReal(7 + i) puts values[0], the length, at
        // parameter 7, which is column 6.
        const double values[] = {m.lengthSeconds, m.peakDecibels, m.loudnessLufs, m.centroidHz,
                                 m.lowShare,      m.midShare,     m.highShare,    m.attackSeconds,
                                 m.decaySeconds,  m.flatness,     m.pitchHz};
        for (int i = 0; i < static_cast<int>(std::size(values)); ++i)
            insert.bindReal(7 + i, values[i]);
        sqlite3_bind_blob(s, 18, a.descriptors.data(), static_cast<int>(sizeof(a.descriptors)),
                          SQLITE_TRANSIENT);
    }
    const int step = sqlite3_step(s);
    if (step != SQLITE_DONE)
    {
        handleFailure(step);
        return false;
    }
    return true;
}

bool MeasurementStore::putAll(const std::vector<Entry>& entries)
{
    const juce::ScopedLock scope(lock);
    // If BEGIN fails each put commits on its own. juce::CriticalSection is re-entrant, so put can
    // take the lock again inside this one.
    const bool inTransaction = exec("BEGIN");
    bool stored = true;
    for (const auto& entry : entries)
        stored = put(entry) && stored;
    // db is null here only if a put closed the store and it could not be opened again.
    if (inTransaction && db != nullptr)
        stored = exec("COMMIT") && stored;
    return stored;
}

void MeasurementStore::remove(const juce::File& sample)
{
    const juce::ScopedLock scope(lock);
    if (db == nullptr)
        return;
    Statement erase(db, "DELETE FROM measurements WHERE path = ?1");
    if (!erase.ok())
        return;
    erase.bindText(1, sample.getFullPathName());
    const int step = sqlite3_step(erase.get());
    if (step != SQLITE_DONE)
        handleFailure(step);
}

void MeasurementStore::forEach(const std::function<void(const Entry&)>& visit)
{
    const juce::ScopedLock scope(lock);
    if (db == nullptr)
        return;
    const auto sql = juce::String("SELECT ") + columns + " FROM measurements";
    Statement query(db, sql.toRawUTF8());
    if (!query.ok())
    {
        handleFailure(sqlite3_errcode(db));
        return;
    }
    int step = SQLITE_ROW;
    // visit runs while the lock is held and the statement is open, so other threads wait until the
    // walk ends.
    while ((step = sqlite3_step(query.get())) == SQLITE_ROW)
        visit(entryFrom(query.get()));
    // A failure part way may rebuild the store after some entries were already visited.
    if (step != SQLITE_DONE)
        handleFailure(step);
}

int MeasurementStore::size()
{
    const juce::ScopedLock scope(lock);
    if (db == nullptr)
        return 0;
    Statement query(db, "SELECT count(*) FROM measurements");
    // Any failure reads as 0.
    return query.ok() && sqlite3_step(query.get()) == SQLITE_ROW
               ? sqlite3_column_int(query.get(), 0)
               : 0;
}

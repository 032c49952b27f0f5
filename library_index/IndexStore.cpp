/*
 * Keeps the sample index in an SQLite file through two connections: a writer, used only under
 * writeLock by the constructor and scan, and a reader, used under readLock by search, forEachFile
 * and countFiles. open makes or rebuilds the file and both connections. A read or write that meets
 * damage only sets the damaged flag, and the next scan moves the file aside and opens afresh. A
 * scan compares each library's walk with the stored size and modification time and writes only
 * what differs. Searches match folded words against each row's folded path below its library.
 */
#include "IndexStore.h"

#include "LibraryWalk.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace
{
// Writes are committed in batches: readers see a first index fill in, and another process
// waiting to write never waits long.
constexpr int writesPerTransaction = 4000;

// A relative or empty XDG_CACHE_HOME is ignored, so the index falls back to .cache in the home
// folder.
juce::File cacheFolder()
{
    const auto configured = juce::SystemStats::getEnvironmentVariable("XDG_CACHE_HOME", {});
    if (juce::File::isAbsolutePath(configured))
        return juce::File(configured);
    return juce::File::getSpecialLocation(juce::File::userHomeDirectory).getChildFile(".cache");
}

/** Lower case for searching, the same in every locale (the C library's towlower leaves
    letters beyond ASCII alone in the "C" locale, which plug-in hosts often run in): ASCII,
    Latin-1, Latin Extended-A, Greek and Cyrillic capitals. */
juce::juce_wchar foldCase(juce::juce_wchar c)
{
    // ASCII capitals move up by 32, so 'K' (75) becomes 'k' (107); anything else below U+00C0 is
    // returned unchanged.
    if (c >= 'A' && c <= 'Z')
        return c + 32;
    if (c < 0xc0)
        return c;
    // Latin-1, Greek and the main Cyrillic capitals sit 32 below their small letters, e.g. U+00C0
    // to U+00E0 and U+0391 to U+03B1; U+00D7 and U+03A2 are skipped inside those ranges.
    if ((c >= 0xc0 && c <= 0xde && c != 0xd7) || (c >= 0x391 && c <= 0x3ab && c != 0x3a2) ||
        (c >= 0x410 && c <= 0x42f))
        return c + 32;
    // The first sixteen Cyrillic capitals sit 80 below theirs, so U+0400 becomes U+0450.
    if (c >= 0x400 && c <= 0x40f)
        return c + 80;
    if (c >= 0x100 && c <= 0x17f && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
        c != 0x17f)
    {
        // Pairs of capital and small letter: even capitals up to U+0137 and from U+014A,
        // odd ones between (U+0139 to U+0148) and from U+0179.
        const bool oddCapitals = (c >= 0x139 && c <= 0x148) || c >= 0x179;
        // U+0178 is mapped on its own, to U+00FF in Latin-1, outside the pairing rule below.
        if (c == 0x178)
            return 0xff;
        // A capital is the letter whose parity matches oddCapitals. U+0100 is even and outside the
        // odd ranges, so it becomes U+0101. U+0139 is odd and inside them, so it becomes U+013A. A
        // small letter such as U+0101 stays as it is.
        return ((c % 2 == 1) == oddCapitals) ? c + 1 : c;
    }
    return c;
}

// Folds character by character into a zero-terminated UTF-32 buffer. Folding never changes the
// count of characters, so length + 1 covers the terminator.
juce::String foldedText(const juce::String& text)
{
    std::vector<juce::juce_wchar> characters;
    characters.reserve(static_cast<std::size_t>(text.length()) + 1);
    for (auto p = text.getCharPointer(); !p.isEmpty();)
        characters.push_back(foldCase(p.getAndAdvance()));
    characters.push_back(0);
    return juce::String(juce::CharPointer_UTF32(characters.data()));
}

// Takes the part below the library and its separator and folds it: library /s and path
// /s/Drums/Kick.wav give drums/kick.wav. The slashes stay, so a search word can span folder names.
juce::String wordsOf(const juce::String& path, const juce::String& library)
{
    return foldedText(path.substring(library.length() + 1));
}

} // namespace

juce::String IndexStore::fold(const juce::String& text)
{
    return foldedText(text);
}

juce::StringArray IndexStore::searchWords(const juce::String& text)
{
    juce::StringArray words;
    // Splits at spaces and tabs only. A case-sensitive duplicate check is enough once the text is
    // folded.
    words.addTokens(foldedText(text), " \t", "");
    words.removeEmptyStrings();
    words.removeDuplicates(false);
    return words;
}

void IndexStore::sortByName(std::vector<IndexedFile>& files)
{
    std::sort(files.begin(), files.end(),
              [](const IndexedFile& a, const IndexedFile& b)
              {
                  // A tie on name falls to the full path, so equal names in different folders keep
                  // a fixed order.
                  const int byName = a.file.getFileName().compareNatural(b.file.getFileName());
                  return byName != 0 ? byName < 0
                                     : a.file.getFullPathName() < b.file.getFullPathName();
              });
}

juce::File IndexStore::defaultFile()
{
    return cacheFolder().getChildFile("Pellinax").getChildFile("library-index.sqlite");
}

IndexStore::IndexStore(const juce::File& databaseFile, std::function<bool(const char*)> accepts)
    : file(databaseFile)
    , isSample(std::move(accepts))
{
    // open replaces the writer, which every other caller touches only under writeLock.
    const std::lock_guard<std::mutex> lock(writeLock);
    open();
}

IndexStore::~IndexStore() = default;

void IndexStore::setProblem(const juce::String& why)
{
    const std::lock_guard<std::mutex> lock(problemLock);
    problem = why;
}

juce::String IndexStore::getProblem() const
{
    const std::lock_guard<std::mutex> lock(problemLock);
    return problem;
}

void IndexStore::open()
{
    // Two tries: the second after a damaged or foreign file was moved aside.
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        try
        {
            {
                const std::lock_guard<std::mutex> lock(readLock);
                // The reader is dropped under readLock, so no search is using it while the file
                // may be moved aside.
                reader.reset();
            }
            writer.reset();
            if (const auto made = file.getParentDirectory().createDirectory(); made.failed())
            {
                setProblem("The library index cannot be kept in " +
                           file.getParentDirectory().getFullPathName() + ": " +
                           made.getErrorMessage());
                return;
            }

            writer = std::make_unique<Sqlite::Connection>(file);
            writer->exec("PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;");
            const auto version = writer->integer("PRAGMA user_version");
            // A fresh file reads user_version 0, so it also takes this branch and gets the table.
            if (version != schemaVersion)
            {
                // Another layout (or a fresh file): the index is a cache, made again.
                writer->exec("DROP TABLE IF EXISTS files;"
                             "CREATE TABLE files(path TEXT PRIMARY KEY NOT NULL,"
                             " library TEXT NOT NULL, size INTEGER NOT NULL,"
                             " modified INTEGER NOT NULL, words TEXT NOT NULL) WITHOUT ROWID;"
                             "CREATE INDEX files_by_library ON files(library);");
                writer->exec(("PRAGMA user_version=" + juce::String(schemaVersion)).toRawUTF8());
            }
            // A light check that the pages can be read at all.
            writer->integer("SELECT count(*) FROM (SELECT 1 FROM files LIMIT 1)");

            const std::lock_guard<std::mutex> lock(readLock);
            reader = std::make_unique<Sqlite::Connection>(file);
            // The file opened and could be read, so any earlier damage flag is cleared.
            damaged = false;
            setProblem({});
            return;
        }
        catch (const Sqlite::Error& error)
        {
            writer.reset();
            {
                const std::lock_guard<std::mutex> lock(readLock);
                reader.reset();
            }
            // Only damage on the first try moves the file aside and tries again. Any other error,
            // or damage a second time, leaves both connections null and the reason in the problem.
            if (attempt == 0 && error.isDamage())
            {
                rebuild(error.what());
                continue;
            }
            setProblem("The library index could not be opened: " + juce::String(error.what()));
            return;
        }
    }
}

void IndexStore::rebuild(const juce::String&)
{
    // The damaged file is moved aside (one old copy kept), with its journal files.
    const auto aside = file.getSiblingFile(file.getFileName() + ".damaged");
    // Any older .damaged copy is deleted first, so the move has a free name.
    aside.deleteFile();
    file.moveFileTo(aside);
    file.getSiblingFile(file.getFileName() + "-wal").deleteFile();
    file.getSiblingFile(file.getFileName() + "-shm").deleteFile();
}

IndexStore::Changes IndexStore::scan(const juce::Array<juce::File>& libraries,
                                     const std::atomic<bool>& stop)
{
    Changes changes;
    const std::lock_guard<std::mutex> lock(writeLock);
    // This clears a damage flag left by a read or a failed write. The writer is dropped before
    // rebuild so the file can be moved.
    if (damaged.exchange(false) || writer == nullptr)
    {
        if (writer != nullptr)
        {
            writer.reset();
            rebuild("damaged");
        }
        open();
    }
    // open failed, so nothing is scanned and the reason goes into the changes.
    if (writer == nullptr)
    {
        changes.problem = getProblem();
        return changes;
    }

    try
    {
        // Libraries taken off the list lose their entries.
        {
            juce::StringArray listed;
            for (const auto& library : libraries)
                listed.add(library.getFullPathName());
            juce::StringArray gone;
            auto known = writer->prepare("SELECT DISTINCT library FROM files");
            while (known.step())
                if (!listed.contains(known.text(0)))
                    gone.add(known.text(0));

            Sqlite::Transaction transaction(*writer);
            auto listGone = writer->prepare("SELECT path FROM files WHERE library = ?1");
            auto dropGone = writer->prepare("DELETE FROM files WHERE library = ?1");
            for (const auto& library : gone)
            {
                listGone.bind(1, library);
                while (listGone.step())
                    changes.removed.add(listGone.text(0));
                // The statement is reset so it can be bound again for the next library.
                listGone.reset();
                dropGone.bind(1, library).run();
            }
            transaction.commit();
        }

        // A library missing now is only reported; its entries stay.
        for (const auto& library : libraries)
        {
            if (stop.load())
            {
                changes.cancelled = true;
                break;
            }
            if (!library.isDirectory())
            {
                changes.missingLibraries.add(library.getFullPathName());
                continue;
            }
            scanLibrary(library, stop, changes);
        }
    }
    catch (const Sqlite::Error& error)
    {
        changes.problem = "The library index could not be written: " + juce::String(error.what());
        // The flag makes the next scan move the file aside and build it again.
        if (error.isDamage())
            damaged = true; // rebuilt at the next scan
    }
    return changes;
}

void IndexStore::scanLibrary(const juce::File& library, const std::atomic<bool>& stop,
                             Changes& changes)
{
    const auto libraryPath = library.getFullPathName();

    // What the index holds for this library: path -> (size, modified).
    std::unordered_map<std::string, std::pair<juce::int64, juce::int64>> known;
    {
        // Keys are the path's raw UTF-8 bytes, the form the walk reports, so lookups need no
        // conversion.
        auto query = writer->prepare("SELECT path, size, modified FROM files WHERE library = ?1");
        query.bind(1, libraryPath);
        while (query.step())
            known.emplace(query.bytes(0), std::make_pair(query.integer(1), query.integer(2)));
    }

    auto upsert = writer->prepare(
        "INSERT INTO files(path, library, size, modified, words) VALUES(?1, ?2, ?3, ?4, ?5)"
        " ON CONFLICT(path) DO UPDATE SET library = excluded.library, size = excluded.size,"
        " modified = excluded.modified, words = excluded.words");
    auto erase = writer->prepare("DELETE FROM files WHERE path = ?1");

    // The transaction is held through a pointer so that wrote() can commit it and start a new one
    // partway through the walk.
    auto transaction = std::make_unique<Sqlite::Transaction>(*writer);
    int writes = 0;
    const auto wrote = [&]
    {
        // Every 4000th write commits. With 10000 writes, commits come at 4000 and 8000, and the
        // last 2000 are committed at the end.
        if (++writes % writesPerTransaction == 0)
        {
            transaction->commit();
            transaction = std::make_unique<Sqlite::Transaction>(*writer);
        }
    };

    const auto outcome = LibraryWalk::walk(
        library, isSample,
        [&](const LibraryWalk::Found& found)
        {
            ++changes.filesSeen;
            const auto it = known.find(found.path);
            const bool isNew = it == known.end();
            // A file the walk meets is taken out of known whether or not it changed, so what is
            // left afterwards is what the walk missed. An unchanged file writes nothing.
            if (!isNew)
            {
                const bool same =
                    it->second.first == found.size && it->second.second == found.modified;
                known.erase(it);
                if (same)
                    return;
            }
            const auto path =
                juce::String::fromUTF8(found.path.data(), static_cast<int>(found.path.size()));
            // On a path already stored, the upsert also moves it to this library if another
            // library held it.
            upsert.bind(1, found.path)
                .bind(2, libraryPath)
                .bind(3, found.size)
                .bind(4, found.modified)
                .bind(5, wordsOf(path, libraryPath))
                .run();
            (isNew ? changes.added : changes.changed).add(path);
            wrote();
        },
        stop);
    changes.unreadableFolders += outcome.unreadableFolders;

    // What the walk did not meet is gone, unless the walk was cut short or the whole library
    // went away meanwhile (a drive unplugged during the scan keeps its entries).
    if (outcome.cancelled)
        changes.cancelled = true;
    else if (library.isDirectory())
        for (const auto& [path, stamp] : known)
        {
            // Each leftover path counts as a write toward the batch commits.
            erase.bind(1, path).run();
            changes.removed.add(juce::String::fromUTF8(path.data(), static_cast<int>(path.size())));
            wrote();
        }
    // Commits the rest of the current batch, also after a cancelled walk.
    transaction->commit();
}

std::vector<IndexStore::IndexedFile>
IndexStore::search(const juce::String& text, int limit,
                   const juce::Array<juce::File>& libraries) const
{
    std::vector<IndexedFile> found;
    const auto words = searchWords(text);
    // No words, no libraries or no room gives an empty result without touching the database.
    if (words.isEmpty() || libraries.isEmpty() || limit <= 0)
        return found;

    // Parameters are numbered libraries first, then words. Two libraries and the words kick and
    // 909 give library IN (?1, ?2) AND instr(words, ?3) > 0 AND instr(words, ?4) > 0, then the
    // limit.
    juce::String sql = "SELECT path, library, size, modified FROM files WHERE library IN (";
    for (int i = 0; i < libraries.size(); ++i)
        sql << (i > 0 ? ", ?" : "?") << (i + 1);
    sql << ")";
    const int firstWord = libraries.size() + 1;
    for (int i = 0; i < words.size(); ++i)
        sql << " AND instr(words, ?" << (firstWord + i) << ") > 0";
    sql << " LIMIT " << limit;

    // The SQL is built before this point, so readLock is held only for the query itself.
    const std::lock_guard<std::mutex> lock(readLock);
    if (reader == nullptr)
        return found;
    try
    {
        auto query = reader->prepare(sql.toRawUTF8());
        for (int i = 0; i < libraries.size(); ++i)
            query.bind(i + 1, libraries[i].getFullPathName());
        for (int i = 0; i < words.size(); ++i)
            query.bind(firstWord + i, words[i]);
        while (query.step())
            found.push_back({juce::File(query.text(0)), juce::File(query.text(1)), query.integer(2),
                             query.integer(3)});
    }
    catch (const Sqlite::Error& error)
    {
        if (error.isDamage())
            damaged = true;
        // A failed query returns nothing rather than a partial list.
        found.clear();
    }

    // The limit keeps whichever rows the query yields first; only those rows are then put in name
    // order.
    sortByName(found);
    return found;
}

void IndexStore::forEachFile(const std::function<void(const IndexedFile&)>& visit,
                             const juce::File& library) const
{
    const std::lock_guard<std::mutex> lock(readLock);
    if (reader == nullptr)
        return;
    try
    {
        // A default File means every library; any other File restricts the query to that library's
        // rows, bound as ?1.
        auto query = reader->prepare(
            library == juce::File()
                ? "SELECT path, library, size, modified FROM files ORDER BY path"
                : "SELECT path, library, size, modified FROM files WHERE library = ?1"
                  " ORDER BY path");
        if (library != juce::File())
            query.bind(1, library.getFullPathName());
        while (query.step())
            visit({juce::File(query.text(0)), juce::File(query.text(1)), query.integer(2),
                   query.integer(3)});
    }
    catch (const Sqlite::Error& error)
    {
        if (error.isDamage())
            damaged = true;
    }
}

juce::int64 IndexStore::countFiles() const
{
    const std::lock_guard<std::mutex> lock(readLock);
    if (reader == nullptr)
        return 0;
    try
    {
        // A zero also stands for no reader or a failed count.
        return reader->integer("SELECT count(*) FROM files");
    }
    catch (const Sqlite::Error& error)
    {
        if (error.isDamage())
            damaged = true;
        return 0;
    }
}

// Database's compaction and repair: a catalogue rewritten into a fresh copy that takes its place,
// and the tables a damaged one still yields salvaged into a new one.
#include "platform/db/Database.h"

#include "platform/db/Conn.h"
#include "platform/db/DatabaseFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>
#include <cstring>
#include <functional>

namespace platform::db {

using namespace detail;

namespace {

// Makes, in one transaction, each index that `schemaSql` creates and the database lacks.
void createMissingIndexes(sqlite3 *db, const QString &schemaSql) {
    static const QRegularExpression comment(QStringLiteral("--[^\n]*"));
    static const QRegularExpression createIndex(
        QStringLiteral("\\bCREATE\\s+(UNIQUE\\s+)?INDEX\\s+(\\w+)\\s+ON\\b[^;]*"),
        QRegularExpression::CaseInsensitiveOption);
    const QString script = QString(schemaSql).remove(comment);
    Stmt known =
        prepare(db, QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?1 COLLATE NOCASE"));
    exec(db, QStringLiteral("BEGIN IMMEDIATE"));
    try {
        for (auto it = createIndex.globalMatch(script); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            sqlite3_reset(known.get());
            bindValue(known.get(), 1, m.captured(2));
            if (step(db, known.get()))
                continue;
            sqlite3_reset(known.get());
            try {
                exec(db, m.captured(0));
            } catch (const DbError &e) {
                if (m.captured(1).isEmpty() || e.number() != err::DuplicateKey)
                    throw;
            }
        }
        sqlite3_reset(known.get());
        exec(db, QStringLiteral("COMMIT"));
    } catch (...) {
        sqlite3_reset(known.get());
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// How long taking the catalogue alone waits for a connection that has it open to close: enough
// for a program that only looks in for a moment, short enough that a refusal comes at once.
constexpr int kAloneWaitMs = 300;

[[noreturn]] void openElsewhere(const QString &path) {
    throw DbError(errn::Locked, QStringLiteral("Another program has the catalogue open: %1.").arg(path));
}

// Writes the compacted copy of the database open as `db` into `copy` (empty or missing) and, with
// `schemaSql`, builds the schema's missing indexes in the copy, so that the source is untouched.
// A failure removes the copy.
void writeCompactedCopy(sqlite3 *db, const QString &copy, const QString &schemaSql) {
    try {
        {
            Stmt s = prepare(db, QStringLiteral("VACUUM INTO ?1"));
            bindValue(s.get(), 1, copy);
            step(db, s.get());
        }
        if (!schemaSql.isEmpty()) {
            RawDb built;
            built.db = openRaw(copy, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
            exec(built.db, QStringLiteral("PRAGMA threads = 4"));
            createMissingIndexes(built.db, schemaSql);
        }
    } catch (...) {
        QFile::remove(copy);
        removeSidecars(copy);
        throw;
    }
}

// Makes the connection `db`, just opened on `path` and not yet read, the only one on the file
// until it closes; throws 3218 when another connection, of this process or another, has read or
// written the file and is still open. Such a connection would go on with the file it has open:
// what it commits after the file is replaced would be lost.
//
// In write-ahead-log mode every connection keeps a shared lock on the file from its first read
// until it closes, and leaving that mode needs the exclusive lock, which no other connection may
// hold alongside a shared one. With the exclusive locking mode, the lock that leaving the mode
// takes is kept until this connection closes, so nothing may slip in after the proof. The file is
// left in rollback-journal mode, which every opening by the program sets back: a connection that
// opened it before the replacement and reads only afterwards is then refused any write to it,
// rather than writing to a file that has no name any more.
//
// While the lock is held, this process must not open and close the file by any other road: the
// system's locks belong to the process, and closing any descriptor of the file drops them all.
// `leftLog` is set once the file has left write-ahead-log mode.
void takeAlone(sqlite3 *db, const QString &path, const QString &shownPath, bool &leftLog) {
    exec(db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    sqlite3_busy_timeout(db, kAloneWaitMs);
    const auto run = [&](const char *sql) {
        const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
        if ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED)
            openElsewhere(shownPath);
        if (rc != SQLITE_OK)
            throwSqlite(db, sqlite3_extended_errcode(db), QString::fromLatin1(sql));
    };
    run("PRAGMA journal_mode = DELETE");
    leftLog = true;
    Stmt mode = prepare(db, QStringLiteral("PRAGMA journal_mode"));
    const bool left = step(db, mode.get()) &&
                      qstrcmp(reinterpret_cast<const char *>(sqlite3_column_text(mode.get(), 0)), "delete") == 0;
    mode.reset(nullptr);
    if (!left)
        openElsewhere(shownPath); // the mode stayed: the lock was not to be had
    // A file already out of that mode (left so by a compaction that was stopped) is locked here.
    run("BEGIN EXCLUSIVE");
    run("COMMIT");
    // The mode change wrote through a rollback journal, which the exclusive mode keeps open and
    // would delete by its name on closing, after the rename, when the name may be another file's.
    // No journal from here on: this connection writes nothing more to the catalogue.
    run("PRAGMA journal_mode = OFF");
    QFile::remove(path + QStringLiteral("-journal"));
}

// A program that opened the catalogue only to read it, while the file could not be written,
// leaves its log and the log's index beside it with the file's modes of that moment: read-only,
// so that no writer can use them afterwards. An empty log holds nothing; both go, so that
// taking the catalogue alone can write them anew. A reader still open keeps its lock on the
// catalogue itself and is found all the same.
void dropUnwritableEmptyLog(const QString &path) {
    const QFileInfo wal(path + QStringLiteral("-wal"));
    const QFileInfo shm(path + QStringLiteral("-shm"));
    const bool unwritable = (wal.exists() && !wal.isWritable()) || (shm.exists() && !shm.isWritable());
    if (!unwritable || (wal.exists() && wal.size() > 0))
        return;
    QFile::remove(wal.filePath());
    QFile::remove(shm.filePath());
}

// Gives back the write-ahead-log mode to a catalogue that stays where it is.
void backToLog(sqlite3 *db) {
    sqlite3_exec(db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
}

} // namespace

void Database::compactDatabase(const QString &sourceOrLink, const QString &destination, const QString &schemaSql) {
    if (!QFileInfo(sourceOrLink).isFile())
        notFound(sourceOrLink);
    // Compacted in place, a catalogue reached through a link is replaced where it lies.
    const QString source = realPath(sourceOrLink);
    if (destination.isEmpty() || sameFile(source, destination) || sameFile(sourceOrLink, destination)) {
        const QString copy = source + QStringLiteral(".compacting");
        QFile::remove(copy); // the layer's own name: one left by a stopped compaction is stale
        compactInPlace(sourceOrLink, copy, schemaSql);
        return;
    }
    if (QFileInfo::exists(destination))
        throw DbError(errn::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(destination));
    const QString tmp = destination + QStringLiteral(".compacting");
    QFile::remove(tmp);
    createEmptyLike(source, tmp);
    try {
        RawDb raw;
        raw.db = openRaw(source, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
        checkCatalogue(raw.db, source);
        writeCompactedCopy(raw.db, tmp, schemaSql);
    } catch (...) {
        QFile::remove(tmp);
        throw;
    }
    if (!renameOver(tmp, destination)) {
        QFile::remove(tmp);
        throw DbError(errn::DiskError, QStringLiteral("Could not write '%1'.").arg(destination));
    }
}

void Database::compactInPlace(const QString &catalogueOrLink, const QString &copy, const QString &schemaSql,
                              const std::function<void()> &beforeRename) {
    if (!QFileInfo(catalogueOrLink).isFile())
        notFound(catalogueOrLink);
    const QString catalogue = realPath(catalogueOrLink);
    if (QFileInfo::exists(copy) || QFileInfo(copy).isSymLink())
        throw DbError(errn::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(copy));
    // Read before the lock is taken (see takeAlone).
    if (!hasDatabaseHeader(catalogue))
        foreignFile(catalogue);
    dropUnwritableEmptyLog(catalogue);
    RawDb raw;
    raw.db = openRaw(catalogue, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    bool leftLog = false;
    bool copyMade = false;
    try {
        takeAlone(raw.db, catalogue, catalogueOrLink, leftLog);
        checkCatalogueTables(raw.db, catalogue);
        createEmptyLike(catalogue, copy);
        copyMade = true;
        writeCompactedCopy(raw.db, copy, schemaSql);
        if (beforeRename)
            beforeRename();
        takeAccessOf(catalogue, copy);
        // A log or index left beside the copy would be taken for the copy's own.
        removeSidecars(catalogue);
        if (!renameOver(copy, catalogue))
            throw DbError(errn::DiskError, QStringLiteral("Could not rename '%1' to '%2': %3.")
                                               .arg(copy, catalogue, QString::fromLocal8Bit(std::strerror(errno))));
    } catch (...) {
        if (copyMade) {
            QFile::remove(copy);
            removeSidecars(copy);
        }
        if (leftLog)
            backToLog(raw.db);
        throw;
    }
    // Closing gives up the lock, now on the replaced file; connections opened from here on open the copy.
}

namespace {

// Copies the readable rows of one table, stepping over damaged parts of it.
long salvageTable(sqlite3 *src, sqlite3 *dst, const QString &table) {
    QStringList names;
    {
        Stmt s = tryPrepare(src, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quoteName(table)));
        if (!s)
            return 0;
        for (int i = 0; i < sqlite3_column_count(s.get()); ++i)
            names << quoteName(QString::fromUtf8(sqlite3_column_name(s.get(), i)));
    }
    QStringList marks;
    for (int i = 0; i <= names.size(); ++i)
        marks << QStringLiteral("?%1").arg(i + 1);
    Stmt ins =
        prepare(dst, QStringLiteral("INSERT OR IGNORE INTO %1 (rowid, %2) VALUES (%3)")
                         .arg(quoteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    Stmt rd = tryPrepare(src, QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ?1 ORDER BY rowid")
                                  .arg(names.join(QStringLiteral(", ")), quoteName(table)));
    if (!rd)
        return 0;
    long copied = 0;
    qint64 after = std::numeric_limits<qint64>::min();
    qint64 skip = 1;
    int failures = 0;
    while (failures < 64) {
        sqlite3_reset(rd.get());
        sqlite3_bind_int64(rd.get(), 1, after);
        int rc;
        while ((rc = sqlite3_step(rd.get())) == SQLITE_ROW) {
            const qint64 id = sqlite3_column_int64(rd.get(), 0);
            sqlite3_reset(ins.get());
            for (int i = 0; i <= names.size(); ++i)
                sqlite3_bind_value(ins.get(), i + 1, sqlite3_column_value(rd.get(), i));
            if (sqlite3_step(ins.get()) == SQLITE_DONE)
                ++copied;
            after = id;
            skip = 1;
        }
        if (rc == SQLITE_DONE)
            break;
        // A damaged page: go on after it, taking larger steps while the damage continues.
        ++failures;
        if (after == std::numeric_limits<qint64>::min())
            after = 0;
        if (after > std::numeric_limits<qint64>::max() - skip)
            break;
        after += skip;
        if (skip <= std::numeric_limits<qint64>::max() / 4)
            skip *= 4; // past that the next step ends the table
    }
    sqlite3_reset(rd.get());
    return copied;
}

// One entry of a catalogue's schema: a table, an index, a trigger or a view.
struct SchemaEntry {
    QString type, name, table, sql;
};

// The counters of AUTOINCREMENT tables, by table name.
using Sequences = std::vector<std::pair<QString, qint64>>;

// The schema of the file open as `db`; refuses a file that cannot be read as a database, or one
// that is no catalogue.
std::vector<SchemaEntry> readSchema(sqlite3 *db) {
    std::vector<SchemaEntry> schema;
    // Nothing readable (not a database, damaged header): fail and leave the file as it is.
    try {
        Stmt s = prepare(db, QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        while (step(db, s.get())) {
            SchemaEntry e;
            for (int i = 0; i < 4; ++i) {
                const auto *t = reinterpret_cast<const char *>(sqlite3_column_text(s.get(), i));
                const QString v = t ? QString::fromUtf8(t) : QString();
                (i == 0 ? e.type : i == 1 ? e.name : i == 2 ? e.table : e.sql) = v;
            }
            schema.push_back(e);
        }
    } catch (const DbError &) {
        notCatalogue();
    }
    bool catalogue = false;
    for (const auto &e : schema)
        catalogue = catalogue || (e.type == QLatin1String("table") && e.name == QLatin1String("orv_queries"));
    if (!catalogue)
        notCatalogue();
    return schema;
}

// Whether SQLite's own check finds the file whole.
bool foundWhole(sqlite3 *db) {
    Stmt s = tryPrepare(db, QStringLiteral("PRAGMA integrity_check(1)"));
    return s && sqlite3_step(s.get()) == SQLITE_ROW &&
           QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))) == QLatin1String("ok");
}

Sequences readSequences(sqlite3 *db) {
    Sequences sequences;
    if (Stmt s = tryPrepare(db, QStringLiteral("SELECT name, seq FROM sqlite_sequence"))) {
        while (sqlite3_step(s.get()) == SQLITE_ROW)
            sequences.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))),
                                   sqlite3_column_int64(s.get(), 1));
    }
    return sequences;
}

// Counters go on after the highest key ever given, as before the damage.
void restoreCounters(sqlite3 *dst, const std::vector<SchemaEntry> &schema, const Sequences &sequences) {
    for (const auto &e : schema) {
        if (e.type != QLatin1String("table") || !e.sql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
            continue;
        qint64 seq = 0;
        for (const auto &[n, v] : sequences)
            if (n == e.name)
                seq = v;
        // sqlite_sequence has no key, so the row the salvaged inserts made must go: SQLite
        // reads the first row of a table's name and would never see a second one.
        Stmt drop = prepare(dst, QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?1"));
        bindValue(drop.get(), 1, e.name);
        step(dst, drop.get());
        Stmt s = prepare(dst, QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES "
                                             "(?1, max(?2, coalesce((SELECT max(rowid) FROM %1), 0)))")
                                  .arg(quoteName(e.name)));
        bindValue(s.get(), 1, e.name);
        bindValue(s.get(), 2, seq);
        step(dst, s.get());
    }
}

// Writes into `tmp` a new database of the schema with the rows of every table `src` still
// yields, in one transaction; a failure removes it.
void writeSalvagedCopy(sqlite3 *src, const QString &tmp, const std::vector<SchemaEntry> &schema,
                       const Sequences &sequences) {
    QFile::remove(tmp);
    removeSidecars(tmp);
    try {
        RawDb dst;
        dst.db = openRaw(tmp, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        exec(dst.db, QStringLiteral("BEGIN"));
        for (const auto &e : schema)
            if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_")) && !e.sql.isEmpty())
                exec(dst.db, e.sql);
        for (const auto &e : schema)
            if (e.type == QLatin1String("table") && !e.name.startsWith(QLatin1String("sqlite_")))
                salvageTable(src, dst.db, e.name);
        for (const auto &e : schema) {
            if (e.type == QLatin1String("table") || e.sql.isEmpty())
                continue;
            try {
                exec(dst.db, e.sql);
            } catch (const DbError &) {
                // A unique index that the salvaged rows break is left out rather than losing rows.
            }
        }
        restoreCounters(dst.db, schema, sequences);
        exec(dst.db, QStringLiteral("COMMIT"));
        exec(dst.db, QStringLiteral("PRAGMA journal_mode = WAL"));
    } catch (...) {
        QFile::remove(tmp);
        removeSidecars(tmp);
        throw;
    }
}

// Puts the rebuilt `tmp` in the damaged file's place. Every damaged original is kept, with its
// log: an earlier repair's is never replaced.
void replaceDamaged(const QString &path, const QString &tmp) {
    QString damaged = path + QStringLiteral(".damaged");
    for (int n = 2; QFileInfo::exists(damaged) || QFileInfo(damaged).isSymLink(); ++n)
        damaged = path + QStringLiteral(".damaged-%1").arg(n);
    removeSidecars(damaged);
    if (!renameOver(path, damaged)) {
        QFile::remove(tmp);
        throw DbError(errn::DiskError, QStringLiteral("Could not rename '%1'.").arg(path));
    }
    // The damaged file's log belongs to it, never to the rebuilt file.
    for (const char *suffix : {"-wal", "-shm"}) {
        const QString side = path + QLatin1String(suffix);
        if (QFileInfo::exists(side) && !renameOver(side, damaged + QLatin1String(suffix)))
            QFile::remove(side);
    }
    if (!renameOver(tmp, path)) {
        renameOver(damaged, path);
        throw DbError(errn::DiskError, QStringLiteral("Could not write '%1'.").arg(path));
    }
}

} // namespace

void Database::repairDatabase(const QString &linkOrPath) {
    if (!QFileInfo(linkOrPath).isFile())
        notFound(linkOrPath);
    // A catalogue reached through a link is repaired where it lies; the link stays a link.
    const QString path = realPath(linkOrPath);
    // The closing below keeps the log and index this opening makes; a file refused here, or
    // found whole, is left without them. Declared first, so that the connection closes before.
    SideFilesMadeHere sideFiles(path);
    RawDb src;
    src.db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX);
    // Closing must not copy the log into the damaged file: both are kept as they are, side by side.
    sqlite3_db_config(src.db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    const std::vector<SchemaEntry> schema = readSchema(src.db);
    if (foundWhole(src.db))
        return; // nothing to repair
    const QString tmp = path + QStringLiteral(".repairing");
    writeSalvagedCopy(src.db, tmp, schema, readSequences(src.db));
    src.close();
    takeAccessOf(path, tmp);
    replaceDamaged(path, tmp);
}

} // namespace platform::db

#pragma once
// The catalogue file itself, beside the connection: opening it raw, telling a catalogue from
// another file, and the renames, access bits and side files that its compaction and repair
// handle.
#include "platform/db/DbInternal.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

struct sqlite3;

namespace platform::db::detail {

// The path as the file system names it.
QByteArray nativePath(const QString &path);

// A connection of SQLite's own on the file, without the layer's functions and settings.
sqlite3 *openRaw(const QString &path, int flags);

// Guards a raw connection of compact and repair.
struct RawDb {
    sqlite3 *db = nullptr;
    ~RawDb() { close(); }
    void close() {
        if (db)
            sqlite3_close_v2(db);
        db = nullptr;
    }
};

// The errors of a file that is missing (3024), damaged or not a catalogue (3049), or holds
// nothing of a catalogue (3343).
[[noreturn]] void notFound(const QString &path);
[[noreturn]] void notCatalogue();
[[noreturn]] void foreignFile(const QString &path);

// Whether the file starts as every SQLite database does (an empty file does not).
bool hasDatabaseHeader(const QString &path);

// Reads the schema and the layer's tables of an open file that has a database header. A database
// without any of the catalogue's tables gives 3343; a damaged schema or a catalogue missing some
// of its tables gives 3049, which a repair may mend.
void checkCatalogueTables(sqlite3 *db, const QString &path);

// The same, first telling a file that is not a database at all (3343).
void checkCatalogue(sqlite3 *db, const QString &path);

// Whether the two paths name one file (as written, links not followed).
bool sameFile(const QString &a, const QString &b);

// The file a path leads to, links followed; the path itself when it leads nowhere.
QString realPath(const QString &path);

// Renames `from` to `to`, replacing it; false when the file system refuses.
bool renameOver(const QString &from, const QString &to);

// Gives `file` the permission bits of `original` and, where the user may set it, its group: a
// rebuilt catalogue put in the place of a private one stays private.
void takeAccessOf(const QString &original, const QString &file);

// Creates the empty file a copy of `original` is written into, already with the original's
// access, so that the copy is never readable by others while it is written. The database
// writes a copy into an existing file only when it is empty.
void createEmptyLike(const QString &original, const QString &file);

// Removes the write-ahead log, its index and the rollback journal beside the file.
void removeSidecars(const QString &path);

// Removes, when it goes, the side files (the write-ahead log and its index) that a connection
// made beside a catalogue and did not remove itself. Side files that were there before are the
// catalogue's own (another program's live log), and a log that was written into meanwhile
// belongs to a program that opened the file since; its index is then left with it.
class SideFilesMadeHere {
public:
    explicit SideFilesMadeHere(const QString &path)
        : wal_(path + QStringLiteral("-wal")), shm_(path + QStringLiteral("-shm")), walBefore_(there(wal_)),
          shmBefore_(there(shm_)) {}
    ~SideFilesMadeHere() {
        if (!walBefore_ && there(wal_)) {
            if (QFileInfo(wal_).size() > 0)
                return;
            QFile::remove(wal_);
        }
        if (!shmBefore_)
            QFile::remove(shm_);
    }
    SideFilesMadeHere(const SideFilesMadeHere &) = delete;
    SideFilesMadeHere &operator=(const SideFilesMadeHere &) = delete;

private:
    static bool there(const QString &file) { return QFileInfo::exists(file) || QFileInfo(file).isSymLink(); }
    const QString wal_, shm_;
    const bool walBefore_, shmBefore_;
};

} // namespace platform::db::detail

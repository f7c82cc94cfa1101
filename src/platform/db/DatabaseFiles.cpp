/*
 * Opens a catalogue file straight through SQLite, decides whether a file is a catalogue at all,
 * and does the file chores of compaction and repair: renaming over a file, copying access bits,
 * creating an empty target and removing side files. openRaw turns a failed open into a DbError.
 * checkCatalogue reads the 16-byte header before checkCatalogueTables queries the schema, so a
 * file that is no database gets the foreign-file error without running any SQL. The three error
 * helpers never return; each throws a DbError with a fixed number.
 */
#include "platform/db/DatabaseFiles.h"

#include "platform/db/DbInternal.h"

#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db::detail {

QByteArray nativePath(const QString &path) { return QFile::encodeName(path); }

sqlite3 *openRaw(const QString &path, int flags) {
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(nativePath(path).constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The error is built while the handle still exists, since its message is read from it.
        // sqlite3_open_v2 can hand back a handle even when it fails, so the handle is closed
        // either way before the throw.
        const DbError e = sqliteError(db, rc);
        sqlite3_close_v2(db);
        throw e;
    }
    // Extended codes are needed by sqliteError, which tells a unique-key failure from a not-null
    // one by the full code.
    sqlite3_extended_result_codes(db, 1);
    // Waits up to 5000 ms for another connection's lock before a call fails as busy.
    sqlite3_busy_timeout(db, 5000);
    jet::registerFunctions(db);
    return db;
}

[[noreturn]] void notFound(const QString &path) {
    throw DbError(err::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));
}

[[noreturn]] void notCatalogue() {
    throw DbError(err::DatabaseDamaged,
                  QStringLiteral("Unrecognized database format. The file is damaged or is not a catalogue."));
}

[[noreturn]] void foreignFile(const QString &path) {
    throw DbError(err::NotACatalogue, QStringLiteral("Unrecognized database format '%1'.").arg(path));
}

bool hasDatabaseHeader(const QString &path) {
    QFile f(path);
    // Sixteen bytes, the closing NUL included. A shorter or empty file reads fewer bytes and fails
    // the comparison.
    static const QByteArray magic("SQLite format 3\0", 16);
    return f.open(QIODevice::ReadOnly) && f.read(magic.size()) == magic;
}

void checkCatalogueTables(sqlite3 *db, const QString &path) {
    // A first failure met here is foreignFile's NotACatalogue, which the catch below throws on
    // unchanged because its number is neither damaged nor general. A file holding only tblContacts
    // passes the first count (1) but fails the second (0) and is reported as damaged.
    try {
        Stmt any = prepare(
            db,
            QStringLiteral(
                "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('orv_queries', 'orv_meta', 'tblContacts')"));
        step(db, any.get());
        if (sqlite3_column_int(any.get(), 0) == 0)
            foreignFile(path);
        Stmt s = prepare(
            db, QStringLiteral(
                    "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN ('orv_queries', 'orv_meta')"));
        step(db, s.get());
        if (sqlite3_column_int(s.get(), 0) != 2)
            notCatalogue();
        Stmt m = prepare(db, QStringLiteral("SELECT Key, Value FROM orv_meta"));
        // Every row is stepped so that a corrupt page in either table raises an error now; the
        // catch turns it into the damaged-catalogue error.
        while (step(db, m.get())) {
        }
        Stmt q = prepare(db, QStringLiteral("SELECT Name, SQL FROM orv_queries"));
        while (step(db, q.get())) {
        }
    } catch (const DbError &e) {
        if (e.number() == err::DatabaseDamaged || e.number() == err::GeneralError)
            notCatalogue();
        // Other errors, such as a lock or a disk failure, keep their own number.
        throw;
    }
}

void checkCatalogue(sqlite3 *db, const QString &path) {
    if (!hasDatabaseHeader(path))
        foreignFile(path);
    checkCatalogueTables(db, path);
}

bool sameFile(const QString &a, const QString &b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

QString realPath(const QString &path) {
    const QString real = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty for a path that leads to no existing file.
    return real.isEmpty() ? path : real;
}

bool renameOver(const QString &from, const QString &to) {
    // Under POSIX an existing target is replaced in one step.
    return std::rename(nativePath(from).constData(), nativePath(to).constData()) == 0;
}

void takeAccessOf(const QString &original, const QString &file) {
    struct stat st {};
    // With the original unreadable, the file keeps whatever mode it was made with.
    if (::stat(nativePath(original).constData(), &st) != 0)
        return;
    // The group first: changing it may clear the set-group bit that the mode then sets again.
    // Only a member of the group (or root) may give it; otherwise the file keeps the user's.
    [[maybe_unused]] const int grouped = ::chown(nativePath(file).constData(), uid_t(-1), st.st_gid);
    ::chmod(nativePath(file).constData(), st.st_mode & 07777);
}

void createEmptyLike(const QString &original, const QString &file) {
    // O_EXCL refuses a file that already exists, so an existing file is neither truncated nor
    // given new bits; 0600 (narrowed further by the umask) keeps it owner-only until takeAccessOf
    // copies the original's bits.
    const int fd = ::open(nativePath(file).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return; // the copy's own opening reports why
    ::close(fd);
    takeAccessOf(original, file);
}

void removeSidecars(const QString &path) {
    // A side file that is absent makes remove return false, which is ignored.
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    QFile::remove(path + QStringLiteral("-journal"));
}

} // namespace platform::db::detail

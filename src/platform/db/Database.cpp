#include "platform/db/Database.h"

#include "platform/db/Conn.h"
#include "platform/db/DatabaseFiles.h"
#include "platform/db/PasswordHash.h"
#include "platform/db/RecordsetOpen.h"
#include "platform/db/WriteScope.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace platform::db {

using namespace detail;

// The Conn is shared so that recordsets opened here can hold it; lockWait is the caller's
// keep-waiting callback that lockWaitStep asks.
struct Database::Impl {
    std::shared_ptr<Conn> conn;
    std::function<bool(int)> lockWait;
};

namespace {

// The layer's own tables, made before the schema script runs.
const char *const kInternalTables =
    "CREATE TABLE orv_queries (Name TEXT PRIMARY KEY COLLATE NOCASE, SQL TEXT NOT NULL);"
    "CREATE TABLE orv_meta (Key TEXT PRIMARY KEY, Value TEXT);"
    "INSERT INTO orv_meta (Key, Value) VALUES ('format', '1');";

// Gives nullopt when the key has no row; the statement is prepared anew on each call.
std::optional<QString> metaValue(sqlite3 *db, const QString &key) {
    Stmt s = prepare(db, QStringLiteral("SELECT Value FROM orv_meta WHERE Key = ?1"));
    const QByteArray k = key.toUtf8();
    sqlite3_bind_text(s.get(), 1, k.constData(), int(k.size()), SQLITE_TRANSIENT);
    if (!step(db, s.get()))
        return std::nullopt;
    return QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0)));
}

// The password of a DAO connect string such as ";pwd=secret".
QString connectPassword(const QString &connect) {
    // Takes the first part whose name before '=' is "pwd" in any case, and keeps everything after
    // that first '=' untrimmed: ";PWD=a=b" gives "a=b". With no such part the password is empty.
    for (const QString &part : connect.split(u';')) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq < 0)
            continue;
        if (part.left(eq).trimmed().compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0)
            return part.mid(eq + 1);
    }
    return {};
}

} // namespace

Database::Database() : d_(std::make_unique<Impl>()) {}
Database::~Database() = default;

std::unique_ptr<Database> Database::open(const QString &path, OpenMode mode, const QString &connect) {
    const QFileInfo fi(path);
    // An empty path, a missing path or a directory goes to notFound.
    if (path.isEmpty() || !fi.exists() || !fi.isFile())
        notFound(path);
    // If any later step throws, conn is dropped and ~Conn closes the handle.
    auto conn = std::make_shared<Conn>();
    conn->path = path;
    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX;
    // A file the process cannot write opens read-only, which also skips the WAL switch below.
    if (!fi.isWritable())
        flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    conn->db = openRaw(path, flags);
    registerRowidCollector(conn->db);
    checkCatalogue(conn->db, path);

    const QString pwd = connectPassword(connect);
    // The password is checked only when a hash is stored; a file with none opens whatever the
    // connect string holds.
    if (const auto stored = metaValue(conn->db, QStringLiteral("password"))) {
        if (!verifyPassword(pwd, *stored))
            throw DbError(err::NotValidPassword, QStringLiteral("Not a valid password."));
    }
    if (mode == OpenMode::Exclusive)
        exec(conn->db, QStringLiteral("PRAGMA locking_mode = EXCLUSIVE"));
    if (flags & SQLITE_OPEN_READWRITE) {
        // Write-ahead log with normal syncs: a transaction per imported folder stays cheap.
        Stmt s = prepare(conn->db, QStringLiteral("PRAGMA journal_mode = WAL"));
        step(conn->db, s.get());
    }
    exec(conn->db, QStringLiteral("PRAGMA synchronous = NORMAL"));
    // A grid's key list of 100,000 songs sorts on several threads.
    exec(conn->db, QStringLiteral("PRAGMA threads = 4"));
    // Inserting a song touches some twenty-five indexes, so a transaction of a hundred songs
    // dirties thousands of pages: a larger page cache keeps the index pages in memory, and a
    // larger log before each checkpoint keeps an import from copying the log back (with its
    // file sync) after nearly every folder.
    exec(conn->db, QStringLiteral("PRAGMA cache_size = -65536"));
    // A negative cache_size is in KiB, so 65536 KiB is 64 MiB; wal_autocheckpoint counts pages, so
    // the log grows to 16384 pages before an automatic checkpoint.
    exec(conn->db, QStringLiteral("PRAGMA wal_autocheckpoint = 16384"));
    conn->loadCatalog();

    std::unique_ptr<Database> db(new Database());
    db->d_->conn = std::move(conn);
    return db;
}

std::unique_ptr<Database> Database::create(const QString &path, const QString &schemaSql) {
    // An existing file is never overwritten.
    if (QFileInfo::exists(path))
        throw DbError(errn::DatabaseExists, QStringLiteral("Database '%1' already exists.").arg(path));
    {
        // The creating handle lives only in this block and is done with before open opens the file
        // again.
        RawDb raw;
        raw.db = openRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX);
        try {
            exec(raw.db, QStringLiteral("PRAGMA journal_mode = WAL"));
            // The layer's tables and the schema script go in one transaction, so a failing script
            // leaves neither behind.
            exec(raw.db, QStringLiteral("BEGIN"));
            exec(raw.db, QString::fromLatin1(kInternalTables));
            exec(raw.db, schemaSql);
            exec(raw.db, QStringLiteral("COMMIT"));
        } catch (...) {
            // The handle is closed before the file and its side files are removed, and the error
            // goes on to the caller.
            raw.close();
            QFile::remove(path);
            removeSidecars(path);
            throw;
        }
    }
    // Opened with the default mode and no connect string; a new file has no password.
    return open(path);
}

void Database::close() {
    // The Conn itself stays, so recordsets still holding it find db null.
    if (d_->conn)
        d_->conn->close();
}

bool Database::isOpen() const { return d_->conn && d_->conn->db; }

QString Database::path() const { return d_->conn ? d_->conn->path : QString(); }

long Database::execute(const QString &sqlOrQueryName, unsigned options) {
    return execute(sqlOrQueryName, QVariantList(), options);
}

long Database::execute(const QString &sqlOrQueryName, const QVariantList &values, unsigned options) {
    (void)options; // a failing statement changes nothing and is always reported
    Conn &c = *d_->conn;
    c.check();
    QString jetSql = sqlOrQueryName.trimmed();
    // Text that is one bracketed name, or one token without spaces, brackets, parentheses,
    // semicolons, commas or quotes, is taken as a saved query name: "[Recent Songs]" and "Recent"
    // are looked up, while "DELETE FROM x" runs as written.
    static const QRegularExpression single(QStringLiteral("^(\\[[^\\]]+\\]|[^\\s\\[\\]();,'\"]+)$"));
    if (single.match(jetSql).hasMatch()) {
        const auto q = c.savedQuery(jetSql);
        if (!q)
            throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(jetSql));
        jetSql = *q;
    }
    // A translation error is thrown before the WriteScope exists, so no count moves for it.
    const QString sql = c.translate(jetSql, values);
    // The scope names no table, so per Conn's counts blindGen moves with gen and every table's
    // rows count as changed.
    const WriteScope write(c, WriteScope::Effect::MayRemove);
    Stmt s = prepare(c.db, sql);
    bindNamed(s.get(), kSourceParams, values);
    // A read-only statement that returns columns is a SELECT and is refused here.
    if (sqlite3_stmt_readonly(s.get()) && sqlite3_column_count(s.get()) > 0)
        throw DbError(errn::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
    // Steps to the end, dropping any rows the statement returns.
    while (step(c.db, s.get(), sql)) {
    }
    // Counts only the rows this statement changed.
    return long(sqlite3_changes64(c.db));
}

long Database::executeEach(const QString &sql, const QList<QVariantList> &rows) {
    Conn &c = *d_->conn;
    c.check();
    // An empty batch returns 0 before any scope, so no count moves.
    if (rows.isEmpty())
        return 0;
    // The text is not resolved as a saved query name, and the mark count is checked against the
    // first row only.
    const QString translated = c.translate(sql.trimmed(), rows.first());
    // One scope covers the whole batch, so the counts move once however many rows run.
    const WriteScope write(c, WriteScope::Effect::MayRemove);
    Stmt s = prepare(c.db, translated);
    if (sqlite3_stmt_readonly(s.get()) && sqlite3_column_count(s.get()) > 0)
        throw DbError(errn::CannotExecuteSelect, QStringLiteral("Cannot execute a select query."));
    const qsizetype marks = rows.first().size();
    long changed = 0;
    for (const QVariantList &values : rows) {
        // Each later row must bring the same number of values as the first.
        if (values.size() != marks)
            throw DbError(
                3001,
                QStringLiteral("Invalid argument: %1 values given for %2 parameters.").arg(values.size()).arg(marks));
        // Every row binds the same marks, so the old values need no clearing (clearing would
        // walk all the statement's parameter slots, thousands of them, on every row).
        sqlite3_reset(s.get());
        bindNamed(s.get(), kSourceParams, values);
        while (step(c.db, s.get(), translated)) {
        }
        // The total is the sum of each row's changes.
        changed += long(sqlite3_changes64(c.db));
    }
    return changed;
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &source, RecordsetType type) {
    return detail::openRecordset(d_->conn, source, type);
}

std::unique_ptr<Recordset> Database::openRecordset(const QString &select, const QVariantList &values,
                                                   RecordsetType type) {
    return detail::openRecordset(d_->conn, select, type, values);
}

QString Database::queryDefSql(const QString &name) const {
    d_->conn->check();
    const auto q = d_->conn->savedQuery(name);
    if (!q)
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(name));
    return *q;
}

bool Database::hasQueryDef(const QString &name) const {
    d_->conn->check();
    return d_->conn->savedQuery(name).has_value();
}

void Database::createQueryDef(const QString &name, const QString &jetSql) {
    Conn &c = *d_->conn;
    c.check();
    // The name is trimmed and must not be empty or already belong to a saved query or a table.
    const QString n = name.trimmed();
    if (n.isEmpty())
        throw DbError(3125, QStringLiteral("'' is not a valid name."));
    if (c.savedQuery(n) || c.table(n))
        throw DbError(errn::AlreadyExists, QStringLiteral("Object '%1' already exists.").arg(n));
    {
        // The scope ends, moving the counts, before the in-memory catalogue is updated; if the
        // insert throws, queries is left as it was.
        const WriteScope write(c, WriteScope::Effect::Change);
        Stmt s = prepare(c.db, QStringLiteral("INSERT INTO orv_queries (Name, SQL) VALUES (?1, ?2)"));
        bindValue(s.get(), 1, n);
        bindValue(s.get(), 2, jetSql);
        step(c.db, s.get());
    }
    c.queries.insert(fold(n), Conn::Query{n, jetSql});
    c.forgetTranslations(); // a name that was not a query may be one now
}

QStringList Database::queryDefNames() const {
    d_->conn->check();
    QStringList names;
    for (const auto &q : d_->conn->queries)
        names << q.name;
    // QHash gives no order, so names are sorted case-insensitively.
    names.sort(Qt::CaseInsensitive);
    return names;
}

namespace {

// Commit and rollback need an open transaction; without one the flag is cleared (SQLite may
// have ended the transaction by itself) and the call fails.
void requireTransaction(const Database &db, Conn &c) {
    c.check();
    if (!db.inTransaction()) {
        c.inTrans = false;
        throw DbError(errn::CommitWithoutBegin, QStringLiteral("Commit or rollback without a transaction begun."));
    }
}

} // namespace

void Database::beginTrans() {
    Conn &c = *d_->conn;
    c.check();
    if (inTransaction())
        throw DbError(err::OperationNotSupported,
                      QStringLiteral("A transaction is already open; nested transactions are not supported."));
    // The Bound scope resets standing reads before BEGIN, as the header requires of every bound.
    const WriteScope bound(c, WriteScope::Effect::Bound);
    // IMMEDIATE takes the write lock at once, so a busy wait happens here rather than at the first
    // write.
    exec(c.db, QStringLiteral("BEGIN IMMEDIATE"));
    c.inTrans = true;
    // transId moves only after BEGIN succeeded.
    ++c.transId;
}

void Database::commitTrans() {
    Conn &c = *d_->conn;
    requireTransaction(*this, c);
    const WriteScope bound(c, WriteScope::Effect::Bound);
    exec(c.db, QStringLiteral("COMMIT"));
    // The flag clears only after COMMIT succeeded; a COMMIT that fails busy leaves SQLite's
    // transaction open.
    c.inTrans = false;
}

void Database::rollback() {
    Conn &c = *d_->conn;
    requireTransaction(*this, c);
    const WriteScope bound(c, WriteScope::Effect::Rollback);
    c.inTrans = false;
    // The counters go on after every key the transaction gave out, as Jet's do: a rolled-back
    // song's RecordID handed out again would let its bookmarks and lists lead to another song.
    std::vector<std::pair<QString, qint64>> counters;
    {
        // The counters are read inside the transaction, so they are the highest values it gave
        // out.
        Stmt s = prepare(c.db, QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
        while (step(c.db, s.get()))
            counters.emplace_back(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s.get(), 0))),
                                  sqlite3_column_int64(s.get(), 1));
    }
    exec(c.db, QStringLiteral("ROLLBACK"));
    // Recordsets compare their Undo::trans with rolledBack to undo what they hold.
    c.rolledBack.insert(c.transId);
    // Only counters the rollback took back are written. The rollback has succeeded either way: a
    // catalogue another program holds just then keeps its counters as the rollback left them.
    try {
        Stmt now =
            prepare(c.db, QStringLiteral("SELECT coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), -1)"));
        // With the existing rowid the row is replaced in place; with no row the rowid is NULL and
        // a new one is made.
        Stmt keep = prepare(c.db, QStringLiteral("INSERT OR REPLACE INTO sqlite_sequence (rowid, name, seq) VALUES "
                                                 "((SELECT rowid FROM sqlite_sequence WHERE name = ?1), ?1, ?2)"));
        for (const auto &[table, seq] : counters) {
            sqlite3_reset(now.get());
            bindValue(now.get(), 1, table);
            step(c.db, now.get());
            const qint64 left = sqlite3_column_int64(now.get(), 0);
            sqlite3_reset(now.get());
            if (left >= seq)
                continue;
            sqlite3_reset(keep.get());
            bindValue(keep.get(), 1, table);
            bindValue(keep.get(), 2, seq);
            step(c.db, keep.get());
        }
    } catch (const DbError &) {
    }
}

// All three must hold: an open handle, the layer's flag, and SQLite not in autocommit.
bool Database::inTransaction() const {
    const Conn &c = *d_->conn;
    // SQLite ends a transaction by itself after some errors (disk full, I/O).
    return c.db && c.inTrans && !sqlite3_get_autocommit(c.db);
}

void Database::newPassword(const QString &oldPassword, const QString &newPwd) {
    Conn &c = *d_->conn;
    c.check();
    // The scope names only orv_meta's slot, so rows other recordsets read from other tables stay
    // valid.
    const WriteScope write(c, WriteScope::Effect::Change, {c.tableSlot(QStringLiteral("orv_meta"))});
    const auto stored = metaValue(c.db, QStringLiteral("password"));
    // With no stored hash the old password must be empty; with one it must verify against it.
    if (stored ? !verifyPassword(oldPassword, *stored) : !oldPassword.isEmpty())
        throw DbError(err::NotValidPassword, QStringLiteral("Not a valid password."));
    if (newPwd.isEmpty()) {
        // An empty new password removes the stored hash, so later opens check none.
        exec(c.db, QStringLiteral("DELETE FROM orv_meta WHERE Key = 'password'"));
        return;
    }
    Stmt s = prepare(c.db, QStringLiteral("INSERT OR REPLACE INTO orv_meta (Key, Value) VALUES ('password', ?1)"));
    // Only the hash is stored, never the password.
    bindValue(s.get(), 1, hashPassword(newPwd));
    step(c.db, s.get());
}

namespace {
constexpr int kLockWaitStepMs = 10;
constexpr int kDefaultLockWaitMs = 5000;

// SQLite calls this while the file is locked, with retries counting from 0; the callback gets the
// time waited so far, retries × 10 ms, so the fifth call asks with 40 ms. Returning 0 makes SQLite
// give up with SQLITE_BUSY; returning 1 after a 10 ms sleep makes it try again.
int lockWaitStep(void *impl, int retries) {
    auto *d = static_cast<Database::Impl *>(impl);
    if (!d->lockWait || !d->lockWait(retries * kLockWaitStepMs))
        return 0;
    sqlite3_sleep(kLockWaitStepMs);
    return 1;
}
} // namespace

void Database::setLockWait(std::function<bool(int waitedMs)> keepWaiting) {
    Conn &c = *d_->conn;
    c.check();
    d_->lockWait = std::move(keepWaiting);
    // A busy handler and a busy timeout replace each other, so an empty callback falls back to a
    // 5000 ms timeout.
    if (d_->lockWait)
        sqlite3_busy_handler(c.db, &lockWaitStep, d_.get());
    else
        sqlite3_busy_timeout(c.db, kDefaultLockWaitMs);
}

bool Database::lockedByAnotherWriter() {
    Conn &c = *d_->conn;
    c.check();
    // Inside a transaction of this connection the probe below cannot run.
    if (!sqlite3_get_autocommit(c.db))
        return false; // a transaction of our own holds or will take the lock
    // Without a busy handler BEGIN IMMEDIATE answers busy at once instead of waiting.
    sqlite3_busy_handler(c.db, nullptr, nullptr);
    const int rc = sqlite3_exec(c.db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        sqlite3_exec(c.db, "ROLLBACK", nullptr, nullptr, nullptr);
    // The same handler or timeout setLockWait chose is put back.
    if (d_->lockWait)
        sqlite3_busy_handler(c.db, &lockWaitStep, d_.get());
    else
        sqlite3_busy_timeout(c.db, kDefaultLockWaitMs);
    // Masking with 0xff keeps the primary code, so extended busy codes also count as locked.
    return (rc & 0xff) == SQLITE_BUSY;
}

QString Database::translate(const QString &jetSql) const {
    d_->conn->check();
    return d_->conn->translate(jetSql);
}

// Null once the connection has closed.
sqlite3 *Database::handle() const { return d_->conn ? d_->conn->db : nullptr; }

} // namespace platform::db

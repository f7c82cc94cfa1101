// Where a recordset stands: the key list kept current, positions, the table index, the place of
// a deleted row, and what a rollback gives back.
#include "platform/db/RecordsetImpl.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <unordered_set>

namespace platform::db {

using namespace detail;

void Recordset::Impl::check() {
    if (!isOpen) throw DbError(errn::ObjectClosed, QStringLiteral("Object invalid or no longer set (the recordset is closed)."));
    conn->check();
    if (undo || lastModTrans) settleTransaction();
}

bool Recordset::Impl::inTransaction() const { return conn->inTrans && !sqlite3_get_autocommit(db()); }

// Called before the list or the rows read whole change.
void Recordset::Impl::keepForRollback() {
    if (table || !inTransaction() || (undo && undo->trans == conn->transId)) return;
    undo = Undo{conn->transId, serials, keys, rows, bookmarkBase, lazy, false};
}

void Recordset::Impl::noteLastModified(qint64 serial) {
    lastMod = serial;
    lastModTrans = inTransaction() ? conn->transId : 0;
}

// Once the transaction is over: a commit keeps everything, a rollback gives the list back and
// forgets a LastModified it undid, so neither leads to a row the rollback took away.
void Recordset::Impl::settleTransaction() {
    if (lastModTrans && !(inTransaction() && lastModTrans == conn->transId)) {
        if (conn->rolledBack.contains(lastModTrans)) lastMod.reset();
        lastModTrans = 0;
    }
    if (!undo || (inTransaction() && undo->trans == conn->transId)) return;
    Undo u = std::move(*undo);
    undo.reset();
    if (!conn->rolledBack.contains(u.trans) || u.lazy != lazy) return;
    if (u.serials == serials && u.bookmarkBase == bookmarkBase && !u.rowsEdited) return;
    // The row it stands on stays current where the list has it again; a row the rollback
    // took away leaves it past the last row.
    const bool atBof = pos < 0 && !curDeleted;
    qint64 current = -1;
    if (curDeleted) current = deletedSerial;
    else if (pos >= 0 && pos < long(serials.size())) current = serials[size_t(pos)];
    closeWalk();
    serials = std::move(u.serials);
    keys = std::move(u.keys);
    rows = std::move(u.rows);
    bookmarkBase = u.bookmarkBase;
    cache.clear();
    posIndexValid = false;
    equalIndex.reset();
    keysOrderedGen.reset();
    prefixProbes.reset();
    const long at = current >= 0 ? serials.indexOf(current) : -1;
    if (at >= 0) setPos(at);
    else setPos(atBof ? -1 : long(serials.size()));
}

bool Recordset::Impl::keysFresh() const { return keysLoaded && keysGen == conn->gen(); }

void Recordset::Impl::reloadTableKeys() {
    closeWalk();
    serials.clear();
    keys.clear();
    Stmt s = prepare(db(), keySql);
    while (step(db(), s.get(), keySql)) {
        const qint64 id = sqlite3_column_int64(s.get(), 0);
        serials.push_back(id);
        keys.push_back(id);
    }
    keysLoaded = true;
    keysGen = conn->gen();
    posIndexValid = false;
    posValid = false;
    holes.clear();
}

// Takes the rows deleted after Seeks out of the key list. When the last delete is still the
// recordset's state, the position becomes the row that followed the deleted one.
void Recordset::Impl::dropHoles() {
    if (holes.empty()) return;
    closeWalk();
    const std::unordered_set<qint64> gone(holes.begin(), holes.end());
    const long at = keysLoaded ? tablePos(holes.back()) : -1;
    long following = -1;
    std::vector<qint64> kept;
    kept.reserve(serials.size() - std::min(serials.size(), holes.size()));
    for (size_t i = 0; i < serials.size(); ++i) {
        if (long(i) == at) following = long(kept.size());
        if (!gone.count(serials[i])) kept.push_back(serials[i]);
    }
    serials.assign(kept);
    keys = std::move(kept);
    holes.clear();
    posIndexValid = false;
    if (curDeleted && !posValid) {
        pos = following >= 0 ? following : long(serials.size());
        posValid = true;
    }
}

long Recordset::Impl::tablePos(qint64 rowid) {
    if (!posIndexValid) {
        posIndex.clear();
        posIndex.reserve(serials.size());
        for (size_t i = 0; i < serials.size(); ++i) posIndex.emplace(serials[i], long(i));
        posIndexValid = true;
    }
    const auto it = posIndex.find(rowid);
    return it == posIndex.end() ? -1 : it->second;
}

// Table-type: makes the key list current and finds the current row in it. A current row
// that went away meanwhile leaves the recordset as after a delete: MoveNext goes on with
// the row that followed it.
void Recordset::Impl::sync() {
    if (!table || (keysFresh() && posValid)) return;
    dropHoles();
    if (keysFresh() && posValid) return;
    enum class Where { Bof, Eof, OnRow, AfterDelete, Unknown } where = Where::Unknown;
    const long n = long(serials.size());
    if (!posValid) where = haveCur ? Where::OnRow : Where::Unknown;
    else if (curDeleted) where = Where::AfterDelete;
    else if (pos < 0) where = Where::Bof;
    else if (pos >= n) where = Where::Eof;
    else where = Where::OnRow;
    std::vector<qint64> following;
    if (posValid && (where == Where::OnRow || where == Where::AfterDelete)) {
        if (where == Where::OnRow) curSerial = serials[size_t(pos)];
        for (long p = std::max(0L, where == Where::OnRow ? pos + 1 : pos); p < n && following.size() < 64; ++p)
            following.push_back(serials[size_t(p)]);
    }
    if (!keysFresh()) reloadTableKeys();
    const long m = long(serials.size());
    switch (where) {
    case Where::Bof:
    case Where::Unknown:
        // No place known (a row deleted after a Seek, then another index): before the first row.
        pos = -1;
        curDeleted = false;
        break;
    case Where::Eof:
        pos = m;
        break;
    case Where::OnRow:
        if (const long p = tablePos(curSerial); p >= 0) {
            pos = p;
            break;
        }
        haveCur = false;
        curDeleted = true;
        deletedSerial = curSerial;
        deletedElsewhere = true;
        [[fallthrough]];
    case Where::AfterDelete:
        if (const auto p = placeOfDeleted(deletedSerial)) {
            pos = *p;
            break;
        }
        pos = m;
        for (qint64 f : following)
            if (const long p = tablePos(f); p >= 0) {
                pos = p;
                break;
            }
        break;
    }
    posValid = true;
}

long Recordset::Impl::count() {
    if (table && !keysFresh()) {
        sqlite3_stmt *s = conn->cached(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(tinfo->name)));
        const Reset r{s};
        step(db(), s);
        return long(sqlite3_column_int64(s, 0));
    }
    return long(serials.size() - holes.size());
}

bool Recordset::Impl::hasCurrent() {
    if (curDeleted) return false;
    if (table && !posValid) return haveCur;
    return pos >= 0 && pos < long(serials.size());
}

qint64 Recordset::Impl::currentSerial() {
    if (table && !posValid) return curSerial;
    return serials[size_t(pos)];
}

void Recordset::Impl::setPos(long p) {
    pos = p;
    posValid = true;
    curDeleted = false;
    if (table) {
        haveCur = p >= 0 && p < long(serials.size());
        if (haveCur) curSerial = serials[size_t(p)];
    }
}

long Recordset::Impl::positionOfSerial(qint64 serial) {
    if (table) {
        sync();
        return tablePos(serial);
    }
    return serials.indexOf(serial);
}

// A forward-only recordset reads its rows once, in order: every way back is refused alike.
void Recordset::Impl::refuseBack() const {
    if (type == RecordsetType::ForwardOnly)
        throw DbError(err::OperationNotSupported, QStringLiteral("Operation is not supported for this type of object."));
}

void Recordset::Impl::leaveEdit() {
    if (mode != EditMode::None) {
        mode = EditMode::None;
        buf.clear();
        editRow.reset();
        dirty.clear();
    }
}

const qint64 *Recordset::Impl::keyAt(long p) const { return keys.data() + size_t(p) * size_t(keyWidth); }

// The current row, when a table-type recordset knows one.
std::optional<qint64> Recordset::Impl::currentTableRow() const {
    if (curDeleted) return std::nullopt;
    if (!posValid) return haveCur ? std::optional<qint64>(curSerial) : std::nullopt;
    if (pos >= 0 && pos < long(serials.size())) return serials[size_t(pos)];
    return std::nullopt;
}

// Reads the current row's index values unless they are still those last read.
void Recordset::Impl::keepAnchor() {
    if (!isOpen) return;
    const auto row = currentTableRow();
    if (!row || (anchor && anchor->row == *row && anchor->gen == conn->gen())) return;
    QStringList fields;
    for (const QString &c : indexCols) fields << quoteName(c);
    fields << QStringLiteral("rowid");
    sqlite3_stmt *s = conn->cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(fields.join(QStringLiteral(", ")), quoteName(tinfo->name)));
    const Reset r{s};
    sqlite3_bind_int64(s, 1, *row);
    if (step(db(), s)) takeAnchor(s, 0, *row);
}

// The index values at columns from `first` on of a statement standing on the row.
void Recordset::Impl::takeAnchor(sqlite3_stmt *s, int first, qint64 row) {
    Anchor a;
    a.row = row;
    a.gen = conn->gen();
    for (int i = 0; i <= int(indexCols.size()); ++i) {
        const int c = first + i;
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL: a.values << QVariant(); break;
        case SQLITE_INTEGER: a.values << QVariant(qint64(sqlite3_column_int64(s, c))); break;
        case SQLITE_FLOAT: a.values << QVariant(sqlite3_column_double(s, c)); break;
        default:
            a.values << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                   sqlite3_column_bytes(s, c)));
        }
    }
    anchor = std::move(a);
}

void Recordset::Impl::beforeRowsGo() { keepAnchor(); }

// How many rows of the index sort before the deleted row `row`; nullopt without its values.
std::optional<long> Recordset::Impl::placeOfDeleted(qint64 row) {
    if (!anchor || anchor->row != row) return std::nullopt;
    QStringList fields;
    for (const QString &c : indexCols) fields << quoteName(c);
    fields << QStringLiteral("rowid");
    sqlite3_stmt *s = conn->cached(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                       .arg(quoteName(tinfo->name), indexCompare(fields, QStringLiteral("<"), 1)));
    const Reset r{s};
    for (int i = 0; i < int(anchor->values.size()); ++i) bindValue(s, i + 1, anchor->values[i]);
    step(db(), s);
    return long(sqlite3_column_int64(s, 0));
}

// Into `out`, whose room an edit walk reuses row after row.
void Recordset::Impl::currentKey(std::vector<qint64> &out) const {
    if (table && !posValid) {
        out.assign(1, curSerial);
        return;
    }
    if (keyWidth == 0) {
        out.clear();
        return;
    }
    const qint64 *k = keyAt(pos);
    out.assign(k, k + keyWidth);
}

bool Recordset::Impl::adoptKeys(const Impl &from) {
    if (!from.lazy || from.table || from.keyWidth != keyWidth || from.tabs.size() < 1) return false;
    std::vector<const Tab *> mine, theirs;
    for (const Tab &t : tabs)
        if (t.identified) mine.push_back(&t);
    for (const Tab &t : from.tabs)
        if (t.identified) theirs.push_back(&t);
    if (mine.size() != theirs.size()) return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i]->name.compare(theirs[i]->name, Qt::CaseInsensitive) != 0 || mine[i]->keyCols != theirs[i]->keyCols)
            return false;
    closeWalk();
    prefixProbes.reset();
    keys = from.keys;
    serials.assignRun(0, from.serials.size());
    nextSerial = qint64(serials.size());
    cache.clear();
    pos = serials.empty() ? -1 : 0;
    curDeleted = false;
    return true;
}

namespace {

// Whether no two rows of a key list share a key: the rows' numbers are sorted by their tuples,
// so equal tuples stand side by side however far apart the list holds them.
bool keysUnique(const std::vector<qint64> &keys, int width) {
    const size_t n = keys.size() / size_t(width);
    if (width == 1) {
        std::vector<qint64> sorted(keys);
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    std::vector<quint32> rows(n);
    for (size_t i = 0; i < n; ++i) rows[i] = quint32(i);
    const auto tuple = [&](quint32 r) { return keys.data() + size_t(r) * size_t(width); };
    std::sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        return std::lexicographical_compare(tuple(a), tuple(a) + width, tuple(b), tuple(b) + width);
    });
    return std::adjacent_find(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
               return std::equal(tuple(a), tuple(a) + width, tuple(b));
           }) == rows.end();
}

// Puts row ids read in another order (an index's) in ascending order. Row ids of a table are
// distinct: where they lie close together a bitmap over their range orders them in one pass.
void sortRowids(std::vector<qint64> &ids) {
    if (std::is_sorted(ids.begin(), ids.end())) return;
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    const qint64 first = *lo;
    const quint64 span = quint64(*hi) - quint64(first) + 1;
    if (span / 8 > ids.size()) {
        std::sort(ids.begin(), ids.end());
        return;
    }
    std::vector<quint64> bits(size_t((span + 63) / 64), 0);
    for (const qint64 id : ids) {
        const quint64 at = quint64(id) - quint64(first);
        bits[size_t(at / 64)] |= quint64(1) << (at % 64);
    }
    size_t out = 0;
    for (size_t w = 0; w < bits.size(); ++w)
        for (quint64 word = bits[w]; word != 0; word &= word - 1)
            ids[out++] = qint64(quint64(first) + w * 64 + quint64(std::countr_zero(word)));
}

// The most row ids one table can hold, from its lowest and highest (found at the ends of the
// table, not by reading it); 0 when the table is empty or the span is too long to be a useful
// bound.
size_t rowidSpan(sqlite3 *db, const QString &table) {
    constexpr qint64 kLongest = qint64(1) << 24;
    // Two queries in one: SQLite finds a lone min() or max() at an end of the table, both at once
    // by reading it whole.
    Stmt s = tryPrepare(db, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)")
                                .arg(quoteName(table)));
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER) return 0;
    const qint64 lo = sqlite3_column_int64(s.get(), 0), hi = sqlite3_column_int64(s.get(), 1);
    return hi >= lo && hi - lo < kLongest ? size_t(hi - lo + 1) : 0;
}

// What the key statement of one table's row ids hands its rows to (see collectRowid), and the
// cache's hand-back every `every` rows.
constexpr const char *kRowidSinkType = "orvalis-rowid-sink";
struct RowidSink {
    std::vector<qint64> &ids;
    std::function<void()> handBack;
    unsigned every;
    unsigned left = every;
};

// The aggregate orv_rowids(sink, rowid): each row id goes to the list bound as the first
// argument. SQLite calls it from its own loop over the rows.
void collectRowid(sqlite3_context *ctx, int, sqlite3_value **argv) {
    auto *sink = static_cast<RowidSink *>(sqlite3_value_pointer(argv[0], kRowidSinkType));
    if (!sink) {
        sqlite3_result_error(ctx, "orv_rowids: no list to fill", -1);
        return;
    }
    try {
        sink->ids.push_back(sqlite3_value_int64(argv[1]));
        if (--sink->left == 0) {
            sink->left = sink->every;
            sink->handBack();
        }
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

void rowidsCollected(sqlite3_context *ctx) { sqlite3_result_null(ctx); }

} // namespace

namespace detail {

void registerRowidCollector(sqlite3 *db) {
    sqlite3_create_function_v2(db, "orv_rowids", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, collectRowid,
                               rowidsCollected, nullptr);
}

} // namespace detail

// Reads the key list of a lazy dynaset; false when keys are not unique or not integers.
bool Recordset::Impl::loadKeys() {
    closeWalk();
    serials.clear();
    keys.clear();
    // The statement prepared with the plan, or the one the connection keeps for the text, so a
    // view shown again reads its keys without preparing them anew; reset on every way out.
    const Stmt owned = std::move(keyStmt);
    sqlite3_stmt *const ks = owned ? owned.get() : conn->cached(keySql);
    const Reset readDone{ks};
    bindNamed(ks, kSourceParams, params);
    bool needUnique = multiTable(parts->from);
    for (const auto &t : tabs)
        if (t.identified && !t.viaRowid) needUnique = true;
    const int kw = keyWidth;
    // An unfiltered list of one table's row ids is no longer than their span: room for it is
    // taken at once, sparing a long list the copies and page faults of growing twenty times.
    // Room never touched costs no memory.
    if (!needUnique && parts->where.isEmpty() && tabs.size() == 1 && tabs[0].viaRowid) {
        try {
            keys.reserve(rowidSpan(db(), tabs[0].name));
        } catch (const std::bad_alloc &) {
            // the list grows as it is read instead
        }
    }
    int missesBefore = 0, unused = 0;
    sqlite3_db_status(db(), SQLITE_DBSTATUS_CACHE_MISS, &missesBefore, &unused, 0);
    // The counter wraps around after 2^32 misses: the pages read are counted modulo that.
    const auto broughtIn = [&] {
        int missesNow = 0;
        sqlite3_db_status(db(), SQLITE_DBSTATUS_CACHE_MISS, &missesNow, &unused, 0);
        return unsigned(missesNow) - unsigned(missesBefore);
    };
    const unsigned cacheSpent = unsigned(keysSortedHere ? kCacheFilled : kIndexBroughtIn);
    // A list that cannot be refused (no key to prove unique) and is already long enough to
    // hand the cache back at its end hands it back as it goes, so the pages it passed do not
    // pile up beside the growing list; the statement keeps the pages it stands on.
    constexpr unsigned kRowsBetweenReleases = 65536;
    const auto handBack = [&] {
        if (!needUnique && keys.size() >= kReleaseAfterKeys * size_t(kw) && broughtIn() >= cacheSpent)
            sqlite3_db_release_memory(db());
    };
    if (keysSortedHere) {
        // Row ids of one table, put in order below: SQLite's own loop hands each to the list
        // (collectRowid), so no row comes back through a step.
        RowidSink sink{keys, handBack, kRowsBetweenReleases};
        sqlite3_bind_pointer(ks, 1, &sink, kRowidSinkType, nullptr);
        step(db(), ks, keySql); // the aggregate's one row; an error throws
    } else {
        // A row id is an integer or, through an outer join, Null (read as 0): its type is asked
        // only for a 0. A key field may hold anything and is always asked.
        std::vector<char> rowidPart;
        for (const auto &t : tabs)
            if (t.identified)
                rowidPart.insert(rowidPart.end(), size_t(t.keyCols.size()), char(t.viaRowid));
        unsigned rowsToRelease = kRowsBetweenReleases;
        while (step(db(), ks, keySql)) {
            for (int i = 0; i < kw; ++i) {
                const qint64 k = sqlite3_column_int64(ks, i);
                if (k != 0 && rowidPart[size_t(i)]) {
                    keys.push_back(k);
                    continue;
                }
                const int ty = sqlite3_column_type(ks, i);
                if (ty == SQLITE_NULL) keys.push_back(kNullKey);
                else if (ty == SQLITE_INTEGER) keys.push_back(k);
                else {
                    keys.clear();
                    return false;
                }
            }
            if (--rowsToRelease == 0) {
                rowsToRelease = kRowsBetweenReleases;
                handBack();
            }
        }
    }
    sqlite3_reset(ks);
    if (needUnique && !keysUnique(keys, kw)) {
        keys.clear();
        return false;
    }
    const size_t n = kw > 0 ? keys.size() / size_t(kw) : 0;
    // A long key list that brought a whole index or the whole source into the connection's
    // cache (sized for the import's writes) leaves pages no later read wants: they are handed
    // back instead of staying for the program's lifetime. A list read from pages already held
    // leaves the cache as it is, so the rows that follow are still there. A list without a sort
    // is read for a walk of the table's rows and reads a narrow index: only a read that filled
    // the cache hands it back. They go back once the list is numbered: handed back before, the
    // memory they freed went to the numbers, and the next view read its pages into memory taken
    // fresh from the system, opening two or three times as slowly.
    if (keysSortedHere) sortRowids(keys);
    serials.assignRun(nextSerial, n);
    nextSerial += qint64(n);
    if (n >= kReleaseAfterKeys && broughtIn() >= cacheSpent) sqlite3_db_release_memory(db());
    cache.clear();
    readAhead = n > 1 ? int(kFirstPage) : 1; // the first page is read at once
    pos = serials.empty() ? -1 : 0;
    curDeleted = false;
    keysOrderedGen = conn->gen();
    prefixProbes.reset();
    return true;
}

void Recordset::Impl::loadWhole(sqlite3_stmt *s, bool withKeys) {
    serials.clear();
    keys.clear();
    rows.clear();
    const int n = int(cols.size());
    while (step(db(), s, sql)) {
        // Kept as SQLite gave them: a field becomes a value only when it is read.
        rows.emplace_back(s, n);
        if (withKeys) {
            for (const auto &t : tabs) {
                if (!t.identified) continue;
                for (int o : t.keyOrdinals)
                    keys.push_back(sqlite3_column_type(s, o) == SQLITE_INTEGER ? sqlite3_column_int64(s, o) : kNullKey);
            }
        }
        serials.push_back(nextSerial++);
    }
    if (!withKeys) keyWidth = 0;
    pos = serials.empty() ? -1 : 0;
    curDeleted = false;
}

} // namespace platform::db

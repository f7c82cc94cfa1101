// Reading the rows' values: by key through the cache, in batches ahead of a walk, or from the
// rows read whole.
#include "platform/db/RecordsetImpl.h"

#include <algorithm>
#include <array>
#include <map>

namespace platform::db {

using namespace detail;

bool Recordset::Impl::singleTable() {
    if (oneTable < 0) oneTable = (table || (tabs.size() == 1 && parts && !multiTable(parts->from))) ? 1 : 0;
    return oneTable == 1;
}

// Whether nothing that may change the rows was written since the connection's write count
// was `since`.
bool Recordset::Impl::unchangedSince(quint64 since) {
    if (since == conn->gen()) return true;
    if (!singleTable() || conn->blindGen() > since) return false;
    for (const Tab &t : tabs)
        if (conn->tableGen(t.slot) > since)
            return false;
    return true;
}

bool Recordset::Impl::cacheValid() {
    if (!unchangedSince(cacheGen)) return false;
    cacheGen = conn->gen();
    return true;
}

const RawRow *Recordset::Impl::fetch(qint64 serial, const qint64 *key) {
    if (!cacheValid()) {
        cache.clear();
        cacheGen = conn->gen();
    }
    if (const auto it = cache.find(serial); it != cache.end()) return it->second ? &*it->second : nullptr;
    if (cache.size() >= kCacheLimit) cache.clear();
    if (!fetchStmt) { // a dynaset opened on a plan kept prepares it once a row is read by itself
        fetchStmt = prepare(db(), fetchSql, true);
        bindNamed(fetchStmt.get(), kSourceParams, params); // kept across resets
    }
    sqlite3_stmt *s = fetchStmt.get();
    sqlite3_reset(s);
    for (int i = 0; i < keyWidth; ++i) {
        if (key[i] == kNullKey) sqlite3_bind_null(s, i + 1);
        else sqlite3_bind_int64(s, i + 1, key[i]);
    }
    std::optional<RawRow> row;
    if (step(db(), s, fetchSql)) row.emplace(s, int(cols.size()));
    sqlite3_reset(s);
    auto [it, ok] = cache.emplace(serial, std::move(row));
    return it->second ? &*it->second : nullptr;
}

bool Recordset::Impl::prepareBatch() {
    if (batchTried) return batchShared || batchStmt;
    batchTried = true;
    if (keyWidth < 1 || keyWidth > kBatchKeyParts) return false;
    QStringList keyExprs;
    for (const auto &t : tabs)
        if (t.identified) keyExprs << t.keyExprs;
    if (keyExprs.size() != keyWidth) return false;
    // Each key part among the batch's values of that part (marks ?1.. for the first part,
    // ?kBatch+1.. for the second): every row asked for comes, and a row of other parts' values
    // that comes with them is passed over.
    const auto marks = [](int part) {
        QStringList m;
        for (int i = 1; i <= kBatch; ++i) m << QStringLiteral("?%1").arg(part * kBatch + i);
        return m.join(u',');
    };
    QString q;
    if (table) {
        q = QStringLiteral("SELECT *, rowid FROM %1 WHERE rowid IN (%2)").arg(quoteName(tinfo->name), marks(0));
    } else {
        if (!parts) return false;
        QStringList among;
        for (int i = 0; i < keyWidth; ++i) among << keyExprs[i] + QStringLiteral(" IN (") + marks(i) + u')';
        q = QStringLiteral("SELECT ") + parts->columns + QStringLiteral(", ") + keyExprs.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ") + parts->from + QStringLiteral(" WHERE ") + among.join(QStringLiteral(" AND "));
        if (whereInFetch && !parts->where.isEmpty()) q += QStringLiteral(" AND (") + parts->where + u')';
    }
    if (params.isEmpty()) {
        sqlite3_stmt *s = conn->cached(q, true);
        if (!s || sqlite3_column_count(s) != int(cols.size()) + keyWidth) return false;
        batchSql = q;
        batchShared = true;
    } else {
        Stmt probe = tryPrepare(db(), q);
        if (!probe || sqlite3_column_count(probe.get()) != int(cols.size()) + keyWidth) return false;
        batchStmt = std::move(probe);
        bindNamed(batchStmt.get(), kSourceParams, params);
    }
    return true;
}

void Recordset::Impl::fetchBatch(long p, int dir) {
    const int ncols = int(cols.size());
    const int kw = keyWidth;
    sqlite3_stmt *s = batchShared ? conn->cached(batchSql, true) : batchStmt.get();
    // Prepared again after the connection let it go, under another schema: the rows are read
    // one by one.
    if (!s || sqlite3_column_count(s) != ncols + kw) return;
    sqlite3_reset(s);
    std::map<std::array<qint64, kBatchKeyParts>, qint64> serialOf; // key → serial
    const long n = keys.size();
    int k = 0;
    for (long q = p; k < readAhead && q >= 0 && q < n; q += dir) {
        const qint64 *key = keys.keyAt(q);
        if (std::find(key, key + kw, kNullKey) != key + kw || cache.count(keys.serialAt(q))) continue;
        std::array<qint64, kBatchKeyParts> tuple{};
        for (int i = 0; i < kw; ++i) {
            sqlite3_bind_int64(s, i * kBatch + k + 1, key[i]);
            tuple[size_t(i)] = key[i];
        }
        ++k;
        serialOf.emplace(tuple, keys.serialAt(q));
    }
    for (; k < kBatch; ++k)
        for (int i = 0; i < kw; ++i) sqlite3_bind_null(s, i * kBatch + k + 1);
    if (cache.size() + serialOf.size() > kCacheLimit) cache.clear();
    while (step(db(), s)) {
        std::array<qint64, kBatchKeyParts> tuple{};
        for (int i = 0; i < kw; ++i) tuple[size_t(i)] = sqlite3_column_int64(s, ncols + i);
        const auto it = serialOf.find(tuple);
        if (it == serialOf.end()) continue;
        cache.insert_or_assign(it->second, std::optional<RawRow>(std::in_place, s, ncols));
        serialOf.erase(it);
    }
    sqlite3_reset(s);
    // What the batch did not give is gone or no longer in the source, as a single read says.
    for (const auto &[key, serial] : serialOf) cache.insert_or_assign(serial, std::nullopt);
}

// The row at a position of a lazy recordset; nullptr when it is gone.
const RawRow *Recordset::Impl::rawAt(long p) {
    if (!cacheValid()) {
        cache.clear();
        cacheGen = conn->gen();
        readAhead = 1;
    }
    const qint64 serial = keys.serialAt(p);
    if (!cache.count(serial)) {
        const int dir = p < lastRead ? -1 : 1;
        if (readAhead > 1 && prepareBatch()) fetchBatch(p, dir);
        readAhead = std::min(readAhead * 2, int(kBatch));
    }
    lastRead = p;
    return fetch(serial, keys.keyAt(p));
}

Value Recordset::Impl::cellAt(long p, int ordinal) {
    if (!lazy) return rows[size_t(p)].value(ordinal, cols[size_t(ordinal)].kind);
    // A kept view is read by position in one pass (a report, an export): walked like rows
    // read by moving. A grid's reads by position are not, so no read stands while it waits.
    if (type == RecordsetType::Snapshot && walkTo(p))
        return readValue(walk.stmt.get(), ordinal, cols[size_t(ordinal)].kind);
    const RawRow *r = rawAt(p);
    return r ? r->value(ordinal, cols[size_t(ordinal)].kind) : Value();
}

// Table-type, placed by Seek or Bookmark: whether the row is still there. One that went away
// leaves the recordset as after a delete, in the row's place.
bool Recordset::Impl::seekedRowThere() {
    if (fetch(keys.currentSerial(), keys.seekedKey())) return true;
    keys.sync();
    return false;
}

const RawRow *Recordset::Impl::currentRaw(bool reading) {
    if (!keys.hasCurrent() || (keys.placedBySeek() && !seekedRowThere())) {
        // A table-type recordset's row another statement deleted: a read of its fields says so,
        // as a dynaset's does; Edit and Delete find no current row, as after its own Delete.
        if (reading && keys.deletedElsewhere())
            throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
        noCurrent();
    }
    const RawRow *r = keys.placedBySeek() ? fetch(keys.currentSerial(), keys.seekedKey()) : rawAt(keys.pos());
    if (!r) throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
    return r;
}

// The current row as it stands, its fields not yet made values (Edit keeps it).
RawRow Recordset::Impl::currentRow() {
    if (!lazy) {
        if (!keys.hasCurrent()) noCurrent();
        return rows[size_t(keys.pos())];
    }
    if (keys.hasCurrent() && walkTo(keys.pos())) return RawRow(walk.stmt.get(), int(cols.size()));
    return *currentRaw();
}

Value Recordset::Impl::currentCell(int ordinal) {
    const Kind kind = cols[size_t(ordinal)].kind;
    // A forward-only recordset reads each row once, first to last: its fields are not kept.
    const bool once = type == RecordsetType::ForwardOnly;
    if (!lazy) {
        if (!keys.hasCurrent()) noCurrent();
        const RawRow &r = rows[size_t(keys.pos())];
        return once ? r.peek(ordinal, kind) : r.value(ordinal, kind);
    }
    if (keys.hasCurrent() && walkTo(keys.pos())) return readValue(walk.stmt.get(), ordinal, kind);
    const RawRow *r = currentRaw(true);
    return once ? r->peek(ordinal, kind) : r->value(ordinal, kind);
}

} // namespace platform::db

// Reading the rows' values: by key through the cache, in batches ahead of a walk, or from the
// rows read whole.
#include "platform/db/RowCache.h"

#include "platform/db/KeyList.h"
#include "platform/db/RecordsetSql.h"

#include <algorithm>
#include <array>
#include <map>

namespace platform::db::detail {

bool RowCache::valid() {
    if (!plan_.unchangedSince(cacheGen_))
        return false;
    cacheGen_ = plan_.conn->gen();
    return true;
}

bool RowCache::refresh() {
    if (valid())
        return false;
    cache_.clear();
    cacheGen_ = plan_.conn->gen();
    return true;
}

const RawRow *RowCache::fetch(qint64 serial, const qint64 *key) {
    refresh();
    if (const auto it = cache_.find(serial); it != cache_.end())
        return it->second ? &*it->second : nullptr;
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    if (!fetchStmt_) { // a dynaset opened on a plan kept prepares it once a row is read by itself
        fetchStmt_ = prepare(plan_.db(), plan_.fetchSql, true);
        bindNamed(fetchStmt_.get(), kSourceParams, plan_.params); // kept across resets
    }
    sqlite3_stmt *s = fetchStmt_.get();
    sqlite3_reset(s);
    for (int i = 0; i < plan_.keyWidth; ++i) {
        if (key[i] == kNullKey)
            sqlite3_bind_null(s, i + 1);
        else
            sqlite3_bind_int64(s, i + 1, key[i]);
    }
    std::optional<RawRow> row;
    if (step(plan_.db(), s, plan_.fetchSql))
        row.emplace(s, int(plan_.cols.size()));
    sqlite3_reset(s);
    auto [it, ok] = cache_.emplace(serial, std::move(row));
    return it->second ? &*it->second : nullptr;
}

bool RowCache::prepareBatch() {
    if (batchTried_)
        return batchShared_ || batchStmt_;
    batchTried_ = true;
    if (plan_.keyWidth < 1 || plan_.keyWidth > kBatchKeyParts)
        return false;
    QStringList keyExprs;
    for (const auto &t : plan_.tabs)
        if (t.identified)
            keyExprs << t.keyExprs;
    if (keyExprs.size() != plan_.keyWidth)
        return false;
    // Each key part among the batch's values of that part (marks ?1.. for the first part,
    // ?kBatch+1.. for the second): every row asked for comes, and a row of other parts' values
    // that comes with them is passed over.
    const auto marks = [](int part) {
        QStringList m;
        for (int i = 1; i <= kBatch; ++i)
            m << QStringLiteral("?%1").arg(part * kBatch + i);
        return m.join(u',');
    };
    QString q;
    if (plan_.table) {
        q = QStringLiteral("SELECT *, rowid FROM %1 WHERE rowid IN (%2)").arg(quoteName(plan_.tinfo->name), marks(0));
    } else {
        if (!plan_.parts)
            return false;
        QStringList among;
        for (int i = 0; i < plan_.keyWidth; ++i)
            among << keyExprs[i] + QStringLiteral(" IN (") + marks(i) + u')';
        q = QStringLiteral("SELECT ") + plan_.parts->columns + QStringLiteral(", ") +
            keyExprs.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + plan_.parts->from +
            QStringLiteral(" WHERE ") + among.join(QStringLiteral(" AND "));
        if (plan_.whereInFetch && !plan_.parts->where.isEmpty())
            q += QStringLiteral(" AND (") + plan_.parts->where + u')';
    }
    if (plan_.params.isEmpty()) {
        sqlite3_stmt *s = plan_.conn->cached(q, true);
        if (!s || sqlite3_column_count(s) != int(plan_.cols.size()) + plan_.keyWidth)
            return false;
        batchSql_ = q;
        batchShared_ = true;
    } else {
        Stmt probe = tryPrepare(plan_.db(), q);
        if (!probe || sqlite3_column_count(probe.get()) != int(plan_.cols.size()) + plan_.keyWidth)
            return false;
        batchStmt_ = std::move(probe);
        bindNamed(batchStmt_.get(), kSourceParams, plan_.params);
    }
    return true;
}

void RowCache::fetchBatch(long p, int dir, const KeyList &keys) {
    const int ncols = int(plan_.cols.size());
    const int kw = plan_.keyWidth;
    sqlite3_stmt *s = batchShared_ ? plan_.conn->cached(batchSql_, true) : batchStmt_.get();
    // Prepared again after the connection let it go, under another schema: the rows are read
    // one by one.
    if (!s || sqlite3_column_count(s) != ncols + kw)
        return;
    sqlite3_reset(s);
    std::map<std::array<qint64, kBatchKeyParts>, qint64> serialOf; // key → serial
    int k = 0;
    for (long q = p; k < readAhead_ && keys.has(q); q += dir) {
        const qint64 *key = keys.keyAt(q);
        if (std::find(key, key + kw, kNullKey) != key + kw || cache_.count(keys.serialAt(q)))
            continue;
        std::array<qint64, kBatchKeyParts> tuple{};
        for (int i = 0; i < kw; ++i) {
            sqlite3_bind_int64(s, i * kBatch + k + 1, key[i]);
            tuple[size_t(i)] = key[i];
        }
        ++k;
        serialOf.emplace(tuple, keys.serialAt(q));
    }
    for (; k < kBatch; ++k)
        for (int i = 0; i < kw; ++i)
            sqlite3_bind_null(s, i * kBatch + k + 1);
    if (cache_.size() + serialOf.size() > kCacheLimit)
        cache_.clear();
    while (step(plan_.db(), s)) {
        std::array<qint64, kBatchKeyParts> tuple{};
        for (int i = 0; i < kw; ++i)
            tuple[size_t(i)] = sqlite3_column_int64(s, ncols + i);
        const auto it = serialOf.find(tuple);
        if (it == serialOf.end())
            continue;
        cache_.insert_or_assign(it->second, std::optional<RawRow>(std::in_place, s, ncols));
        serialOf.erase(it);
    }
    sqlite3_reset(s);
    // What the batch did not give is gone or no longer in the source, as a single read says.
    for (const auto &[key, serial] : serialOf)
        cache_.insert_or_assign(serial, std::nullopt);
}

// The row at a position of a lazy recordset; nullptr when it is gone.
const RawRow *RowCache::rawAt(long p, const KeyList &keys) {
    if (refresh())
        readAhead_ = 1;
    const qint64 serial = keys.serialAt(p);
    if (!cache_.count(serial)) {
        const int dir = p < lastRead_ ? -1 : 1;
        if (readAhead_ > 1 && prepareBatch())
            fetchBatch(p, dir, keys);
        readAhead_ = std::min(readAhead_ * 2, int(kBatch));
    }
    lastRead_ = p;
    return fetch(serial, keys.keyAt(p));
}

void RowCache::keep(qint64 serial, std::optional<RawRow> &&row) {
    if (cache_.size() >= kCacheLimit)
        cache_.clear();
    cache_.insert_or_assign(serial, std::move(row));
}

void RowCache::close() {
    fetchStmt_.reset(nullptr);
    batchStmt_.reset(nullptr);
    rows_.clear();
    cache_.clear();
}

QString RowCache::checkInvariants() const {
    if (cache_.size() > kCacheLimit)
        return QStringLiteral("%1 rows cached, more than the %2 kept at most").arg(cache_.size()).arg(kCacheLimit);
    return {};
}

bool RowCache::comparable() {
    // Rows another connection wrote are seen when this one reads anew: what the cache holds from
    // before may differ from the catalogue until it is emptied.
    unsigned int version = 0;
    sqlite3_file_control(plan_.db(), "main", SQLITE_FCNTL_DATA_VERSION, &version);
    if (version != checkedVersion_) {
        foreignWriteSeen_ = foreignWriteSeen_ || checkedVersion_ != 0;
        checkedVersion_ = version;
    }
    if (cache_.empty())
        foreignWriteSeen_ = false;
    return !foreignWriteSeen_ && plan_.unchangedSince(cacheGen_);
}

} // namespace platform::db::detail

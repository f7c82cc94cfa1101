// The statement a walk steps along with the recordset.
#include "platform/db/RowWalk.h"

#include "platform/db/KeyList.h"
#include "platform/db/RecordsetSql.h"
#include "platform/db/RowCache.h"

#include <algorithm>

namespace platform::db::detail {

void RowWalk::close() {
    if (!walk_.open)
        return;
    sqlite3_reset(walk_.stmt.get());
    plan_.conn->endRead(walk_.stmt.get());
    walk_.open = false;
    walk_.onRow = false;
    walk_.kept.clear();
    run_ = 0;
}

bool RowWalk::walkKeyIs(sqlite3_stmt *s, int first, long p) const {
    const qint64 *key = keys_.keyAt(p);
    for (int i = 0; i < plan_.keyWidth; ++i) {
        // Null reads as 0: the type is asked only then.
        qint64 k = sqlite3_column_int64(s, first + i);
        if (k == 0 && sqlite3_column_type(s, first + i) == SQLITE_NULL)
            k = kNullKey;
        if (k != key[i])
            return false;
    }
    return true;
}

bool RowWalk::openWalk(long p) {
    // Two rows read one after the other start a walk; until then the statement is not even
    // prepared (a view whose first row is read and no other costs no walk).
    if (opens_ >= kWalkOpens || run_ < 2)
        return false;
    if (!walk_.stmt) {
        walk_.stmt = tryPrepare(plan_.db(), sql_);
        if (!walk_.stmt || sqlite3_column_count(walk_.stmt.get()) != int(plan_.cols.size()) + plan_.keyWidth) {
            walk_.stmt.reset(nullptr);
            sql_.clear();
            return false;
        }
        sorts_ = 0;
        Stmt plan = tryPrepare(plan_.db(), QStringLiteral("EXPLAIN QUERY PLAN ") + sql_);
        while (plan && sqlite3_step(plan.get()) == SQLITE_ROW)
            if (QByteArrayView(reinterpret_cast<const char *>(sqlite3_column_text(plan.get(), 3)))
                    .contains("TEMP B-TREE"))
                sorts_ = 1;
        // With a LIMIT SQLite sorts into a b-tree, row by row (spilling to temporary files
        // for a large view); without one it uses its merge sorter, several times faster.
        // A statement that sorts therefore has no OFFSET: the rows before the first wanted
        // are stepped over.
        if (sorts_ == 1) {
            walk_.stmt = tryPrepare(plan_.db(), sql_.chopped(kWalkOffset.size()));
            if (!walk_.stmt) {
                sql_.clear();
                return false;
            }
        }
        bindNamed(walk_.stmt.get(), kSourceParams, plan_.params);
    }
    // A statement that sorts reads every row before its first: worth it for a long walk only.
    if (run_ < (sorts_ ? std::max(kWalkWindow, keys_.size() / 16) : 2))
        return false;
    sqlite3_stmt *s = walk_.stmt.get();
    sqlite3_reset(s);
    if (sorts_ == 1) {
        for (long skipped = 0; skipped < p; ++skipped)
            if (sqlite3_step(s) != SQLITE_ROW) {
                sqlite3_reset(s);
                return false;
            }
    } else {
        sqlite3_bind_int64(s, 1, p);
    }
    walk_.open = true;
    walk_.onRow = false;
    walk_.at = p - 1;
    walk_.gen = plan_.conn->gen();
    walk_.pauses = plan_.conn->readPauses;
    plan_.conn->standingReads.push_back(s);
    ++opens_;
    return true;
}

bool RowWalk::to(long p) {
    if (sql_.isEmpty() || !plan_.lazy || !keys_.synced())
        return false;
    const bool wasOpen = walk_.open;
    if (walk_.open && walk_.pauses != plan_.conn->readPauses)
        close();
    if (walk_.open && walk_.gen != plan_.conn->gen()) {
        if (!plan_.unchangedSince(walk_.gen))
            close();
        else
            walk_.gen = plan_.conn->gen(); // what was written since left these rows alone
    }
    // Rows written as the walk goes (outside a transaction, or by others) would make a
    // statement that sorts sort again and again: the rest of this pass is read by key.
    if (wasOpen && !walk_.open && sorts_ == 1)
        opens_ = kWalkOpens;
    if (walk_.open && walk_.onRow && walk_.at == p)
        return true;
    if (p != last_) {
        run_ = p == last_ + 1 ? run_ + 1 : 0;
        last_ = p;
    }
    cache_.refresh();
    // A row the statement gave ahead of its turn is in the cache; rows read ahead by key
    // are passed over, so the statement stays with the walk_.
    if (walk_.open && walk_.kept.count(keys_.serialAt(p)))
        return false;
    if (!walk_.open && !openWalk(p))
        return false;
    if (p <= walk_.at || p > walk_.at + kWalkWindow)
        return false;
    sqlite3_stmt *s = walk_.stmt.get();
    const int nc = int(plan_.cols.size());
    const long n = keys_.size();
    walk_.onRow = false;
    for (long tries = 0; tries < 2 * kWalkWindow; ++tries) {
        if (sqlite3_step(s) != SQLITE_ROW)
            break; // the end, or an error the read by key reports
        if (walkKeyIs(s, nc, p)) {
            walk_.at = p;
            walk_.onRow = true;
            return true;
        }
        for (long q = p + 1; q < n && q <= p + kWalkWindow; ++q)
            if (walkKeyIs(s, nc, q)) {
                cache_.keep(keys_.serialAt(q), std::optional<RawRow>(std::in_place, s, nc));
                if (walk_.kept.size() >= 1024)
                    std::erase_if(walk_.kept, [&](const auto &k) { return k.second < p; });
                walk_.kept.emplace(keys_.serialAt(q), q);
                break;
            }
    }
    close();
    return false;
}

// A write to the row with `serial` leaves the walk's rows ahead as they are for rows of one
// table, and a row the walk has passed.
bool RowWalk::survivesWriteTo(qint64 serial) const {
    if (!walk_.open || walk_.pauses != plan_.conn->readPauses || !plan_.singleTable() ||
        !plan_.unchangedSince(walk_.gen))
        return false;
    if (walk_.at < 0 || walk_.at >= keys_.size())
        return false;
    if (keys_.serialAt(walk_.at) == serial || walk_.kept.count(serial))
        return true;
    if (plan_.table)
        return false;
    const long p = keys_.indexOf(serial);
    return p >= 0 && p <= walk_.at;
}

void RowWalk::useSql(const QString &sql) {
    drop();
    sql_ = sql;
}

void RowWalk::drop() {
    close();
    walk_.stmt.reset(nullptr);
}

bool RowWalk::survivesAdd() const {
    return !plan_.table && walk_.open && walk_.pauses == plan_.conn->readPauses && plan_.singleTable() &&
           plan_.unchangedSince(walk_.gen);
}

void RowWalk::wroteRow(qint64 serial) {
    walk_.gen = plan_.conn->gen();
    if (keys_.serialAt(walk_.at) == serial)
        walk_.onRow = false; // its values are the old ones
}

void RowWalk::wroteAdded() { walk_.gen = plan_.conn->gen(); }

QString RowWalk::checkInvariants() const {
    if (walk_.open && !walk_.stmt)
        return QStringLiteral("an open walk without its statement");
    if (walk_.onRow && !walk_.open)
        return QStringLiteral("a closed walk standing on a row");
    return {};
}

// A walk ended by a write or a bound of a transaction is closed at its next use: only a live one
// must stand within the list.
std::optional<long> RowWalk::standsAt() const {
    const bool live = walk_.open && walk_.pauses == plan_.conn->readPauses && plan_.unchangedSince(walk_.gen);
    if (live && walk_.onRow)
        return walk_.at;
    return std::nullopt;
}

} // namespace platform::db::detail

#include "platform/db/InvariantCheck.h"

#ifdef ORVALIS_CHECK_INVARIANTS

#include "platform/db/RecordsetImpl.h"

#include <cstdio>
#include <cstdlib>

namespace platform::db::detail {

namespace {

[[noreturn]] void broken(const Recordset::Impl &d, const QString &what) {
    std::fprintf(stderr, "recordset invariant broken (%s): %s\n", qPrintable(d.source), qPrintable(what));
    std::fflush(stderr);
    std::abort();
}

// The current row as the catalogue holds it now, read by its key through the recordset's own
// fetch: the row, nullopt when the catalogue has no such row in the source; false when it could
// not be read (locked by another connection), and nothing is compared.
bool catalogueRow(Recordset::Impl &d, const qint64 *key, std::optional<RawRow> &row) {
    sqlite3_stmt *s = d.conn->cached(d.fetchSql);
    const Reset r{s};
    bindNamed(s, kSourceParams, d.params);
    for (int i = 0; i < d.keyWidth; ++i) {
        if (key[i] == kNullKey)
            sqlite3_bind_null(s, i + 1);
        else
            sqlite3_bind_int64(s, i + 1, key[i]);
    }
    const int rc = sqlite3_step(s);
    if (rc == SQLITE_ROW)
        row.emplace(s, int(d.cols.size()));
    return rc == SQLITE_ROW || rc == SQLITE_DONE;
}

void checkRow(Recordset::Impl &d) {
    if (!d.lazy || d.fetchSql.isEmpty() || !d.conn->db)
        return;
    if (!d.cache.comparable())
        return;
    qint64 serial = 0;
    const qint64 *key = nullptr;
    if (d.keys.placedBySeek()) {
        if (!d.keys.onSeekedRow())
            return;
        serial = d.keys.currentSerial();
        key = d.keys.seekedKey();
    } else {
        if (!d.keys.hasCurrent())
            return;
        serial = d.keys.currentSerial();
        key = d.keys.keyAt(d.keys.pos());
    }
    const std::optional<RawRow> *kept = d.cache.find(serial);
    if (!kept)
        return;
    std::optional<RawRow> now;
    if (!catalogueRow(d, key, now))
        return;
    if (kept->has_value() != now.has_value())
        broken(d, *kept
                      ? QStringLiteral("the row cached at position %1 is gone from the catalogue").arg(d.keys.pos())
                      : QStringLiteral("the row cached as gone at position %1 is in the catalogue").arg(d.keys.pos()));
    if (!now)
        return;
    for (int c = 0; c < int(d.cols.size()); ++c) {
        const Kind kind = d.cols[size_t(c)].kind;
        const QVariant cached = (*kept)->value(c, kind), stored = now->value(c, kind);
        if (cached != stored && !(cached.isNull() && stored.isNull()))
            broken(d, QStringLiteral("field %1 of the row at position %2 is cached as '%3', the catalogue holds '%4'")
                          .arg(d.cols[size_t(c)].name)
                          .arg(d.keys.pos())
                          .arg(cached.toString(), stored.toString()));
    }
}

void check(Recordset::Impl &d) {
    if (!d.isOpen)
        return;
    const long n = d.keys.sizeSoFar(); // a list read on as needed is checked as far as it is read
    if (const QString fault = d.keys.checkInvariants(); !fault.isEmpty())
        broken(d, fault);
    if (!d.lazy && d.cache.rowCount() != size_t(n))
        broken(d, QStringLiteral("%1 rows read whole for %2 serials").arg(d.cache.rowCount()).arg(n));
    for (const QString &fault : {d.edit.checkInvariants(), d.cache.checkInvariants(), d.walk.checkInvariants()})
        if (!fault.isEmpty())
            broken(d, fault);
    // A walk ended by a write or a bound of a transaction is closed at its next use: only a live
    // one must stand within the list.
    if (const auto at = d.walk.standsAt(); at && (*at < 0 || *at >= n))
        broken(d, QStringLiteral("the walk stands at %1 outside the %2 rows").arg(*at).arg(n));
    checkRow(d);
}

} // namespace

InvariantCheck::~InvariantCheck() {
    try {
        check(rs_.impl());
    } catch (const DbError &e) {
        broken(rs_.impl(), QStringLiteral("the check itself failed: ") + e.description());
    }
}

} // namespace platform::db::detail

#endif

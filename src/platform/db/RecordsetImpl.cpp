// What works across a recordset's parts: the key list read with the rows and the reads that
// depend on it, what a rollback gives back, and a delete's row taken out of the list and rows.
#include "platform/db/RecordsetImpl.h"

namespace platform::db {

using namespace detail;

void Recordset::Impl::check() {
    if (!isOpen)
        throw DbError(errn::ObjectClosed, QStringLiteral("Object invalid or no longer set (the recordset is closed)."));
    conn->check();
    if (undo || edit.lastModifiedUnsettled())
        settleTransaction();
}

bool Recordset::Impl::inTransaction() const { return conn->inTrans && !sqlite3_get_autocommit(db()); }

// Called before the list or the rows read whole change.
void Recordset::Impl::keepForRollback() {
    if (table || !inTransaction() || (undo && undo->trans == conn->transId))
        return;
    undo = Undo{conn->transId, keys.save(), cache.wholeRows(), lazy, false};
}

void Recordset::Impl::noteLastModified(qint64 serial) {
    edit.noteLastModified(serial, inTransaction() ? conn->transId : 0);
}

// Once the transaction is over: a commit keeps everything, a rollback gives the list back and
// forgets a LastModified it undid, so neither leads to a row the rollback took away.
void Recordset::Impl::settleTransaction() {
    edit.settleLastModified(inTransaction());
    if (!undo || (inTransaction() && undo->trans == conn->transId))
        return;
    Undo u = std::move(*undo);
    undo.reset();
    if (!conn->rolledBack.contains(u.trans) || u.lazy != lazy)
        return;
    if (keys.same(u.list) && !u.rowsEdited)
        return;
    keys.restore(std::move(u.list));
    cache.giveBack(std::move(u.rows));
    cache.clear();
    search.forgetIndex();
    search.forgetProbes();
}

// A forward-only recordset reads its rows once, in order: every way back is refused alike.
void Recordset::Impl::refuseBack() const {
    if (type == RecordsetType::ForwardOnly)
        throw DbError(err::OperationNotSupported,
                      QStringLiteral("Operation is not supported for this type of object."));
}

void Recordset::Impl::leaveEdit() { edit.leave(); }

bool Recordset::Impl::adoptKeys(const Impl &from) {
    if (!from.lazy || from.table || from.keyWidth != keyWidth || from.tabs.size() < 1)
        return false;
    std::vector<const Tab *> mine, theirs;
    for (const Tab &t : tabs)
        if (t.identified)
            mine.push_back(&t);
    for (const Tab &t : from.tabs)
        if (t.identified)
            theirs.push_back(&t);
    if (mine.size() != theirs.size())
        return false;
    for (size_t i = 0; i < mine.size(); ++i)
        if (mine[i]->name.compare(theirs[i]->name, Qt::CaseInsensitive) != 0 || mine[i]->keyCols != theirs[i]->keyCols)
            return false;
    search.forgetProbes();
    keys.adopt(from.keys);
    cache.clear();
    return true;
}

// Reads the key list of a lazy dynaset; false when keys are not unique or not integers.
bool Recordset::Impl::loadKeys() {
    if (!keys.read(std::move(keyStmt)))
        return false;
    cache.listRead(keys.sizeSoFar()); // the first page is read at once
    search.forgetProbes();
    return true;
}

void Recordset::Impl::loadWhole(sqlite3_stmt *s, bool withKeys) {
    keys.clear();
    cache.clearRows();
    const int n = int(cols.size());
    std::vector<qint64> key;
    while (step(db(), s, sql)) {
        // Kept as SQLite gave them: a field becomes a value only when it is read.
        cache.addRow(s, n);
        key.clear();
        if (withKeys) {
            for (const auto &t : tabs) {
                if (!t.identified)
                    continue;
                for (int o : t.keyOrdinals)
                    key.push_back(sqlite3_column_type(s, o) == SQLITE_INTEGER ? sqlite3_column_int64(s, o) : kNullKey);
            }
        }
        keys.add(key.data(), key.size());
    }
    if (!withKeys)
        keyWidth = 0;
    keys.placeAtFirst();
}

bool Recordset::Impl::find(const QString &criteria, const QVariantList &values, long start, int dir) {
    check();
    leaveEdit();
    return search.find(criteria, values, start, dir);
}

// Takes the current row out of the list and the rows read whole; afterwards there is no
// current row and the position is the place of the row that followed.
void Recordset::Impl::removeCurrent() {
    const long p = keys.pos();
    if (p >= 0 && p < keys.size()) {
        keepForRollback();
        cache.drop(keys.serialAt(p));
        if (!lazy)
            cache.eraseRow(p);
    }
    keys.removeCurrent();
}

Value Recordset::Impl::cellAt(long p, int ordinal) {
    if (!lazy)
        return cache.row(p).value(ordinal, cols[size_t(ordinal)].kind);
    // A kept view is read by position in one pass (a report, an export): walked like rows
    // read by moving. A grid's reads by position are not, so no read stands while it waits.
    if (type == RecordsetType::Snapshot && walk.to(p))
        return readValue(walk.stmt(), ordinal, cols[size_t(ordinal)].kind);
    const RawRow *r = cache.rawAt(p, keys);
    return r ? r->value(ordinal, cols[size_t(ordinal)].kind) : Value();
}

// Table-type, placed by Seek or Bookmark: whether the row is still there. One that went away
// leaves the recordset as after a delete, in the row's place.
bool Recordset::Impl::seekedRowThere() {
    if (cache.fetch(keys.currentSerial(), keys.seekedKey()))
        return true;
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
    const RawRow *r =
        keys.placedBySeek() ? cache.fetch(keys.currentSerial(), keys.seekedKey()) : cache.rawAt(keys.pos(), keys);
    if (!r)
        throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
    return r;
}

// The current row as it stands, its fields not yet made values (Edit keeps it).
RawRow Recordset::Impl::currentRow() {
    if (!lazy) {
        if (!keys.hasCurrent())
            noCurrent();
        return cache.row(keys.pos());
    }
    if (keys.hasCurrent() && walk.to(keys.pos()))
        return RawRow(walk.stmt(), int(cols.size()));
    return *currentRaw();
}

Value Recordset::Impl::currentCell(int ordinal) {
    const Kind kind = cols[size_t(ordinal)].kind;
    // A forward-only recordset reads each row once, first to last: its fields are not kept.
    const bool once = type == RecordsetType::ForwardOnly;
    if (!lazy) {
        if (!keys.hasCurrent())
            noCurrent();
        const RawRow &r = cache.row(keys.pos());
        return once ? r.peek(ordinal, kind) : r.value(ordinal, kind);
    }
    if (keys.hasCurrent() && walk.to(keys.pos()))
        return readValue(walk.stmt(), ordinal, kind);
    const RawRow *r = currentRaw(true);
    return once ? r->peek(ordinal, kind) : r->value(ordinal, kind);
}

} // namespace platform::db

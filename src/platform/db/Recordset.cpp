// Recordsets over the catalogue.
//
// A dynaset over a query whose rows come from identifiable table rows keeps only the keys of its
// rows, in order, and reads a row's values when asked (a small cache holds recent rows). A row's
// key is the tuple of the row ids (or integer keys) of the tables its fields come from; writes
// through the recordset go to those tables by that key, so a grid over a join edits the table
// that owns the field. Queries that are not built from identifiable rows (totals, DISTINCT over
// computed columns, nested totals queries) and snapshots are read whole.
//
// A table-type recordset orders the rows of one table by its current index. It stays live: when
// anything was written since its key list was read, the list is read again before positions are
// used; Seek and reading the current row need no list at all, so a Seek per file during an import
// stays cheap.
#include "platform/db/RecordsetImpl.h"

#include "platform/db/InvariantCheck.h"
#include "platform/db/RecordsetOpen.h"
#include "platform/db/WriteScope.h"

#include <algorithm>

namespace platform::db {

using namespace detail;

Recordset::Impl::~Impl() {
    walk.close();
    if (table)
        conn->unwatch(&keys);
}

Recordset::Recordset(std::unique_ptr<Impl> d) : d_(std::move(d)) {}
Recordset::~Recordset() = default;

RecordsetType Recordset::type() const { return d_->type; }
QString Recordset::source() const { return d_->source; }
bool Recordset::updatable() const {
    return d_->updatable && d_->type != RecordsetType::Snapshot && d_->type != RecordsetType::ForwardOnly;
}

void Recordset::moveFirst() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    d.walk.newPass();
    if (d.table)
        d.keys.sync();
    if (d.keys.empty())
        noCurrent();
    if (d.keys.pos() > 0)
        d.refuseBack();
    d.keys.setPos(0);
}

void Recordset::moveLast() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    if (d.table)
        d.keys.sync();
    if (d.keys.empty())
        noCurrent();
    d.keys.setPos(d.keys.size() - 1);
}

void Recordset::moveNext() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    d.keys.sync();
    d.keys.next();
}

void Recordset::movePrevious() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    d.keys.sync();
    if (d.type == RecordsetType::ForwardOnly)
        throw DbError(err::OperationNotSupported,
                      QStringLiteral("Operation is not supported for this type of object."));
    d.keys.previous();
}

void Recordset::move(long rows) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    if (rows < 0)
        d.refuseBack();
    d.keys.sync();
    d.keys.moveBy(rows);
}

bool Recordset::bof() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (d.keys.onSeekedRow() && d.seekedRowThere())
        return false;
    d.keys.sync();
    return d.keys.atBof();
}

bool Recordset::eof() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (d.keys.onSeekedRow() && d.seekedRowThere())
        return false;
    d.keys.sync();
    return d.keys.atEof();
}

long Recordset::recordCount() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    return d.keys.count();
}

long Recordset::rowsKnown() const {
    const Impl &d = *d_;
    return d.keys.complete() ? recordCount() : d.keys.sizeSoFar();
}

bool Recordset::allRowsKnown() const { return d_->keys.complete(); }

bool Recordset::readOnFor(std::chrono::nanoseconds budget) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    return d.keys.readOnFor(budget);
}

long Recordset::absolutePosition() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.keys.sync();
    return d.keys.hasCurrent() ? d.keys.pos() : -1;
}

void Recordset::setAbsolutePosition(long position) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    d.keys.sync();
    if (!d.keys.has(position))
        throw DbError(3001, QStringLiteral("Invalid argument: there is no record at position %1.").arg(position));
    if (position < d.keys.pos())
        d.refuseBack();
    d.keys.setPos(position);
}

Bookmark Recordset::bookmark() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.keys.hasCurrent())
        noCurrent();
    return encodeBookmark(d.keys.currentSerial());
}

void Recordset::setBookmark(const Bookmark &b) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    const auto serial = decodeBookmark(b);
    if (!serial)
        throw DbError(3159, QStringLiteral("Not a valid bookmark."));
    if (d.table) {
        if (!d.keys.placeOnBookmark(*serial))
            throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
        return;
    }
    if (d.keys.beforeRequery(*serial))
        throw DbError(3159, QStringLiteral("Not a valid bookmark."));
    const long p = d.keys.positionOf(*serial);
    if (p < 0)
        throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
    if (p < d.keys.pos())
        d.refuseBack();
    d.keys.setPos(p);
}

Bookmark Recordset::lastModified() const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.edit.lastModified())
        noCurrent();
    return encodeBookmark(*d.edit.lastModified());
}

void Recordset::requery() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.leaveEdit();
    d.conn->readAnew(); // a requery sees what others wrote meanwhile
    d.cache.clear();
    d.walk.newPass();
    if (d.table) {
        d.keys.forgetTableList();
        d.keys.sync();
        d.keys.setPos(d.keys.empty() ? -1 : 0);
        return;
    }
    d.keepForRollback();
    // Every requery starts a numbering of its own, also after a list that gave out no number (an
    // empty one), so a rollback tells the list it gives back from the one read meanwhile.
    d.keys.startNumbering();
    if (d.lazy && d.loadKeys())
        return;
    // Read anew (the rows' keys may no longer be unique): the new list numbers its rows on from
    // the old one's, so an old bookmark is known for what it is.
    auto fresh = detail::openRecordset(d.conn, d.source, d.type, d.params);
    Impl &f = *fresh->d_;
    f.keys.numberAfter(d.keys);
    f.edit.takeLastModified(d.edit);
    f.undo = std::move(d.undo);
    d_ = std::move(fresh->d_);
}

void Recordset::findFirst(const QString &criteria, const QVariantList &values) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (d.keys.pos() > 0)
        d.refuseBack();
    d.find(criteria, values, 0, 1);
}

void Recordset::findLast(const QString &criteria, const QVariantList &values) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.refuseBack();
    d.keys.sync();
    d.find(criteria, values, d.keys.size() - 1, -1);
}

void Recordset::findNext(const QString &criteria, const QVariantList &values) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.keys.sync();
    d.find(criteria, values, d.keys.nextStart(), 1);
}

void Recordset::findPrevious(const QString &criteria, const QVariantList &values) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.refuseBack();
    d.keys.sync();
    d.find(criteria, values, d.keys.previousStart(), -1);
}

bool Recordset::noMatch() const { return d_->search.noMatch(); }

void Recordset::setIndex(const QString &indexName) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.table)
        throw DbError(err::OperationNotSupported,
                      QStringLiteral("Operation is not supported for this type of object."));
    const IndexInfo *ix = d.tinfo->index(stripBrackets(indexName));
    if (!ix)
        throw DbError(3800, QStringLiteral("'%1' is not an index in this table.").arg(indexName));
    d.leaveEdit();
    d.keys.setIndex(*ix);
    d.setTableOrder();
}

QString Recordset::index() const { return d_->keys.indexName(); }

void Recordset::seek(const QString &op, const QVariantList &keyValues) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.table)
        throw DbError(err::OperationNotSupported,
                      QStringLiteral("Operation is not supported for this type of object."));
    if (d.keys.indexCols().isEmpty())
        throw DbError(3019, QStringLiteral("Operation invalid without a current index."));
    const QString o = op.trimmed();
    if (o != QLatin1String("=") && o != QLatin1String(">=") && o != QLatin1String(">") && o != QLatin1String("<=") &&
        o != QLatin1String("<"))
        throw DbError(3001, QStringLiteral("Invalid argument: Seek comparison '%1'.").arg(op));
    const int k = int(keyValues.size());
    if (k < 1 || k > d.keys.indexCols().size())
        throw DbError(
            3001, QStringLiteral("Invalid argument: Seek needs 1 to %1 key values.").arg(d.keys.indexCols().size()));
    d.leaveEdit();
    d.search.setNoMatch(!d.keys.seek(o, keyValues));
}

int Recordset::fieldCount() const { return int(d_->cols.size()); }

QString Recordset::fieldName(int ordinal) const {
    if (ordinal < 0 || ordinal >= int(d_->cols.size()))
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    return d_->cols[size_t(ordinal)].name;
}

int Recordset::fieldOrdinal(const QString &name) const {
    // Callers name the same few fields again and again (an import sets some twenty per song):
    // the answer for a spelling is kept, sparing the case folding.
    Impl &d = *d_;
    if (!d.namesSeen)
        d.namesSeen = std::make_unique<TextMemo<int>>();
    if (const int *seen = d.namesSeen->find(name))
        return *seen;
    int o = -1;
    if (const auto it = d.ordinalMemo.constFind(name); it != d.ordinalMemo.constEnd()) {
        o = *it;
    } else {
        o = d.ordinals.value(fold(stripBrackets(name)), -1);
        if (d.ordinalMemo.size() >= 512)
            d.ordinalMemo.clear();
        d.ordinalMemo.insert(name, o);
    }
    d.namesSeen->put(name, o);
    return o;
}

Value Recordset::value(int ordinal) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (ordinal < 0 || ordinal >= int(d.cols.size()))
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    if (const auto edited = d.edit.value(ordinal))
        return *edited;
    return d.currentCell(ordinal);
}

Value Recordset::value(const QString &name) const {
    const int o = fieldOrdinal(name);
    if (o < 0)
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(name));
    return value(o);
}

void Recordset::setValue(int ordinal, const Value &v) {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (ordinal < 0 || ordinal >= int(d.cols.size()))
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    d.edit.set(ordinal, v);
}

void Recordset::setValue(const QString &name, const Value &v) {
    const int o = fieldOrdinal(name);
    if (o < 0)
        throw DbError(err::ItemNotFound, QStringLiteral("Item not found in this collection: '%1'.").arg(name));
    setValue(o, v);
}

Value Recordset::valueAt(long position, int ordinal) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.keys.sync();
    if (!d.keys.has(position) || ordinal < 0 || ordinal >= int(d.cols.size()))
        return Value();
    return d.cellAt(position, ordinal);
}

Bookmark Recordset::bookmarkAt(long position) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.keys.sync();
    if (!d.keys.has(position))
        return Bookmark();
    return encodeBookmark(d.keys.serialAt(position));
}

long Recordset::positionOf(const Bookmark &b) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    const auto serial = decodeBookmark(b);
    return serial ? d.keys.positionOf(*serial) : -1;
}

namespace {

// A read-only recordset over translated `sql` that takes the keys of `from` (see keptView).
std::unique_ptr<Recordset> openKept(const Recordset::Impl &from, const QString &source, const QString &sql) {
    auto v = std::make_unique<Recordset::Impl>();
    v->conn = from.conn;
    v->type = RecordsetType::Dynaset; // read like a dynaset, then made read-only
    v->source = source;
    v->params = from.params;
    v->cache.startAt(from.conn->gen());
    v->keysFrom = &from;
    try {
        v->openQuery(sql);
    } catch (const DbError &) {
        return nullptr;
    }
    v->keysFrom = nullptr;
    if (!v->lazy)
        return nullptr;
    v->type = RecordsetType::Snapshot;
    v->updatable = false;
    return std::make_unique<Recordset>(std::move(v));
}

} // namespace

std::unique_ptr<Recordset> Recordset::keptView(const QString &select) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.lazy || d.table)
        return nullptr;
    QString sql;
    try {
        sql = d.conn->translate(select, d.params);
    } catch (const DbError &) {
        return nullptr;
    }
    return openKept(d, select, sql);
}

std::unique_ptr<Recordset> Recordset::keptView(const QStringList &fields) const {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (!d.lazy || d.table || !d.parts || d.parts->distinct || fields.isEmpty())
        return nullptr;
    // Each field by its expression in the FROM scope, under the name this recordset gives it.
    const QHash<QString, QString> &names = d.search.findNames();
    QStringList columns;
    for (const QString &f : fields) {
        const int o = fieldOrdinal(f);
        if (o < 0)
            return nullptr;
        const auto it = names.constFind(fold(d.cols[size_t(o)].name));
        if (it == names.constEnd())
            return nullptr;
        columns << *it + QStringLiteral(" AS ") + quoteName(d.cols[size_t(o)].name);
    }
    QString sql =
        QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") + d.parts->from;
    if (!d.parts->where.isEmpty())
        sql += QStringLiteral(" WHERE ") + d.parts->where;
    if (!d.parts->orderBy.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + d.parts->orderBy;
    return openKept(d, d.source, sql);
}

void Recordset::addNew() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.requireUpdatable();
    d.edit.addNew();
}

void Recordset::edit() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.requireUpdatable();
    if (!d.keys.hasCurrent())
        noCurrent();
    d.edit.edit(d.currentRow(), d.keys);
}

void Recordset::update() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (d.edit.mode() == EditMode::None)
        throw DbError(err::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    if (d.edit.mode() == EditMode::Edit) {
        if (d.edit.anyAssigned())
            d.updateEdited();
        else
            d.noteLastModified(d.edit.editSerial());
    } else {
        d.updateAdded();
    }
    d.edit.leave();
}

void Recordset::cancelUpdate() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    if (d.edit.mode() == EditMode::None)
        throw DbError(err::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    d.leaveEdit();
}

void Recordset::deleteRecord() {
    const InvariantCheck checked(*this);
    Impl &d = *d_;
    d.check();
    d.requireUpdatable();
    d.leaveEdit();
    if (d.keys.onSeekedRow() && d.keys.fresh()) {
        // After a Seek: the row goes by its row id and stays in the key list as a hole until
        // positions are used again.
        const qint64 rowid = d.keys.currentSerial();
        {
            const WriteScope write(*d.conn, WriteScope::Effect::MayRemove, {d.tabs[0].slot});
            d.runWrite(QStringLiteral("DELETE FROM %1 WHERE rowid = ?1").arg(quoteName(d.tinfo->name)),
                       {QVariant(rowid)});
            if (sqlite3_changes(d.db()) == 0)
                throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
        }
        d.cache.drop(rowid);
        d.keys.holeAtSeekedRow();
        return;
    }
    d.keys.sync(); // a table-type recordset removes the row from its list by position
    if (!d.keys.hasCurrent())
        noCurrent();
    if (d.primaryTab < 0)
        throw DbError(errn::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
    const Tab &t = d.tabs[size_t(d.primaryTab)];
    std::vector<qint64> key;
    d.keys.currentKey(key);
    if (!keyKnown(t, key))
        throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
    // A joined row whose other part went away is deleted already, as Edit finds (3167).
    if (d.lazy && !d.singleTable())
        (void)d.currentRaw();
    QVariantList binds;
    const QString where = keyWhere(t, binds, key);
    {
        const WriteScope write(*d.conn, WriteScope::Effect::MayRemove, {t.slot});
        d.runWrite(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteName(t.name), where), binds);
        // Deleted by another writer since it was read: as Edit says, not a success.
        if (sqlite3_changes(d.db()) == 0)
            throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
    }
    if (d.table)
        d.keys.keptFresh(); // the list stays current: the row is taken out below
    d.removeCurrent();
}

EditMode Recordset::editMode() const { return d_->edit.mode(); }

void Recordset::close() {
    Impl &d = *d_;
    d.isOpen = false;
    if (d.table)
        d.conn->unwatch(&d.keys);
    d.walk.drop();
    d.edit.close();
    d.keys.close();
    d.cache.close();
}

bool Recordset::isOpen() const { return d_->isOpen && d_->conn->db; }

namespace detail {

std::unique_ptr<Recordset> openRecordset(const std::shared_ptr<Conn> &conn, const QString &source, RecordsetType type,
                                         const QVariantList &values) {
    conn->check();
    auto d = std::make_unique<Recordset::Impl>();
    d->conn = conn;
    d->type = type;
    d->source = source;
    d->params = values;
    d->cache.startAt(conn->gen());
    const QString src = source.trimmed();
    QString jetSql = src;
    if (isOneName(src)) {
        if (!values.isEmpty())
            throw DbError(3001, QStringLiteral("Invalid argument: values are bound to the ? marks of a SELECT only."));
        const QString name = stripBrackets(src);
        if (const TableInfo *t = conn->table(name)) {
            if (type == RecordsetType::Table) {
                d->openTable(t);
                return std::make_unique<Recordset>(std::move(d));
            }
            jetSql = QStringLiteral("SELECT * FROM [%1]").arg(t->name);
        } else if (const auto q = conn->savedQuery(name)) {
            jetSql = *q;
        } else {
            throw DbError(errn::NoSuchTable, QStringLiteral("Cannot find the input table or query '%1'.").arg(name));
        }
    }
    if (type == RecordsetType::Table)
        throw DbError(errn::InvalidOperation,
                      QStringLiteral("Invalid operation: a table-type recordset needs a table name."));
    d->openQuery(conn->translate(jetSql, values));
    return std::make_unique<Recordset>(std::move(d));
}

} // namespace detail

} // namespace platform::db

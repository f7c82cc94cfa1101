// Where a recordset stands: the key list kept current, positions, the table index and the place
// of a deleted row.
#include "platform/db/KeyList.h"

#include "platform/db/RecordsetSql.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

namespace platform::db::detail {

// Consumes u and keeps the current row by its serial, not its index. Example: standing on serial 7
// at position 3, if the restored list has 7 at index 5 the position becomes 5; if 7 is gone it
// becomes the row count, or -1 when the recordset stood before the first row.
void KeyList::restore(Saved &&u) {
    // The row it stands on stays current where the list has it again; a row the rollback
    // took away leaves it past the last row.
    const bool atBof = pos_ < 0 && !curDeleted_;
    qint64 current = -1;
    if (curDeleted_)
        current = deletedSerial_;
    else if (pos_ >= 0 && pos_ < long(serials_.size()))
        current = serials_[size_t(pos_)];
    // beforeChange_ runs before any member changes; reading is stopped and its failure cleared
    // before the lists are replaced.
    beforeChange_();
    stopReading();
    readFailed_.reset();
    serials_ = std::move(u.serials);
    keys_ = std::move(u.keys);
    bookmarkBase_ = u.bookmarkBase;
    // The serial-to-index map and the ordered-keys generation describe the old list, so both are
    // dropped.
    posIndexValid_ = false;
    keysOrderedGen_.reset();
    const long at = current >= 0 ? serials_.indexOf(current) : -1;
    if (at >= 0)
        setPos(at);
    else
        setPos(atBof ? -1 : long(serials_.size()));
}

// Reads every rowid through plan_.keySql into both serials_ and keys_, so for a table-type list
// the two hold the same values. keysGen_ takes the connection's generation, and posValid_ is
// cleared so that sync must find the position again.
void KeyList::reloadTableKeys() {
    beforeChange_();
    serials_.clear();
    keys_.clear();
    Stmt s = prepare(plan_.db(), plan_.keySql);
    while (step(plan_.db(), s.get(), plan_.keySql)) {
        const qint64 id = sqlite3_column_int64(s.get(), 0);
        serials_.push_back(id);
        keys_.push_back(id);
    }
    keysLoaded_ = true;
    keysGen_ = plan_.conn->gen();
    posIndexValid_ = false;
    posValid_ = false;
    // The reloaded list no longer holds any deleted row, so pending holes are dropped.
    holes_.clear();
}

// Takes the rows deleted after Seeks out of the key list. When the last delete is still the
// recordset's state, the position becomes the row that followed the deleted one.
void KeyList::dropHoles() {
    if (holes_.empty())
        return;
    beforeChange_();
    const std::unordered_set<qint64> gone(holes_.begin(), holes_.end());
    // at is the index, in the old list, of the most recently deleted hole; it is -1 when the list
    // was never loaded.
    const long at = keysLoaded_ ? tablePos(holes_.back()) : -1;
    long following = -1;
    std::vector<qint64> kept;
    // The min keeps the reserve count from going below zero when there are more holes than rows.
    kept.reserve(serials_.size() - std::min(serials_.size(), holes_.size()));
    for (size_t i = 0; i < serials_.size(); ++i) {
        // following becomes the index in the new list of the first kept row at or after the last
        // hole. Example: serials 10,20,30,40 with holes 20,30: at is 2, and when i reaches 2 one
        // row is kept, so following is 1, which is 40.
        if (long(i) == at)
            following = long(kept.size());
        if (!gone.count(serials_[i]))
            kept.push_back(serials_[i]);
    }
    // serials_ is assigned before kept is moved into keys_; the reverse order would copy an empty
    // vector.
    serials_.assign(kept);
    keys_ = std::move(kept);
    holes_.clear();
    posIndexValid_ = false;
    if (curDeleted_ && !posValid_) {
        // When the last hole was not in the list, the position falls past the last row.
        pos_ = following >= 0 ? following : long(serials_.size());
        posValid_ = true;
    }
}

// The map from rowid to index is built lazily and rebuilt after any change that cleared
// posIndexValid_; a rowid not in the list gives -1.
long KeyList::tablePos(qint64 rowid) {
    if (!posIndexValid_) {
        posIndex_.clear();
        posIndex_.reserve(serials_.size());
        for (size_t i = 0; i < serials_.size(); ++i)
            posIndex_.emplace(serials_[i], long(i));
        posIndexValid_ = true;
    }
    const auto it = posIndex_.find(rowid);
    return it == posIndex_.end() ? -1 : it->second;
}

// Table-type: makes the key list current and finds the current row in it. A current row
// that went away meanwhile leaves the recordset as after a delete: MoveNext goes on with
// the row that followed it.
void KeyList::sync() {
    if (synced())
        return;
    dropHoles();
    if (fresh() && posValid_)
        return;
    // The kind of place is taken from the old list, before it may be reloaded below.
    enum class Where { Bof, Eof, OnRow, AfterDelete, Unknown } where = Where::Unknown;
    const long n = long(serials_.size());
    if (!posValid_)
        where = haveCur_ ? Where::OnRow : Where::Unknown;
    else if (curDeleted_)
        where = Where::AfterDelete;
    else if (pos_ < 0)
        where = Where::Bof;
    else if (pos_ >= n)
        where = Where::Eof;
    else
        where = Where::OnRow;
    // Up to 64 serials after the current row, or from a deleted row's place, are kept so that a
    // successor can still be found if the current row disappears. From position 5 these are the
    // serials at 6 through 69.
    std::vector<qint64> following;
    if (posValid_ && (where == Where::OnRow || where == Where::AfterDelete)) {
        if (where == Where::OnRow)
            curSerial_ = serials_[size_t(pos_)];
        // After a delete, pos_ already names the row that followed, so the search starts at pos_
        // itself.
        for (long p = std::max(0L, where == Where::OnRow ? pos_ + 1 : pos_); p < n && following.size() < 64; ++p)
            following.push_back(serials_[size_t(p)]);
    }
    // The list is reloaded only when it is stale.
    if (!fresh())
        reloadTableKeys();
    const long m = long(serials_.size());
    switch (where) {
    case Where::Bof:
    case Where::Unknown:
        // No place known (a row deleted after a Seek, then another index): before the first row.
        pos_ = -1;
        curDeleted_ = false;
        break;
    // At the end stays at the end: the new row count.
    case Where::Eof: pos_ = m; break;
    case Where::OnRow:
        // The current row still exists, so the position becomes its index in the new list.
        if (const long p = tablePos(curSerial_); p >= 0) {
            pos_ = p;
            break;
        }
        // The current row vanished, so it is treated like a row deleted elsewhere, and the code
        // falls through to find the row that now follows it.
        haveCur_ = false;
        curDeleted_ = true;
        deletedSerial_ = curSerial_;
        deletedElsewhere_ = true;
        [[fallthrough]];
    case Where::AfterDelete:
        // With saved index values for the deleted row, the number of rows sorting before it is the
        // index of the row that now follows it.
        if (const auto p = placeOfDeleted(deletedSerial_)) {
            pos_ = *p;
            break;
        }
        // Otherwise the first of the saved followers still in the list is taken, or past the last
        // row if none is left.
        pos_ = m;
        for (qint64 f : following)
            if (const long p = tablePos(f); p >= 0) {
                pos_ = p;
                break;
            }
        break;
    }
    posValid_ = true;
}

// A stale table-type list asks SQLite for count(*) rather than reloading; otherwise holes not yet
// dropped are subtracted from size().
long KeyList::count() {
    if (plan_.table && !fresh()) {
        sqlite3_stmt *s =
            plan_.conn->cached(QStringLiteral("SELECT count(*) FROM %1").arg(quoteName(plan_.tinfo->name)));
        const Reset r{s};
        step(plan_.db(), s);
        return long(sqlite3_column_int64(s, 0));
    }
    return size() - long(holes_.size());
}

// Where a forward search begins: at a deleted row's place (which already names its follower), just
// after the current row, or past the end when pos_ lies beyond the rows; otherwise at the first
// row.
long KeyList::nextStart() const {
    long start = 0;
    if (curDeleted_)
        start = pos_;
    else if (hasCurrent())
        start = pos_ + 1;
    else if (pos_ >= 0 && !has(pos_))
        start = size();
    return start;
}

// Where a backward search begins: the row before the current or deleted place, -1 from before the
// first row, and otherwise the last row, so at the end of 10 rows it is 9.
long KeyList::previousStart() const {
    if (curDeleted_ || hasCurrent())
        return pos_ - 1;
    return pos_ < 0 ? -1 : size() - 1;
}

// setPos clears the deleted state and, for a table, keeps curSerial_ in step, so that
// currentTableRow agrees with the position.
void KeyList::setPos(long p) {
    has(p); // a place past the rows read so far is where the list reads on to
    pos_ = p;
    posValid_ = true;
    curDeleted_ = false;
    if (plan_.table) {
        haveCur_ = p >= 0 && p < long(serials_.size());
        if (haveCur_)
            curSerial_ = serials_[size_t(p)];
    }
}

// After a delete, pos_ already names the next row, so MoveNext stays on it rather than skipping
// one; a pos_ past the rows read becomes size().
void KeyList::next() {
    if (curDeleted_) {
        setPos(pos_ < 0 || has(pos_) ? pos_ : size());
        return;
    }
    // noCurrent is called on an empty list, or when pos_ is already past the last row.
    if (serials_.empty() || (pos_ >= 0 && !has(pos_)))
        noCurrent();
    setPos(pos_ + 1);
}

void KeyList::previous() {
    // After a delete, MovePrevious goes to the row before the deleted row's place, never below -1.
    if (curDeleted_) {
        setPos(std::max(pos_ - 1, -1L));
        return;
    }
    if (pos_ < 0 || serials_.empty())
        noCurrent();
    setPos(pos_ - 1);
}

// Example: from position 3, moving -10 gives -1 (before the first row); moving past the last row
// gives size().
void KeyList::moveBy(long rows) {
    if (!hasCurrent())
        noCurrent();
    const long to = pos_ + rows;
    setPos(to < 0 ? -1 : has(to) ? to : size());
}

long KeyList::positionOf(qint64 serial) {
    // A table-type list is synced first, so the index it returns matches the table as it is now.
    if (plan_.table) {
        sync();
        return tablePos(serial);
    }
    return serials_.indexOf(serial);
}

// The current row, when a table-type recordset knows one.
std::optional<qint64> KeyList::currentTableRow() const {
    // A deleted row gives none. An unknown position, as after a Seek, gives curSerial_ when there
    // is a current row. Otherwise the row at pos_ is returned.
    if (curDeleted_)
        return std::nullopt;
    if (!posValid_)
        return haveCur_ ? std::optional<qint64>(curSerial_) : std::nullopt;
    if (pos_ >= 0 && pos_ < long(serials_.size()))
        return serials_[size_t(pos_)];
    return std::nullopt;
}

// Reads the current row's index values unless they are still those last read.
void KeyList::keepAnchor() {
    if (!plan_.isOpen)
        return;
    const auto row = currentTableRow();
    // The values are read again only when the row or the connection's generation differs from
    // those of the saved anchor.
    if (!row || (anchor_ && anchor_->row == *row && anchor_->gen == plan_.conn->gen()))
        return;
    QStringList fields;
    for (const QString &c : indexCols_)
        fields << quoteName(c);
    // rowid comes last, so the anchor holds the index values and then the rowid, which is the full
    // sort key that placeOfDeleted compares.
    fields << QStringLiteral("rowid");
    sqlite3_stmt *s = plan_.conn->cached(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1")
                                             .arg(fields.join(QStringLiteral(", ")), quoteName(plan_.tinfo->name)));
    const Reset r{s};
    sqlite3_bind_int64(s, 1, *row);
    // When the row no longer exists nothing is read and anchor_ is left as it was; placeOnBookmark
    // resets it first so that it can tell.
    if (step(plan_.db(), s))
        takeAnchor(s, 0, *row);
}

// The index values at columns from `first` on of a statement standing on the row.
void KeyList::takeAnchor(sqlite3_stmt *s, int first, qint64 row) {
    Anchor a;
    a.row = row;
    a.gen = plan_.conn->gen();
    // The loop runs one more time than there are index columns, so the trailing rowid column is
    // read too; seek's statement repeats rowid at its end for this reason.
    for (int i = 0; i <= int(indexCols_.size()); ++i) {
        const int c = first + i;
        switch (sqlite3_column_type(s, c)) {
        case SQLITE_NULL: a.values << QVariant(); break;
        case SQLITE_INTEGER: a.values << QVariant(qint64(sqlite3_column_int64(s, c))); break;
        case SQLITE_FLOAT: a.values << QVariant(sqlite3_column_double(s, c)); break;
        default:
            // Text and blob values are both read as UTF-8 text.
            a.values << QVariant(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(s, c)),
                                                   sqlite3_column_bytes(s, c)));
        }
    }
    anchor_ = std::move(a);
}

// How many rows of the index sort before the deleted row `row`; nullopt without its values.
std::optional<long> KeyList::placeOfDeleted(qint64 row) {
    if (!anchor_ || anchor_->row != row)
        return std::nullopt;
    QStringList fields;
    for (const QString &c : indexCols_)
        fields << quoteName(c);
    fields << QStringLiteral("rowid");
    // The anchor's values are bound as parameters 1 and up, in the order of fields. Example: on an
    // index of one column, a deleted row with four rows sorting before it gives 4.
    sqlite3_stmt *s =
        plan_.conn->cached(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                               .arg(quoteName(plan_.tinfo->name), indexCompare(fields, QStringLiteral("<"), 1)));
    const Reset r{s};
    for (int i = 0; i < int(anchor_->values.size()); ++i)
        bindValue(s, i + 1, anchor_->values[i]);
    step(plan_.db(), s);
    return long(sqlite3_column_int64(s, 0));
}

void KeyList::currentKey(std::vector<qint64> &out) const {
    // A table-type list whose position is unknown gives just the current rowid; a list with no key
    // parts gives an empty key.
    if (plan_.table && !posValid_) {
        out.assign(1, curSerial_);
        return;
    }
    if (plan_.keyWidth == 0) {
        out.clear();
        return;
    }
    const qint64 *k = keyAt(pos_);
    out.assign(k, k + plan_.keyWidth);
}

// Copies from's key parts and numbers the rows afresh from 0 to n-1. The next serial is n, and the
// position is the first row, or -1 when the list is empty.
void KeyList::adopt(const KeyList &from) {
    from.size(); // read to its end
    beforeChange_();
    stopReading();
    readFailed_.reset();
    keys_ = from.keys_;
    serials_.assignRun(0, from.serials_.size());
    nextSerial_ = qint64(serials_.size());
    pos_ = serials_.empty() ? -1 : 0;
    curDeleted_ = false;
}

void KeyList::clear() {
    stopReading();
    readFailed_.reset();
    serials_.clear();
    keys_.clear();
}

qint64 KeyList::add(const qint64 *key, size_t parts) {
    // size() is called first so that the list is read to its end and the new row comes after every
    // existing row.
    size();
    const bool atEof = !curDeleted_ && pos_ >= long(serials_.size()); // stays past the last row
    const qint64 serial = nextSerial_++;
    serials_.push_back(serial);
    // Example: with 5 rows and pos_ 5 (past the end), the add moves pos_ to 6, so the recordset
    // stays past the last row.
    if (atEof)
        pos_ = long(serials_.size());
    keys_.insert(keys_.end(), key, key + parts);
    return serial;
}

void KeyList::placeAtFirst() {
    pos_ = serials_.empty() ? -1 : 0;
    curDeleted_ = false;
}

// Raises every serial by old's next serial so none collides with one that old gives. Example:
// old's next serial is 100, so serials 0 to 4 become 100 to 104, and the next serial goes from 5
// to 105.
void KeyList::numberAfter(const KeyList &old) {
    old.size(); // read to its end: no serial it gives later meets one of this list's
    serials_.shift(old.nextSerial_);
    nextSerial_ += old.nextSerial_;
    bookmarkBase_ = old.nextSerial_;
}

// pos_ is left unchanged, so it now names the row that followed the deleted one. The row's key
// parts are removed from p times keyWidth on: with a width of 2 and p 3, parts 6 and 7 go.
void KeyList::removeCurrent() {
    size();
    const long p = pos_;
    if (p >= 0 && p < long(serials_.size())) {
        deletedSerial_ = serials_[size_t(p)];
        serials_.erase(size_t(p));
        if (plan_.keyWidth > 0)
            keys_.erase(keys_.begin() + p * plan_.keyWidth, keys_.begin() + (p + 1) * plan_.keyWidth);
        posIndexValid_ = false;
    }
    curDeleted_ = true;
    deletedElsewhere_ = false;
    haveCur_ = false;
}

// After a Seek the position is unknown, so the deleted row is recorded as a hole that dropHoles
// removes later, rather than erased now; keysGen_ takes the connection's current generation.
void KeyList::holeAtSeekedRow() {
    keysGen_ = plan_.conn->gen();
    holes_.push_back(curSerial_);
    curDeleted_ = true;
    deletedSerial_ = curSerial_;
    deletedElsewhere_ = false;
    haveCur_ = false;
}

void KeyList::openTable(std::optional<qint64> firstRow) {
    // With a first row known, the position is left for sync to find; an empty table gets an empty,
    // loaded list and stands before the first row.
    if (firstRow) {
        haveCur_ = true;
        curSerial_ = *firstRow;
        posValid_ = false;
    } else {
        serials_.clear();
        keys_.clear();
        keysLoaded_ = true;
        keysGen_ = plan_.conn->gen();
        haveCur_ = false;
        pos_ = -1;
        posValid_ = true;
    }
}

void KeyList::forgetTableList() {
    keysLoaded_ = false;
    holes_.clear();
}

void KeyList::setIndex(const IndexInfo &ix) {
    // The current row is kept by rowid and the position is marked unknown, so that sync finds the
    // row again in the new index's order.
    if (posValid_ && hasCurrent()) {
        curSerial_ = currentSerial();
        haveCur_ = true;
    }
    posValid_ = false;
    anchor_.reset();           // its values are those of the other index
    deletedElsewhere_ = false; // a row gone has no place in this index: no current row
    indexName_ = ix.name;
    indexCols_ = ix.columns;
    indexKinds_.clear();
    for (const QString &c : indexCols_) {
        const int ci = plan_.tinfo->column(c);
        // A column the table does not have gets Kind::Unknown.
        indexKinds_.push_back(ci >= 0 ? plan_.tinfo->columns[size_t(ci)].kind : Kind::Unknown);
    }
}

bool KeyList::seek(const QString &o, const QVariantList &keyValues) {
    // k must not exceed the number of index columns, since indexKinds_ and indexCols_ are indexed
    // by each key.
    const int k = int(keyValues.size());
    QVariantList binds;
    binds.reserve(k);
    for (int i = 0; i < k; ++i)
        binds << convertForField(keyValues[i], indexKinds_[size_t(i)], indexCols_[i]);
    // Statements are cached by operator, key count and index name. An operator starting with <
    // sorts in descending order, so LIMIT 1 returns the nearest row below the key.
    const QString cacheKey = o + QString::number(k) + u'|' + indexName_;
    auto it = seekStmts_.find(cacheKey);
    if (it == seekStmts_.end()) {
        const bool desc = o.startsWith(u'<');
        QStringList lhs, rhs, order;
        for (int i = 0; i < k; ++i) {
            lhs << quoteName(indexCols_[i]);
            rhs << QStringLiteral("?%1").arg(i + 1);
        }
        for (const auto &c : indexCols_)
            order << quoteName(c) + (desc ? QStringLiteral(" DESC") : QString());
        order << (desc ? QStringLiteral("rowid DESC") : QStringLiteral("rowid"));
        QString cond;
        // = compares with IS so that a NULL key value matches a NULL column.
        if (o == QLatin1String("=")) {
            QStringList eq;
            for (int i = 0; i < k; ++i)
                eq << QStringLiteral("%1 IS %2").arg(lhs[i], rhs[i]);
            cond = eq.join(QStringLiteral(" AND "));
        } else {
            cond = indexCompare(lhs, o, 1);
        }
        QStringList place;
        for (const auto &c : indexCols_)
            place << quoteName(c);
        // Column 0 is the rowid for the current row, and the index columns followed by rowid again
        // start at column 1, which takeAnchor reads.
        const QString q = QStringLiteral("SELECT rowid, %1, rowid FROM %2 WHERE %3 ORDER BY %4 LIMIT 1")
                              .arg(place.join(QStringLiteral(", ")), quoteName(plan_.tinfo->name), cond,
                                   order.join(QStringLiteral(", ")));
        it = seekStmts_.emplace(cacheKey, prepare(plan_.db(), q, true)).first;
    }
    sqlite3_stmt *s = it->second.get();
    // The cached statement is reset before binding and again after the step, so it does not stay
    // open between seeks.
    sqlite3_reset(s);
    for (int i = 0; i < k; ++i)
        bindValue(s, i + 1, binds[i]);
    const bool found = step(plan_.db(), s);
    // A miss leaves no current record: an Edit or Delete that follows must not reach the row that
    // happened to be current before (it would write one song's fields over another).
    curSerial_ = found ? sqlite3_column_int64(s, 0) : 0;
    haveCur_ = found;
    posValid_ = false;
    curDeleted_ = false;
    if (found)
        takeAnchor(s, 1, curSerial_);
    sqlite3_reset(s);
    return found;
}

// The row's place is read with it; a row that is gone leaves the recordset where it was.
bool KeyList::placeOnBookmark(qint64 serial) {
    // The current row is set to serial only when keepAnchor can read that row; otherwise every
    // saved field is put back and the recordset stays where it was.
    const auto was = std::make_tuple(curSerial_, haveCur_, posValid_, curDeleted_, anchor_);
    anchor_.reset();
    curSerial_ = serial;
    haveCur_ = true;
    posValid_ = false;
    curDeleted_ = false;
    keepAnchor();
    if (!anchor_) {
        std::tie(curSerial_, haveCur_, posValid_, curDeleted_, anchor_) = was;
        return false;
    }
    return true;
}

void KeyList::close() {
    stopReading();
    seekStmts_.clear();
    keys_.clear();
    serials_.clear();
    holes_.clear();
}

// Returns an empty string when every rule holds, or else a description of the first rule broken.
// Serials are required to rise around the position only for lists that are not table-type.
QString KeyList::checkInvariants() const {
    const long n = long(serials_.size());
    if (plan_.keyWidth > 0 && keys_.size() != size_t(n) * size_t(plan_.keyWidth))
        return QStringLiteral("%1 key parts for %2 rows of %3").arg(keys_.size()).arg(n).arg(plan_.keyWidth);
    if (!plan_.table || posValid_) {
        if (pos_ < -1 || pos_ > n)
            return QStringLiteral("position %1 outside the %2 rows").arg(pos_).arg(n);
        if (pos_ > 0 && pos_ < n && !plan_.table && serials_[size_t(pos_ - 1)] >= serials_[size_t(pos_)])
            return QStringLiteral("serials do not rise before position %1").arg(pos_);
        if (pos_ >= 0 && pos_ + 1 < n && !plan_.table && serials_[size_t(pos_)] >= serials_[size_t(pos_ + 1)])
            return QStringLiteral("serials do not rise after position %1").arg(pos_);
        if (plan_.table && !curDeleted_ && pos_ >= 0 && pos_ < n && (!haveCur_ || curSerial_ != serials_[size_t(pos_)]))
            return QStringLiteral("the table recordset at position %1 is not on the row its list has there").arg(pos_);
    }
    if (curDeleted_ && haveCur_)
        return QStringLiteral("a deleted current row is still current");
    return {};
}

} // namespace platform::db::detail

// Edit, AddNew and the writes Update runs: defaults and counters for AddNew, the UPDATE of the
// fields assigned, the INSERT of a row added and what the database filled in.
#include "platform/db/EditBuffer.h"

#include "platform/db/KeyList.h"
#include "platform/db/RecordsetSql.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstring>

namespace platform::db::detail {

// Builds the WHERE text that finds a row by one table's slots of `key`, which start at its
// keyOffset. Numbering continues after the values already in `binds`, and each key value is
// appended there. IS is used so that a kNullKey slot, bound as Null, still matches. For example,
// with two values already in `binds` and key columns A and B, the text is "A IS ?3 AND B IS ?4". A
// table keyed by rowid compares rowid for each of its slots.
QString keyWhere(const Tab &t, QVariantList &binds, const std::vector<qint64> &key) {
    QStringList cond;
    for (int j = 0; j < t.keyCols.size(); ++j) {
        const qint64 v = key[size_t(t.keyOffset + j)];
        cond << QStringLiteral("%1 IS ?%2")
                    .arg(t.viaRowid ? QStringLiteral("rowid") : quoteName(t.keyCols[j]))
                    .arg(binds.size() + 1);
        binds << (v == kNullKey ? QVariant() : QVariant(v));
    }
    return cond.join(QStringLiteral(" AND "));
}

// False when any of the table's key slots is kNullKey. A table with no key columns counts as
// known.
bool keyKnown(const Tab &t, const std::vector<qint64> &key) {
    for (int j = 0; j < t.keyCols.size(); ++j)
        if (key[size_t(t.keyOffset + j)] == kNullKey)
            return false;
    return true;
}

// Starts an added row: every field gets its declared default, then each counter field of a table
// with an integer key gets the counter predicted for it. The prediction is made once per table,
// and the same number goes to every counter field of that table. A prediction of 0 means none,
// which nextCounter never returns because its result is at least 1.
void EditBuffer::addNew() {
    mode_ = EditMode::AddNew;
    buf_.clear();
    editRow_.reset();
    dirty_.assign(plan_.cols.size(), 0);
    predicted_.assign(plan_.tabs.size(), 0);
    buf_.reserve(qsizetype(plan_.cols.size()));
    for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
        buf_ << defaultValue(ci);
    for (size_t ti = 0; ti < plan_.tabs.size(); ++ti) {
        const Tab &t = plan_.tabs[ti];
        if (t.info->integerKey.isEmpty())
            continue;
        for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
            if (plan_.cols[ci].tab == int(ti) && plan_.cols[ci].counter) {
                if (!predicted_[ti])
                    predicted_[ti] = nextCounter(ti);
                buf_[qsizetype(ci)] = QVariant(predicted_[ti]);
            }
    }
    // Records the state the prediction was made in, so that insertAdded can tell whether the
    // predicted counter is still the next one.
    notePrediction();
}

// Enters Edit on the row given. The buffer is sized to the fields with every value Null and no
// field assigned. The current key is copied into editKey_, and writeEdited locates the row by that
// copy, not by whatever row the key list moves to later.
void EditBuffer::edit(RawRow &&row, const KeyList &keys) {
    editRow_.emplace(std::move(row));
    buf_.clear(); // keeps its room for the next row's edit
    buf_.resize(qsizetype(plan_.cols.size()));
    dirty_.assign(plan_.cols.size(), 0);
    editSerial_ = keys.currentSerial();
    keys.currentKey(editKey_);
    mode_ = EditMode::Edit;
}

// Ends either mode. The predicted counters and the prepared statements are kept for the next
// AddNew or Edit.
void EditBuffer::leave() {
    if (mode_ != EditMode::None) {
        mode_ = EditMode::None;
        buf_.clear();
        editRow_.reset();
        dirty_.clear();
    }
}

// Assigns one field of the edit.
void EditBuffer::set(int ordinal, const Value &v) {
    if (mode_ == EditMode::None)
        throw DbError(err::UpdateWithoutEdit, QStringLiteral("Update or CancelUpdate without AddNew or Edit."));
    const Col &c = plan_.cols[size_t(ordinal)];
    // A field can be written only when it comes from a table and is not a counter. Under Edit its
    // table must also be identified, since the UPDATE needs that table's key to find the row.
    const bool writable =
        c.tab >= 0 && !c.counter && (mode_ == EditMode::AddNew || plan_.tabs[size_t(c.tab)].identified);
    if (!writable)
        throw DbError(errn::FieldNotUpdatable, QStringLiteral("Field '%1' cannot be updated.").arg(c.name));
    // A conversion that throws 3421 does so before the field is marked, so a failed assignment
    // leaves the field unassigned.
    buf_[ordinal] = convertForField(v, c.kind, c.name);
    dirty_[size_t(ordinal)] = 1;
}

bool EditBuffer::anyAssigned() const {
    bool any = false;
    for (char c : dirty_)
        any = any || c;
    return any;
}

// Evaluates a field's declared default by running "SELECT <default>". The statement is prepared at
// most once per field: the tried flag stays set after a failed prepare, so later calls return Null
// without trying again. Fields with no table column or no default give Null.
QVariant EditBuffer::defaultValue(size_t col) {
    const Col &c = plan_.cols[col];
    if (c.tab < 0 || c.tcol < 0)
        return QVariant();
    const TableInfo *info = plan_.tabs[size_t(c.tab)].info;
    const QString &defaultSql = info->columns[size_t(c.tcol)].defaultSql;
    if (defaultSql.isEmpty())
        return QVariant();
    // The cache is sized lazily, with one slot per field of the plan.
    if (defaultStmts_.size() != plan_.cols.size())
        defaultStmts_.resize(plan_.cols.size());
    DefaultStmt &d = defaultStmts_[col];
    try {
        if (!d.tried) {
            d.tried = true;
            d.stmt = prepare(plan_.db(), QStringLiteral("SELECT ") + defaultSql, true);
        }
        if (!d.stmt)
            return QVariant();
        sqlite3_stmt *s = d.stmt.get();
        const Reset r{s};
        return step(plan_.db(), s) ? readValue(s, 0, c.kind) : QVariant();
    } catch (const DbError &) {
        return QVariant(); // a default that is not a constant is left to the database
    }
}

// The counter a new row of table ti would get: the larger of the table's sqlite_sequence entry and
// its largest rowid, plus one, with each missing value taken as 0. For example, seq 7 and
// max(rowid) 5 give 8, and an empty table with no sequence row gives 1. The statement is prepared
// once per table and kept.
qint64 EditBuffer::nextCounter(size_t ti) {
    if (counterStmts_.size() != plan_.tabs.size())
        counterStmts_.resize(plan_.tabs.size());
    Stmt &cs = counterStmts_[ti];
    const Tab &t = plan_.tabs[ti];
    if (!cs)
        cs = prepare(plan_.db(),
                     QStringLiteral("SELECT max(coalesce((SELECT seq FROM sqlite_sequence WHERE name = ?1), 0), "
                                    "coalesce((SELECT max(rowid) FROM %1), 0)) + 1")
                         .arg(quoteName(t.name)),
                     true);
    sqlite3_stmt *s = cs.get();
    const Reset r{s};
    const QByteArray n = t.name.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the name, so `n` may go out of scope before the step.
    sqlite3_bind_text(s, 1, n.constData(), int(n.size()), SQLITE_TRANSIENT);
    // An aggregate SELECT always yields one row, so the step's result is not checked.
    step(plan_.db(), s);
    return sqlite3_column_int64(s, 0);
}

// True when no counter can have grown since AddNew: it ran inside the write transaction that
// is still open (so no other connection wrote), and this connection changed no row since.
bool EditBuffer::counterUnmoved() const {
    // Every part must still match the snapshot taken by notePrediction. An AddNew made outside a
    // write transaction therefore always makes insertAdded check the counter again.
    return predictedInWrite_ && predictedGen_ == plan_.conn->gen() && predictedTrans_ == plan_.conn->transSerial() &&
           predictedChanges_ == sqlite3_total_changes64(plan_.db()) &&
           sqlite3_txn_state(plan_.db(), "main") == SQLITE_TXN_WRITE;
}

void EditBuffer::notePrediction() {
    predictedGen_ = plan_.conn->gen();
    predictedTrans_ = plan_.conn->transSerial();
    predictedChanges_ = sqlite3_total_changes64(plan_.db());
    predictedInWrite_ = sqlite3_txn_state(plan_.db(), "main") == SQLITE_TXN_WRITE;
}

// Runs writes to several tables as one unit, inside or outside a workspace transaction.
template <typename F> void EditBuffer::atomically(bool several, F &&f) {
    // A write to one table is a single statement and needs no savepoint.
    if (!several) {
        f();
        return;
    }
    // A savepoint nests inside an open workspace transaction, and outside one it starts its own.
    exec(plan_.db(), QStringLiteral("SAVEPOINT orv_rs"));
    try {
        f();
    } catch (...) {
        // A failing rollback is ignored, so the error that stopped the writes is the one rethrown.
        try {
            exec(plan_.db(), QStringLiteral("ROLLBACK TO orv_rs; RELEASE orv_rs"));
        } catch (...) {
        }
        throw;
    }
    exec(plan_.db(), QStringLiteral("RELEASE orv_rs"));
}

// One flag per table, set when any field of that table was assigned.
std::vector<char> EditBuffer::tablesEdited() const {
    std::vector<char> touched(plan_.tabs.size(), 0);
    for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
        if (dirty_[ci] && plan_.cols[ci].tab >= 0)
            touched[size_t(plan_.cols[ci].tab)] = 1;
    return touched;
}

// Runs the UPDATE of each table in `touched` for the fields assigned since Edit; true when one
// of them is among `indexCols` (the row may have moved in the order).
bool EditBuffer::writeEdited(const std::vector<char> &touched, const QStringList &indexCols) {
    bool orderTouched = false;
    // A savepoint is used only when more than one table has fields to write.
    atomically(std::count(touched.begin(), touched.end(), 1) > 1, [&] {
        for (size_t ti = 0; ti < plan_.tabs.size(); ++ti) {
            if (!touched[ti])
                continue;
            const Tab &t = plan_.tabs[ti];
            // A table that cannot be located by a full key cannot take the assignment.
            if (!t.identified || !keyKnown(t, editKey_))
                throw DbError(errn::FieldNotUpdatable, QStringLiteral("Field cannot be updated."));
            // The UPDATE for this table and this set of changed fields, kept prepared: an edit
            // walk changes the same fields of row after row.
            std::string shape(sizeof(size_t) + plan_.cols.size(), '\0');
            // The cache key is the table index's bytes followed by one byte per field, set when
            // that field of this table was assigned.
            std::memcpy(shape.data(), &ti, sizeof(size_t));
            for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
                shape[sizeof(size_t) + ci] = (dirty_[ci] && plan_.cols[ci].tab == int(ti)) ? 1 : 0;
            auto it = updateStmts_.find(shape);
            if (it == updateStmts_.end()) {
                QStringList sets;
                QVariantList numbered;
                for (size_t ci = 0; ci < plan_.cols.size(); ++ci) {
                    if (!dirty_[ci] || plan_.cols[ci].tab != int(ti))
                        continue;
                    sets << QStringLiteral("%1 = ?%2").arg(quoteName(plan_.cols[ci].origin)).arg(numbered.size() + 1);
                    // Null values here only number the parameters, so that keyWhere goes on after
                    // the SET marks. For example, fields a and b with one key column give "UPDATE
                    // t SET a = ?1, b = ?2 WHERE id IS ?3".
                    numbered << QVariant();
                }
                const QString where = keyWhere(t, numbered, editKey_);
                it = updateStmts_
                         .emplace(std::move(shape),
                                  prepare(plan_.db(),
                                          QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                                              .arg(quoteName(t.name), sets.join(QStringLiteral(", ")), where),
                                          true))
                         .first;
            }
            sqlite3_stmt *st = it->second.get();
            const Reset r{st};
            int n = 0;
            for (size_t ci = 0; ci < plan_.cols.size(); ++ci) {
                if (!dirty_[ci] || plan_.cols[ci].tab != int(ti))
                    continue;
                // Values are bound in the same field order that built the SET list.
                bindValue(st, ++n, buf_[qsizetype(ci)]);
                for (const auto &ic : indexCols)
                    if (ic.compare(plan_.cols[ci].origin, Qt::CaseInsensitive) == 0)
                        orderTouched = true;
            }
            // Key values are bound after the fields, in the order keyWhere numbered them, with
            // kNullKey bound as Null.
            for (int j = 0; j < t.keyCols.size(); ++j) {
                const qint64 v = editKey_[size_t(t.keyOffset + j)];
                if (v == kNullKey)
                    sqlite3_bind_null(st, ++n);
                else
                    sqlite3_bind_int64(st, ++n, v);
            }
            step(plan_.db(), st);
            // No row matched the key, so the row is taken as deleted. With several tables, the
            // savepoint undoes any UPDATE already run.
            if (sqlite3_changes(plan_.db()) == 0)
                throw DbError(errn::RecordDeleted, QStringLiteral("Record is deleted."));
        }
    });
    return orderTouched;
}

// Finds the join equalities in the FROM text of the form "A.x = B.y", where x is A's integer key
// and y is a column of B. Each gives a JoinFill, so that B's new row takes A's new row id. Both
// directions of each match are tried. Names are stripped of double quotes and compared case-blind
// with the plan's table names, so a name that matches no table, such as an alias, is passed over.
// A fill is made only when both tables are written and y was not assigned by the user.
std::vector<JoinFill> EditBuffer::joinFills(const std::vector<char> &writeTab) const {
    std::vector<JoinFill> out;
    if (plan_.tabs.size() < 2 || !plan_.parts || !multiTable(plan_.parts->from))
        return out;
    static const QRegularExpression equality(
        QStringLiteral("(\"[^\"]+\"|\\w+)\\.(\"[^\"]+\"|\\w+)\\s*=\\s*(\"[^\"]+\"|\\w+)\\.(\"[^\"]+\"|\\w+)"));
    const auto tabOf = [this](QString name) -> int {
        if (name.startsWith(u'"'))
            name = name.mid(1, name.size() - 2);
        for (size_t i = 0; i < plan_.tabs.size(); ++i)
            if (plan_.tabs[i].name.compare(name, Qt::CaseInsensitive) == 0)
                return int(i);
        return -1;
    };
    const auto unquoted = [](QString name) { return name.startsWith(u'"') ? name.mid(1, name.size() - 2) : name; };
    for (auto it = equality.globalMatch(plan_.parts->from); it.hasNext();) {
        const auto m = it.next();
        for (int side = 0; side < 2; ++side) {
            // With side 0 the left table is the key side. For example, "T1.ID = T2.RefID" gives a
            // = T1, key ID, b = T2, field RefID. Side 1 swaps the two tables.
            const int a = tabOf(m.captured(side ? 3 : 1)), b = tabOf(m.captured(side ? 1 : 3));
            const QString key = unquoted(m.captured(side ? 4 : 2)), field = unquoted(m.captured(side ? 2 : 4));
            if (a < 0 || b < 0 || a == b || !writeTab[size_t(a)] || !writeTab[size_t(b)])
                continue;
            const TableInfo *from = plan_.tabs[size_t(a)].info, *to = plan_.tabs[size_t(b)].info;
            if (from->integerKey.compare(key, Qt::CaseInsensitive) != 0 || to->column(field) < 0)
                continue;
            bool set = false;
            for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
                set = set || (dirty_[ci] && plan_.cols[ci].tab == b &&
                              plan_.cols[ci].origin.compare(field, Qt::CaseInsensitive) == 0);
            if (!set)
                out.push_back(JoinFill{size_t(a), size_t(b), to->columns[size_t(to->column(field))].name});
        }
    }
    return out;
}

// The tables a row added goes to: those of the fields assigned, or the recordset's own.
std::vector<char> EditBuffer::tablesAdded() const {
    std::vector<char> writeTab(plan_.tabs.size(), 0);
    for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
        if (dirty_[ci] && plan_.cols[ci].tab >= 0)
            writeTab[size_t(plan_.cols[ci].tab)] = 1;
    bool any = false;
    for (char w : writeTab)
        any = any || w;
    // With nothing assigned, the row goes to the primary table, else to the first table. With no
    // table at all the recordset cannot add rows.
    if (!any) {
        const int t = plan_.primaryTab >= 0 ? plan_.primaryTab : (plan_.tabs.empty() ? -1 : 0);
        if (t < 0)
            throw DbError(errn::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
        writeTab[size_t(t)] = 1;
    }
    // Only fields of a joined table were given (a category view's CategoryNumber): the row
    // the view is about (the song) is added too, with its defaults, and the joined row takes
    // its new counter; written alone, the link would carry no song.
    if (plan_.primaryTab >= 0 && !writeTab[size_t(plan_.primaryTab)]) {
        // The primary table is added for a trial: it is kept only when a join would carry its new
        // row id into a table being written.
        writeTab[size_t(plan_.primaryTab)] = 1;
        const std::vector<JoinFill> links = joinFills(writeTab);
        if (std::none_of(links.begin(), links.end(),
                         [&](const JoinFill &f) { return f.from == size_t(plan_.primaryTab); }))
            writeTab[size_t(plan_.primaryTab)] = 0;
    }
    return writeTab;
}

// Inserts the row added into each table of `writeTab`, as one unit; `rowids` gets each table's
// new row id.
void EditBuffer::insertAdded(const std::vector<char> &writeTab, std::vector<qint64> &rowids) {
    const std::vector<JoinFill> fills = joinFills(writeTab);
    // A table whose join field takes another's new counter is written after that one.
    std::vector<size_t> order;
    // Two passes order the tables: pass 0 takes the tables that no JoinFill targets, and pass 1
    // takes those that do. This way the row id a fill needs is already in `rowids` when its table
    // is inserted.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t ti = 0; ti < plan_.tabs.size(); ++ti) {
            const bool filled = std::any_of(fills.begin(), fills.end(), [&](const JoinFill &f) { return f.to == ti; });
            if (writeTab[ti] && filled == (pass == 1))
                order.push_back(ti);
        }
    atomically(std::count(writeTab.begin(), writeTab.end(), 1) > 1, [&] {
        for (const size_t ti : order) {
            const Tab &t = plan_.tabs[ti];
            // The counter shown since AddNew is used when it is still the next one.
            const bool withCounter = predicted_[ti] > 0 && !t.info->integerKey.isEmpty() &&
                                     (counterUnmoved() || nextCounter(ti) <= predicted_[ti]);
            // The statement for this table and this set of assigned fields, kept prepared.
            std::vector<const JoinFill *> filled;
            for (const JoinFill &f : fills)
                if (f.to == ti)
                    filled.push_back(&f);
            // The cache key is the table index, one flag per assigned field, then the number of
            // fills and whether the counter is given. All of these change the statement's column
            // list.
            std::string shape(sizeof(size_t) + plan_.cols.size() + 2, '\0');
            std::memcpy(shape.data(), &ti, sizeof(size_t));
            for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
                shape[sizeof(size_t) + ci] = (dirty_[ci] && plan_.cols[ci].tab == int(ti)) ? 1 : 0;
            shape[shape.size() - 2] = char(filled.size());
            shape.back() = withCounter ? 1 : 0;
            auto it = insertStmts_.find(shape);
            if (it == insertStmts_.end()) {
                QStringList names, marks;
                for (size_t ci = 0; ci < plan_.cols.size(); ++ci) {
                    if (!dirty_[ci] || plan_.cols[ci].tab != int(ti))
                        continue;
                    names << quoteName(plan_.cols[ci].origin);
                    marks << QStringLiteral("?%1").arg(names.size());
                }
                for (const JoinFill *f : filled) {
                    names << quoteName(f->column);
                    marks << QStringLiteral("?%1").arg(names.size());
                }
                if (withCounter) {
                    names << quoteName(t.info->integerKey);
                    marks << QStringLiteral("?%1").arg(names.size());
                }
                // With no column to give, the table's defaults and counter fill the row.
                const QString q = names.isEmpty()
                                      ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteName(t.name))
                                      : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                            .arg(quoteName(t.name), names.join(QStringLiteral(", ")),
                                                 marks.join(QStringLiteral(", ")));
                it = insertStmts_.emplace(std::move(shape), prepare(plan_.db(), q, true)).first;
            }
            sqlite3_stmt *s = it->second.get();
            const Reset r{s};
            sqlite3_clear_bindings(s);
            int n = 0;
            for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
                if (dirty_[ci] && plan_.cols[ci].tab == int(ti))
                    bindValue(s, ++n, buf_[qsizetype(ci)]);
            for (const JoinFill *f : filled)
                sqlite3_bind_int64(s, ++n, rowids[f->from]);
            if (withCounter)
                sqlite3_bind_int64(s, ++n, predicted_[ti]);
            step(plan_.db(), s);
            // Each table's new row id is kept, including for tables with no integer key. Fills and
            // readAdded locate the new rows by it.
            rowids[ti] = sqlite3_last_insert_rowid(plan_.db());
        }
    });
}

// The key of the row added, and its values into `values`: what the fields were given, and what
// the database filled in where the recordset keeps values or keys.
std::vector<qint64> EditBuffer::readAdded(const std::vector<char> &writeTab, const std::vector<qint64> &rowids,
                                          QVariantList &values) const {
    // Slots not filled below stay kNullKey, and findJoinedKeys may fill them later.
    std::vector<qint64> newKey(size_t(plan_.keyWidth), kNullKey);
    // The new row's key and values.
    values = buf_;
    for (size_t ti = 0; ti < plan_.tabs.size(); ++ti) {
        if (!writeTab[ti])
            continue;
        const Tab &t = plan_.tabs[ti];
        // A table keyed by rowid gets its key straight from the insert.
        if (t.identified && t.viaRowid)
            newKey[size_t(t.keyOffset)] = rowids[ti];
        // Read back what the database filled in, when the recordset keeps values or keys.
        if (plan_.lazy && (!t.identified || t.viaRowid))
            continue;
        sqlite3_stmt *s =
            plan_.conn->cached(QStringLiteral("SELECT * FROM %1 WHERE rowid = ?1").arg(quoteName(t.name)));
        const Reset r{s};
        sqlite3_bind_int64(s, 1, rowids[ti]);
        if (!step(plan_.db(), s))
            continue;
        // Column names are folded so that fields match the table's columns case-blind.
        QHash<QString, int> byName;
        for (int i = 0; i < sqlite3_column_count(s); ++i)
            byName.insert(fold(QString::fromUtf8(sqlite3_column_name(s, i))), i);
        for (size_t ci = 0; ci < plan_.cols.size(); ++ci)
            if (plan_.cols[ci].tab == int(ti) && byName.contains(fold(plan_.cols[ci].origin)))
                values[qsizetype(ci)] = readValue(s, byName.value(fold(plan_.cols[ci].origin)), plan_.cols[ci].kind);
        // Only identified tables keyed by their own columns take key values from the row read.
        if (!t.identified || t.viaRowid)
            continue;
        for (int j = 0; j < t.keyCols.size(); ++j) {
            const int c = byName.value(fold(t.keyCols[j]), -1);
            // Only integer values fill a key slot; any other value leaves kNullKey.
            if (c >= 0 && sqlite3_column_type(s, c) == SQLITE_INTEGER)
                newKey[size_t(t.keyOffset + j)] = sqlite3_column_int64(s, c);
        }
    }
    return newKey;
}

// For a lazy recordset whose new key still has a kNullKey slot, runs the query's own FROM. It
// selects every identified table's key expressions, restricted to the key values already known,
// and takes the first row. Column i is taken as key slot i. The statement's own parameters are
// bound from kSourceParams on.
void EditBuffer::findJoinedKeys(std::vector<qint64> &newKey) const {
    // Keys of joined tables the insert did not write, read through the query itself.
    if (plan_.lazy && plan_.keyWidth > 0) {
        bool missing = false;
        for (qint64 k : newKey)
            missing = missing || k == kNullKey;
        if (missing) {
            QStringList exprs, cond;
            QVariantList binds;
            for (const auto &t : plan_.tabs) {
                if (!t.identified)
                    continue;
                exprs << t.keyExprs;
                for (int j = 0; j < t.keyCols.size(); ++j) {
                    const qint64 v = newKey[size_t(t.keyOffset + j)];
                    if (v == kNullKey)
                        continue;
                    binds << QVariant(v);
                    cond << QStringLiteral("%1 = ?%2").arg(t.keyExprs[j]).arg(binds.size());
                }
            }
            // With no known key to restrict by, no lookup is made.
            if (!cond.isEmpty()) {
                const QString q =
                    QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                        .arg(exprs.join(QStringLiteral(", ")), plan_.parts->from, cond.join(QStringLiteral(" AND ")));
                // A query that does not prepare leaves the missing slots as they are.
                if (Stmt s = tryPrepare(plan_.db(), q)) {
                    for (int i = 0; i < int(binds.size()); ++i)
                        bindValue(s.get(), i + 1, binds[i]);
                    bindNamed(s.get(), kSourceParams, plan_.params);
                    // Any result other than a row leaves the key unchanged.
                    if (sqlite3_step(s.get()) == SQLITE_ROW)
                        for (int i = 0; i < plan_.keyWidth; ++i)
                            if (sqlite3_column_type(s.get(), i) == SQLITE_INTEGER)
                                newKey[size_t(i)] = sqlite3_column_int64(s.get(), i);
                }
            }
        }
    }
}

// Records the serial of the last row written and the transaction it was written in, 0 when none.
void EditBuffer::noteLastModified(qint64 serial, quint64 trans) {
    lastMod_ = serial;
    lastModTrans_ = trans;
}

// Once the transaction is over: a rollback forgets a LastModified it undid.
void EditBuffer::settleLastModified(bool inTransaction) {
    // Settles once the recorded transaction is no longer the current one. If that transaction was
    // rolled back, LastModified is forgotten. Either way the transaction id is cleared, so the
    // check is made only once.
    if (lastModTrans_ && !(inTransaction && lastModTrans_ == plan_.conn->transId)) {
        if (plan_.conn->rolledBack.contains(lastModTrans_))
            lastMod_.reset();
        lastModTrans_ = 0;
    }
}

// Carries LastModified over from another buffer.
void EditBuffer::takeLastModified(const EditBuffer &old) {
    lastMod_ = old.lastMod_;
    lastModTrans_ = old.lastModTrans_;
}

// Clearing the caches destroys their Stmt handles, which finalizes every statement this buffer
// prepared.
void EditBuffer::close() {
    defaultStmts_.clear();
    counterStmts_.clear();
    insertStmts_.clear();
    updateStmts_.clear();
}

// Returns an empty string when the buffer agrees with its mode, else a description of the first
// mismatch found.
QString EditBuffer::checkInvariants() const {
    if (editRow_ && mode_ != EditMode::Edit)
        return QStringLiteral("the row an Edit took outside an Edit");
    if (mode_ == EditMode::None) {
        if (!buf_.isEmpty() || !dirty_.empty())
            return QStringLiteral("an edit buffer outside an edit");
    } else if (buf_.size() != qsizetype(plan_.cols.size()) || dirty_.size() != plan_.cols.size()) {
        return QStringLiteral("an edit buffer of %1 values for %2 fields").arg(buf_.size()).arg(plan_.cols.size());
    }
    return {};
}
} // namespace platform::db::detail

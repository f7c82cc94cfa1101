#pragma once
// The workings behind a Recordset, in parts: what it reads (SourcePlan), its rows in order and
// where it stands (KeyList), the rows' values (RowCache), the statement a walk steps (RowWalk),
// find (RowFind) and the row being edited or added (EditBuffer). SourcePlan is set up when the
// recordset opens and read by all; every other part is a class that alone writes its state, held
// here as a member, and its header says what that state means. The functions below coordinate
// the parts through their operations: the opening (SourcePlan.cpp), what spans them
// (RecordsetImpl.cpp) and Update's writes (RecordsetWrite.cpp). Recordset.cpp is the DAO face
// over them and, like them, calls the parts' operations, never their state.
//
// Every public operation of a Recordset leaves these invariants (checked when it returns in
// builds with ORVALIS_CHECK_INVARIANTS; each part checks its own in checkInvariants, and
// InvariantCheck what spans them):
// - the position is -1 .. the list's length, and serials rise along the list (KeyList);
// - the key list holds keyWidth parts per row (KeyList), and a recordset read whole holds one row
//   per serial (across the list and the rows);
// - outside an edit the edit buffer is empty, inside it holds one value per field; only an Edit
//   keeps the row it took (EditBuffer);
// - the cache holds no more rows than its limit (RowCache); a walk stands on a row only while
//   its statement is open (RowWalk);
// - a live walk stands within the list, and a row the cache holds as current reads as the
//   catalogue's row (across the parts).
#include "platform/db/DbInternal.h"
#include "platform/db/EditBuffer.h"
#include "platform/db/KeyList.h"
#include "platform/db/Recordset.h"
#include "platform/db/RecordsetSql.h"
#include "platform/db/RowCache.h"
#include "platform/db/RowFind.h"
#include "platform/db/RowWalk.h"
#include "platform/db/SourcePlan.h"
#include "platform/db/WriteScope.h"

#include <functional>

namespace platform::db {

struct Recordset::Impl : detail::SourcePlan {
    using Col = detail::Col;
    using Tab = detail::Tab;
    using TableInfo = detail::TableInfo;
    using RawRow = detail::RawRow;
    using JoinFill = detail::JoinFill;
    using TextEq = detail::TextEq;

    Impl() = default;
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;
    ~Impl();

    // Declared in the order they are built: each takes the parts before it. A walk over the list
    // ends before the list's rows change.
    detail::KeyList keys{*this, [this] { walk.close(); }};
    detail::RowCache cache{*this};
    detail::EditBuffer edit{*this};
    detail::RowWalk walk{*this, keys, cache};
    detail::RowFind search{*this, keys, cache};
    // The list as it was before this recordset first changed it in a transaction (its own additions,
    // deletes, requery, edits of rows read whole), with the rows read whole.
    struct Undo {
        quint64 trans = 0;
        detail::KeyList::Saved list;
        std::vector<detail::RawRow> rows;
        bool lazy = false;
        bool rowsEdited = false;
    };
    std::optional<Undo> undo;

    // setup: the source plan (SourcePlan.cpp)
    void describe(sqlite3_stmt *s);
    void finishTabs();
    void openTable(const TableInfo *t);
    void setTableOrder();
    bool openSnapshotPlan();
    bool openDynasetPlan();
    void keepDynasetPlan() const;
    void openQuery(const QString &translated);
    QString rebuild(const QString &columns) const;
    void identify(bool agg);
    bool keyThroughSavedQuery();
    static bool walkCostsMoreThanSort(const QStringList &plan, bool filtered);
    QString whereForOrder(const QString &select, const QString &where, const QString &orderBy, QStringList &plan,
                          std::vector<int> &counted);
    bool prepareLazy();

    // across the parts: the key list read with what depends on it, rollback (RecordsetImpl.cpp)
    bool adoptKeys(const Impl &from);
    bool loadKeys();
    void loadWhole(sqlite3_stmt *s, bool withKeys);
    void check();
    bool inTransaction() const;
    void keepForRollback();
    void noteLastModified(qint64 serial);
    void settleTransaction();
    void removeCurrent();
    void refuseBack() const;
    void leaveEdit();

    // rows: through the row cache or the walk (RecordsetImpl.cpp)
    Value cellAt(long p, int ordinal);
    bool seekedRowThere();
    const RawRow *currentRaw(bool reading = false); // reading: for a field's value
    RawRow currentRow();
    Value currentCell(int ordinal);

    // find: leaves an edit first (RecordsetImpl.cpp)
    bool find(const QString &criteria, const QVariantList &values, long start, int dir);

    // writes through the edit buffer (RecordsetWrite.cpp)
    detail::WriteScope::Tables writtenTables(const std::vector<char> &which) const;
    void requireUpdatable();
    void runWrite(const QString &q, const QVariantList &binds);
    void updateEdited();
    void updateAdded();
};

} // namespace platform::db

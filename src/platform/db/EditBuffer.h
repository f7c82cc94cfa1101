#pragma once
// Edit, AddNew, Update and CancelUpdate. While `mode` is not None, `buf` holds a value per field
// and `dirty` marks those assigned. AddNew fills `buf` with the new row's values; Edit keeps the
// row as it found it in `editRow`, as SQLite gave it, so that a field becomes a value only when
// it is read (an edit walk assigns a field or two of each row and reads none of the others):
// reads of an unassigned field during an Edit give `editRow`, the others give `buf`.
// Update writes the assigned fields to the tables that own them (several tables as one unit)
// and leaves the mode None whether it succeeds or throws a DbError the caller may retry; any
// move leaves the edit as CancelUpdate does. `editSerial` and `editKey` name the row Edit took.
//
// AddNew shows each counter field as the value the table will give (`predicted`); Update then
// stores that value when nothing can have moved the counter since (the counts taken with it),
// so the row added has the number shown. The statements a cycle runs for every row (a field's
// default, a table's next counter, the INSERT per set of assigned fields, the UPDATE per set of
// changed fields) are prepared once per recordset.
//
// The buffer is the only writer of this state. The recordset runs Update's writes through it and
// keeps what they change elsewhere (the key list, the rows, the walk) itself.
#include "platform/db/DbInternal.h"
#include "platform/db/RawRow.h"
#include "platform/db/Recordset.h"
#include "platform/db/SourcePlan.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace platform::db::detail {

class KeyList;

// The condition "key field IS ?n AND ..." naming a row of `t` by its part of `key`, its values
// appended to `binds`; and whether that part is known (no Null).
QString keyWhere(const Tab &t, QVariantList &binds, const std::vector<qint64> &key);
bool keyKnown(const Tab &t, const std::vector<qint64> &key);

struct DefaultStmt {
    bool tried = false;
    Stmt stmt; // empty when the default is not a constant expression
};

// Where a row added through a join goes into two tables, the one joined on the other's counter
// ("tblContacts.RecordID = tblCategoryID.ID") takes the counter the other's new row got, unless
// the caller set that field: a song added in a category's view is linked to it.
struct JoinFill {
    size_t from;    // the table whose new counter is taken
    size_t to;      // the table whose field takes it
    QString column; // that field, as its table names it
};

class EditBuffer {
public:
    explicit EditBuffer(const SourcePlan &plan) : plan_(plan) {}
    EditBuffer(const EditBuffer &) = delete;
    EditBuffer &operator=(const EditBuffer &) = delete;

    EditMode mode() const { return mode_; }
    void addNew();
    // Edit of the current row, as it stands.
    void edit(RawRow &&row, const KeyList &keys);
    // Any move, CancelUpdate, and Update once written: the edit is over.
    void leave();
    // A field's value while an edit is on, else nothing. Asked at every read of a field: inline.
    std::optional<Value> value(int ordinal) const {
        if (editRow_ && !dirty_[size_t(ordinal)])
            return editRow_->value(ordinal, plan_.cols[size_t(ordinal)].kind);
        if (mode_ != EditMode::None)
            return buf_[ordinal];
        return std::nullopt;
    }
    void set(int ordinal, const Value &v);
    bool anyAssigned() const;
    qint64 editSerial() const { return editSerial_; }
    // Calls f(ordinal, value) for each field assigned.
    template <typename F> void forEachAssigned(F &&f) const {
        for (size_t ci = 0; ci < dirty_.size(); ++ci)
            if (dirty_[ci])
                f(int(ci), buf_[qsizetype(ci)]);
    }

    // Update's writes, one mark per table.
    std::vector<char> tablesEdited() const;
    bool writeEdited(const std::vector<char> &touched, const QStringList &indexCols);
    std::vector<char> tablesAdded() const;
    void insertAdded(const std::vector<char> &writeTab, std::vector<qint64> &rowids);
    std::vector<qint64> readAdded(const std::vector<char> &writeTab, const std::vector<qint64> &rowids,
                                  QVariantList &values) const;
    // Keys of joined tables the insert did not write, read through the query itself.
    void findJoinedKeys(std::vector<qint64> &newKey) const;

    // LastModified: the serial of the row written last, and the transaction that wrote it (0 when
    // none was open).
    const std::optional<qint64> &lastModified() const { return lastMod_; }
    bool lastModifiedUnsettled() const { return lastModTrans_ != 0; }
    void noteLastModified(qint64 serial, quint64 trans);
    void settleLastModified(bool inTransaction);
    void takeLastModified(const EditBuffer &old);

    // The plan's tables as they now are: no counter shown yet.
    void forgetPredictions() { predicted_.assign(plan_.tabs.size(), 0); }
    void close();
    // What is broken in the buffer's own state, or an empty text.
    QString checkInvariants() const;

private:
    QVariant defaultValue(size_t col);
    qint64 nextCounter(size_t ti);
    bool counterUnmoved() const;
    void notePrediction();
    template <typename F> void atomically(bool several, F &&f);
    std::vector<JoinFill> joinFills(const std::vector<char> &writeTab) const;

    const SourcePlan &plan_;
    EditMode mode_ = EditMode::None;
    QVariantList buf_;
    std::optional<RawRow> editRow_; // Edit only: the row as it stood
    std::vector<char> dirty_;
    qint64 editSerial_ = 0;
    std::vector<qint64> editKey_;
    std::vector<qint64> predicted_; // per tab: counter value shown by AddNew, 0 when none
    // What could have moved the counters since AddNew: writes through the layer, rows changed on
    // the connection, and transaction bounds; plus whether AddNew ran inside a write transaction.
    quint64 predictedGen_ = 0;
    sqlite3_int64 predictedChanges_ = 0;
    quint64 predictedTrans_ = 0;
    bool predictedInWrite_ = false;
    std::optional<qint64> lastMod_;           // the serial of the row written last
    quint64 lastModTrans_ = 0;                // the transaction that set lastMod, 0 when none was open
    std::vector<DefaultStmt> defaultStmts_;   // per column
    std::vector<Stmt> counterStmts_;          // per tab
    std::map<std::string, Stmt> insertStmts_; // tab, assigned columns and counter → INSERT
    std::map<std::string, Stmt> updateStmts_; // tab and changed columns → UPDATE by key

    friend struct PlantedFault; // a test breaks the state on purpose
};

} // namespace platform::db::detail

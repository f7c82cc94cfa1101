#pragma once
// The rows of a recordset in order and where it stands among them.
//
// `serials_` gives each row a number that no other row of this recordset ever gets (a table-type
// recordset's is the rowid), rising along the list as read, so a bookmark is a serial and finds
// its row by halves; rows added through the recordset go at the end with new numbers. `keys_`
// holds keyWidth parts per row, in the same order. `bookmarkBase_`: serials below it were given
// before the last Requery and are refused, so an old bookmark never leads to another row.
//
// `pos_` is the current position: -1 before the first row, the list's length past the last.
// After a Delete (`curDeleted_`) there is no current row and `pos_` is the place of the row that
// followed.
// A table-type recordset whose current row another statement deleted is left the same way once
// it finds the row gone (`deletedElsewhere_`): moves go on from the row's place, and a read of its
// fields says the row is deleted rather than that there is none.
//
// A table-type recordset orders one table by its current index (`indexCols_`, then rowid). Its
// list is read only when positions are used and read again when anything was written since
// (`keysGen_`); a Seek or a Bookmark places it on `curSerial_` without the list (`posValid_` false).
// Rows deleted after a Seek stay in the list as `holes_` until positions are used again. The
// `anchor_` keeps the index values of the current row, so a row deleted by anyone leaves the
// recordset at its place in the index.
//
// A rollback gives back the list as it was before the recordset changed it in the transaction
// (save, restore): after it the recordset lists what it listed before BeginTrans.
//
// A long list without a key to prove unique is read as far as it is needed: the first rows at
// its opening, then on as rows past them are asked for (`has`), a slice at a time while the
// program waits for input (`readOnFor`), and to its end when its length is (`size`) or before
// anything else touches the connection's snapshot (UnfinishedRead). Its statement stands
// meanwhile, so the rows read later are those the list had at its opening.
//
// The list is the only writer of this state: the recordset and its other parts move, read and
// change it through the operations below. Whoever walks the list by position is told before
// its rows change (`beforeChange`).
#include "platform/db/RawRow.h"
#include "platform/db/SerialList.h"
#include "platform/db/SourcePlan.h"

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::db::detail {

// The index values of a table-type recordset's current row as last seen: the Seek or the
// Bookmark that found the row takes them, or they are read just before a write on the
// connection might take the row away.
struct Anchor {
    qint64 row = 0;
    quint64 gen = 0;     // the connection's write count when the values were read
    QVariantList values; // the index fields, then the rowid
};

// How many rows a list that may be read on reads at its opening (more than a grid shows at
// once), and how far past a row asked for it reads on (so a grid scrolled row by row reads
// seldom). Tests make them small, so that short lists are read on too.
struct ReadOnRows {
    long first = 1024;
    long ahead = 4096;
};
ReadOnRows &readOnRows();

// Watches the connection's writes for a table-type recordset: it reads the current row's index
// values before a write may take the row away.
class KeyList : public WriteWatcher, public UnfinishedRead {
public:
    KeyList(const SourcePlan &plan, std::function<void()> beforeChange);
    ~KeyList() override;
    KeyList(const KeyList &) = delete;
    KeyList &operator=(const KeyList &) = delete;

    // The list and the position. Reading on is no change of the list: its rows were the list's
    // from its opening, so these stay const. A row's serial and key are asked only at positions
    // `has` or `size` vouched for.
    long size() const {
        readOn(-1);
        return long(serials_.size());
    }
    bool empty() const { return serials_.empty(); }
    // Whether there is a row at `p`, reading on only that far.
    bool has(long p) const {
        if (p >= long(serials_.size()))
            readOn(p);
        return p >= 0 && p < long(serials_.size());
    }
    // The rows read so far, and whether they are all.
    long sizeSoFar() const { return long(serials_.size()); }
    bool complete() const { return !reader_; }
    // Reads on for about `budget`; true once the list is read to its end. Throws what the
    // reading met.
    bool readOnFor(std::chrono::nanoseconds budget) const;
    long pos() const { return pos_; }
    qint64 serialAt(long p) const { return serials_[size_t(p)]; }
    const qint64 *keyAt(long p) const { return keys_.data() + size_t(p) * size_t(plan_.keyWidth); }
    bool hasCurrent() const {
        if (curDeleted_)
            return false;
        if (plan_.table && !posValid_)
            return haveCur_;
        return pos_ >= 0 && pos_ < long(serials_.size());
    }
    qint64 currentSerial() const {
        if (plan_.table && !posValid_)
            return curSerial_;
        return serials_[size_t(pos_)];
    }
    // Into `out`, whose room an edit walk reuses row after row.
    void currentKey(std::vector<qint64> &out) const;
    bool atBof() const { return serials_.empty() || pos_ < 0; }
    bool atEof() const { return pos_ >= 0 ? !has(pos_) : serials_.empty(); }
    // The current row was deleted by another statement: a read of its fields says so.
    bool deletedElsewhere() const { return curDeleted_ && deletedElsewhere_; }
    // The first position a forward find tries after the current row, and a backward one.
    long nextStart() const;
    long previousStart() const;
    void setPos(long p);
    // MoveNext, MovePrevious and Move on a list made current: after a delete they go on from the
    // deleted row's place; past either end there is no current row (3021).
    void next();
    void previous();
    void moveBy(long rows);
    // The rows counted exactly (a table-type recordset's without reading its list).
    long count();
    long positionOf(qint64 serial);
    // Where a dynaset's or snapshot's list holds `serial`, or -1.
    long indexOf(qint64 serial) const { return serials_.indexOf(serial); }
    // Whether a bookmark's serial was given before the last Requery.
    bool beforeRequery(qint64 serial) const { return serial < bookmarkBase_; }
    // The connection's write count when the list was read in the source's order, while it
    // stands in that order.
    std::optional<quint64> orderedGen() const { return keysOrderedGen_; }

    // Table-type: whether the list was read since the last write, whether the position is
    // kept by the list (else by a Seek or a Bookmark: `onSeekedRow`), and the list made current.
    bool fresh() const { return keysLoaded_ && keysGen_ == plan_.conn->gen(); }
    bool synced() const { return !plan_.table || (fresh() && posValid_); }
    bool placedBySeek() const { return plan_.table && !posValid_; }
    bool onSeekedRow() const { return placedBySeek() && haveCur_ && !curDeleted_; }
    const qint64 *seekedKey() const { return &curSerial_; }
    void sync();
    // After this recordset's own write that left the list as it should be.
    void keptFresh() { keysGen_ = plan_.conn->gen(); }

    // Reading the list: a dynaset's keys (false when not unique or not integers), another
    // recordset's over the same rows, or row after row as a recordset read whole reads them.
    bool read(Stmt prepared);
    void adopt(const KeyList &from);
    void clear();
    // Adds a row and its key parts at the end, and gives its serial; a recordset past its last
    // row stays there.
    qint64 add(const qint64 *key, size_t parts);
    void placeAtFirst();

    // Requery: a numbering of its own for the list read next, and the list read anew by a new
    // recordset numbered on from this one's.
    void startNumbering() { bookmarkBase_ = ++nextSerial_; }
    void numberAfter(const KeyList &old);

    // The list as it was before a transaction changed it, and the list given back by a rollback;
    // the row the recordset stands on stays current where the list has it again.
    struct Saved {
        SerialList serials;
        std::vector<qint64> keys;
        qint64 bookmarkBase = 0;
    };
    Saved save() const {
        size();
        return Saved{serials_, keys_, bookmarkBase_};
    }
    bool same(const Saved &s) const {
        size();
        return s.serials == serials_ && s.bookmarkBase == bookmarkBase_;
    }
    void restore(Saved &&s);

    // Deletes: the current row taken out of the list, or, after a Seek, left in it as a hole
    // until positions are used again.
    void removeCurrent();
    void holeAtSeekedRow();

    // Table-type: the current index, Seek, a Bookmark set, and the row's place kept.
    void openTable(std::optional<qint64> firstRow);
    void forgetTableList();
    void setIndex(const IndexInfo &ix);
    const QString &indexName() const { return indexName_; }
    const QStringList &indexCols() const { return indexCols_; }
    bool seek(const QString &op, const QVariantList &keyValues);
    bool placeOnBookmark(qint64 serial);
    void beforeRowsGo() override { keepAnchor(); }
    void readToEnd() noexcept override;
    void abandon() noexcept override;

    void close();
    // What is broken in the list's own state, or an empty text.
    QString checkInvariants() const;

private:
    // The key statement of a list still being read, and what its reading needs between reads.
    struct Reader;
    // Reads on until there is a row at `p` (to the end for -1); throws what the reading met.
    void readOn(long p) const;
    // Reads on until there is a row at `upTo` (to the end for -1), ending the reading at the
    // list's end; throws what the reading met, which stays with the list.
    void readUpTo(long upTo) const;
    bool readRows(Reader &r, long upTo);
    void endReading(Reader &r);
    void stopReading() noexcept;
    void reloadTableKeys();
    void dropHoles();
    long tablePos(qint64 rowid);
    std::optional<qint64> currentTableRow() const;
    void keepAnchor();
    void takeAnchor(sqlite3_stmt *s, int first, qint64 row);
    std::optional<long> placeOfDeleted(qint64 row);

    const SourcePlan &plan_;
    std::function<void()> beforeChange_;

    SerialList serials_;
    std::vector<qint64> keys_; // keyWidth per row
    qint64 nextSerial_ = 0;
    qint64 bookmarkBase_ = 0;
    long pos_ = -1;
    bool curDeleted_ = false;
    qint64 deletedSerial_ = -1;     // the row deleted last, while curDeleted
    bool deletedElsewhere_ = false; // while curDeleted: not by this recordset's Delete
    // The connection's gen when the key list was read in the source's order. While nothing has
    // been written since, the list is in that order and can be searched by halves. (The write
    // counts and their copies are listed together in Conn.h.)
    std::optional<quint64> keysOrderedGen_;

    // table-type
    QString indexName_;
    QStringList indexCols_;
    std::vector<Kind> indexKinds_; // of indexCols
    std::map<QString, Stmt> seekStmts_;
    bool keysLoaded_ = false;
    quint64 keysGen_ = 0;
    bool haveCur_ = false; // positioned on curSerial
    qint64 curSerial_ = 0;
    bool posValid_ = true;
    std::unordered_map<qint64, long> posIndex_; // row id → position
    bool posIndexValid_ = false;
    std::vector<qint64> holes_;
    std::optional<Anchor> anchor_;

    std::unique_ptr<Reader> reader_;
    std::optional<DbError> readFailed_; // what the reading met, given to whoever asks for rows
};

} // namespace platform::db::detail

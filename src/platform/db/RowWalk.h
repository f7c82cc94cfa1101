#pragma once
// A walk (a report, an export, the missing-files scan, an edit walk) moves row by row and reads
// a few fields of each. One statement in the recordset's order is stepped along with it and the
// fields are read where it stands, so no row is copied or looked up by key. Each row it gives is
// checked against the key list: a row the list holds a little further on (ties sorted another
// way, a row moved by the walk's own edit) is kept aside in the row cache for its turn, a row the
// list does not hold (added since) is passed over. Any write to the rows other than the walk's
// own edit of a row it has passed ends the statement; the rows still to come are then read by
// key as they are now. An open statement is one of the connection's standing reads.
//
// The walk reads the key list and keeps rows in the row cache through their operations; the
// recordset tells it of its own writes.
#include "platform/db/SourcePlan.h"

#include <optional>
#include <unordered_map>

namespace platform::db::detail {

class KeyList;
class RowCache;

class RowWalk {
public:
    static constexpr long kWalkWindow = 64;
    static constexpr int kWalkOpens = 16;

    RowWalk(const SourcePlan &plan, const KeyList &keys, RowCache &cache) : plan_(plan), keys_(keys), cache_(cache) {}
    RowWalk(const RowWalk &) = delete;
    RowWalk &operator=(const RowWalk &) = delete;

    // The statement's text, as the plan built it; empty when the rows cannot be walked by one.
    // A new text ends the walk and lets its statement go.
    const QString &sql() const { return sql_; }
    void useSql(const QString &sql);
    // True when the row at position p can be read from the walk's statement (brought to it first).
    bool to(long p);
    sqlite3_stmt *stmt() const { return walk_.stmt.get(); }
    void close();
    // Ends the walk and lets its statement go (the recordset closes).
    void drop();
    // A new pass (MoveFirst, Requery) may open statements again.
    void newPass() { opens_ = 0; }

    // Whether this recordset's write to the row with `serial`, or its addition of a row, leaves
    // the walk's rows ahead as they are (asked before the write), and the walk told so after it.
    bool survivesWriteTo(qint64 serial) const;
    bool survivesAdd() const;
    void wroteRow(qint64 serial);
    void wroteAdded();

    // Where a live walk's statement stands on a row, for the invariant check.
    std::optional<long> standsAt() const;
    // What is broken in the walk's own state, or an empty text.
    QString checkInvariants() const;

private:
    bool walkKeyIs(sqlite3_stmt *s, int first, long p) const;
    bool openWalk(long p);

    const SourcePlan &plan_;
    const KeyList &keys_;
    RowCache &cache_;
    struct Statement {
        Stmt stmt;
        bool open = false;
        bool onRow = false;                    // the statement stands on the row at `at`, as stored
        long at = -1;                          // the last position the statement gave
        quint64 gen = 0;                       // the connection's write count at which the rows ahead were current
        quint64 pauses = 0;                    // the connection's readPauses when it started
        std::unordered_map<qint64, long> kept; // rows it gave ahead of their turn (in the cache): serial → position
    } walk_;
    QString sql_;    // empty when the rows cannot be walked by one statement
    int sorts_ = -1; // whether the statement sorts before its first row; -1 not known
    int opens_ = 0;  // statements opened in this pass; a new pass starts at MoveFirst
    long run_ = 0;   // positions read one after the other
    long last_ = -1;
};

} // namespace platform::db::detail

#pragma once
// One open connection and what the layer knows of its file: the tables and saved queries, the
// statements it keeps prepared, the translations it made, and the counts recordsets compare
// what they hold with.
#include "platform/db/DbInternal.h"
#include "platform/db/TextMemo.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::db::detail {

struct SnapshotPlan; // see SourcePlan.h
struct DynasetPlan;  // see SourcePlan.h

// Where a result column of a prepared SELECT comes from, as SQLite tells: its database, table
// and column; all null for an expression.
struct ColumnOrigin {
    QByteArray database, table, column;
};
using ColumnOrigins = std::vector<ColumnOrigin>;

// A recordset that must see rows before a write on the connection may take them away (a
// table-type recordset keeps the index values of the row it stands on).
class WriteWatcher {
public:
    virtual ~WriteWatcher() = default;
    virtual void beforeRowsGo() = 0;
};

// A list a recordset reads on as it needs its rows (a long key list): its statement stands
// between reads and holds the connection's read snapshot until the list is read to its end.
class UnfinishedRead {
public:
    virtual ~UnfinishedRead() = default;
    // Reads the rest; an error stays with the list, which gives it to whoever asks for its rows.
    virtual void readToEnd() noexcept = 0;
    // The connection closes: the statement goes, and the list asks for nothing more.
    virtual void abandon() noexcept = 0;
};

// One open connection and what the layer knows of its file.
struct Conn {
    sqlite3 *db = nullptr;
    QString path;
    bool inTrans = false;
    quint64 transId = 0;      // the number of the open (or last) transaction
    QSet<quint64> rolledBack; // the transactions that were rolled back, for recordsets to undo theirs

    struct Query {
        QString name;
        QString sql;
    };
    QHash<QString, Query> queries;      // folded name → saved query
    QHash<QString, QString> tableNames; // folded name → table name
    std::unordered_map<std::string, std::unique_ptr<TableInfo>> tableInfos;

    // Statements the layer builds itself and runs again and again (inserts, counters, savepoints,
    // a table's rows read by a batch of keys), kept prepared; the handle comes back reset with
    // its bindings cleared, and stands until the next call. With `mayFail`, a statement that
    // does not prepare gives nullptr instead of the error.
    sqlite3_stmt *cached(const QString &sql, bool mayFail = false);
    std::unordered_map<std::string, Stmt> stmtCache;
    // Snapshots opened again and again on the same SELECT (a look-up per line of a file, a
    // highest number per added row): the statement kept prepared with its fields described.
    // The plans found last are kept by the SELECT's text too (see TextMemo).
    std::unordered_map<std::string, std::shared_ptr<SnapshotPlan>> snapshotPlans;
    TextMemo<std::shared_ptr<SnapshotPlan>> plansSeen;
    void forgetSnapshotPlans() {
        snapshotPlans.clear();
        plansSeen.clear();
    }
    // Dynasets that read keys, opened again and again on the same SELECT (a view shown again):
    // what their opening learnt of it, while the schema and the order choice it followed stand.
    std::shared_ptr<const DynasetPlan> dynasetPlan(const QString &sql);
    void keepDynasetPlan(const QString &sql, std::shared_ptr<const DynasetPlan> plan);
    std::unordered_map<std::string, std::shared_ptr<const DynasetPlan>> dynasetPlans;
    // Where the columns of a SELECT the layer builds only to learn how a source names its rows
    // come from; nullptr when it does not prepare. Such a SELECT over a saved query costs as much
    // to prepare as the query itself, and the same ones are asked at every opening over the same
    // FROM (a filter, a sort, a category), so their answers are kept by text while the schema
    // stands.
    const ColumnOrigins *origins(const QString &sql);
    // Forgets what was learnt of the schema once its version moved.
    void forgetOnSchemaChange();
    std::unordered_map<std::string, std::optional<ColumnOrigins>> originsCache;
    int originsSchema = -1; // the schema version the kept answers, order choices and dynaset plans were read under

    // How a dynaset's key list is read in its order (see Recordset::Impl::prepareLazy): its
    // condition as written or as "+(...)", and its order as written or with the sort index kept
    // out. Decided from SQLite's plans, which stand while the schema does, and, where the
    // decision counted the rows the condition finds, from those rows: kept by the text of the
    // SELECT planned until the schema changes or a table counted is written.
    struct OrderChoice {
        QString where;
        QString order;
        std::vector<int> countedSlots; // the tables counted; -1 for one not known by name
        quint64 gen = 0;               // the write count when they were counted
    };
    const OrderChoice *orderChoice(const QString &sql);
    void keepOrderChoice(const QString &sql, OrderChoice choice);
    std::unordered_map<std::string, OrderChoice> orderChoices;

    ~Conn();
    void close();
    void check() const; // throws closedError() once the connection is closed
    static DbError closedError();
    void loadCatalog();
    const TableInfo *table(const QString &name); // nullptr when not a table
    std::optional<QString> savedQuery(const QString &name) const;
    jet::SavedQueryLookup lookup() const;
    jet::KeyLookup keyLookup() const;
    QString translate(const QString &jetSql) const;
    // With bound values: the ? marks become ":orvp<n>", and their count must match.
    QString translate(const QString &jetSql, const QVariantList &values) const;
    // Translations already made, by Jet text (with ? marks: the SQLite text and the marks'
    // count), and the last few by the text's address. They stand as long as the saved queries
    // and tables they were made with.
    mutable QHash<QString, QString> translations;
    mutable QHash<QString, std::pair<QString, int>> markedTranslations;
    mutable TextMemo<QString> translationsSeen;
    mutable TextMemo<std::pair<QString, int>> markedTranslationsSeen;
    void forgetTranslations() {
        translations.clear();
        markedTranslations.clear();
        translationsSeen.clear();
        markedTranslationsSeen.clear();
        forgetSnapshotPlans();
        dynasetPlans.clear();
    }
    // The write counts: what recordsets compare what they hold with. The connection's counts move
    // only in WriteScope, but for the transaction number (BeginTrans, Rollback) and readPauses
    // (also moved by a Requery). A recordset's part
    // keeps a copy of the count it read its state under; the state stands while the count has not
    // moved past the copy.
    //
    // gen()          moved by: every scope but a Bound (Change, MayRemove, Rollback), once, on
    //                leaving, whether the statement succeeded or threw.
    //                guards:   everything read of the rows, whatever the table.
    //                copies:   KeyList keysGen_ (a table-type list read, or kept current by the
    //                          recordset's own delete or edit), keysOrderedGen_ (the list stands in
    //                          the source's order: found by halves), Anchor::gen (the current
    //                          row's index values); RowCache cacheGen_; RowWalk's statement gen
    //                          (the rows ahead); EditBuffer predictedGen_; OrderChoice::gen.
    // tableGen(slot) moved by: with gen, for each table a scope names.
    //                guards:   rows of one table, which writes to other tables leave standing.
    //                copies:   none of its own: SourcePlan::unchangedSince holds the gen copies of
    //                          RowCache, RowWalk and the invariant check against it; OrderChoice
    //                          against its counted tables.
    // blindGen()     moved by: with gen, by a scope that names no table.
    //                guards:   every table at once (tableGen is never below it).
    //                copies:   none: read through tableGen and unchangedSince.
    // transSerial()  moved by: Bound and Rollback scopes.
    //                guards:   no transaction began or ended since AddNew showed its counters.
    //                copies:   EditBuffer predictedTrans_.
    // readPauses     moved by: each reset of the standing reads that finds one (a write outside a
    //                          transaction or to tables not known, every bound, a Requery).
    //                guards:   a walk's statement still stands where it stood.
    //                copies:   RowWalk's statement pauses.
    // transId        moved by: BeginTrans; a Rollback lists it in rolledBack.
    //                guards:   what a rollback gives back.
    //                copies:   Recordset::Impl Undo::trans; EditBuffer lastModTrans_.
    //
    // Two copies read counts that are not the layer's: EditBuffer predictedChanges_ (SQLite's total
    // changes on the connection, for a counter moved by any statement) and RowCache
    // checkedVersion_ (the file's data version, for writes by another connection; read by the
    // invariant check only).
    quint64 gen() const { return gen_; } // moves at every write of rows through this connection
    // The last write that may have changed rows of a table. The schema has no triggers or
    // cascades, so rows other recordsets read from other tables stay valid. A table goes by a
    // slot the connection gives its folded name once, which recordsets keep: a walk asks at
    // every row after a write elsewhere, and every write marks its tables, so neither hashes
    // a name.
    int tableSlot(const QString &foldedTable);
    quint64 tableGen(int slot) const { return std::max(blindGen_, tableGens_[size_t(slot)]); }
    quint64 blindGen() const { return blindGen_; }       // the last write whose tables are not known
    quint64 transSerial() const { return transSerial_; } // moves at every BeginTrans, CommitTrans and Rollback

    // Statements recordsets leave standing on a row between calls (a walk steps one statement
    // through its rows). A standing read holds the connection's read snapshot and stops DROP,
    // VACUUM and a later write from taking a newer one, so every write and every end of a
    // transaction resets them first (see WriteScope); the recordsets notice by readPauses.
    std::vector<sqlite3_stmt *> standingReads;
    quint64 readPauses = 0;
    // For a read that must see what other programs wrote meanwhile (Requery).
    void readAnew() {
        finishReads();
        resetStandingReads();
    }
    // Table-type recordsets, which keep the index values of the row they stand on.
    std::vector<WriteWatcher *> watchers;
    void watch(WriteWatcher *w) { watchers.push_back(w); }
    void unwatch(WriteWatcher *w) { watchers.erase(std::remove(watchers.begin(), watchers.end(), w), watchers.end()); }
    // Lists still being read. Each is read to its end before anything else may move the snapshot
    // it holds (a write, a bound of a transaction, a read anew), so the rows it reads later are
    // those it would have read at its opening; each leaves this list once read.
    std::vector<UnfinishedRead *> unfinishedReads;
    void finishReads() {
        while (!unfinishedReads.empty())
            unfinishedReads.back()->readToEnd();
    }
    void endRead(sqlite3_stmt *s) {
        standingReads.erase(std::remove(standingReads.begin(), standingReads.end(), s), standingReads.end());
    }

private:
    friend class WriteScope;
    quint64 gen_ = 0;
    quint64 blindGen_ = 0;
    QHash<QString, int> tableSlots_; // folded table name → its slot
    std::vector<quint64> tableGens_; // a slot's last write
    quint64 transSerial_ = 0;
    void resetStandingReads() {
        for (sqlite3_stmt *s : standingReads)
            sqlite3_reset(s);
        if (!standingReads.empty())
            ++readPauses;
        standingReads.clear();
    }
};

} // namespace platform::db::detail

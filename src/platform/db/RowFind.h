#pragma once
// Find with Jet criteria. A lazy recordset tries the rows next to the start one by one, then in
// batches of keys sent to SQLite, then with one pass over the source; a Like on the leading sort
// field is found by halves while the key list is in the source's order. Rows read whole are
// tested on their own values, and "Field = ? And ..." with texts is matched on the stored texts
// without SQLite, through an index of the first field on a read-only recordset. A miss sets
// `noMatch` and leaves the current row where it was.
//
// Find moves the key list through its operations and reads the rows read whole from the row
// cache; the recordset tells it when the list or those rows were replaced.
#include "platform/db/SourcePlan.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace platform::db::detail {

struct KeyHash {
    size_t operator()(const std::string &s) const { return std::hash<std::string>()(s); }
};

// The positions of rows read whole by the text of one field, as `col`'s collation compares it.
struct EqualIndex {
    int col = -1;
    std::unordered_map<std::string, std::vector<long>> positions;
};

enum class TextEq { Folded, Exact };

// What a search by halves read of the leading sort field, by position, while the key list stands
// as read in that order: an incremental search probes the same halves at every keystroke. Its
// statements are kept with it, and the answer to whether the criteria's field is the sort's.
// They are emptied wherever the list is read or given back, the only places where the count of
// its order (KeyList::orderedGen) moves, so they need no count of their own.
struct PrefixProbes {
    QString checked; // the sort term and field last checked, and whether they are one column
    bool usable = false;
    QString leadSql;
    Stmt lead;
    QString matchSql;
    Stmt match;
    // A number sorts below every text, a blob above; a text by the text collation.
    enum class Kind : char { Null, Number, Text, Blob };
    struct Value {
        Kind kind = Kind::Null;
        QByteArray text;
    };
    std::unordered_map<long, Value> at;
    static bool below(const Value &v, const QByteArray &bound);
};

class KeyList;
class RowCache;

class RowFind {
public:
    RowFind(const SourcePlan &plan, KeyList &keys, const RowCache &cache) : plan_(plan), keys_(keys), cache_(cache) {}
    RowFind(const RowFind &) = delete;
    RowFind &operator=(const RowFind &) = delete;

    // Moves to the first row from `start` on (in `dir`) that meets the criteria; false, with
    // noMatch set, when none does.
    bool find(const QString &criteria, const QVariantList &values, long start, int dir);
    bool noMatch() const { return noMatch_; }
    void setNoMatch(bool none) { noMatch_ = none; }
    // What an unqualified name in criteria stands for in the FROM scope (folded name → expression).
    const QHash<QString, QString> &findNames();
    // The key list was read or given back: the probes of its order are gone; the rows read whole
    // were given back: so is their index.
    void forgetProbes() { prefixProbes_.reset(); }
    void forgetIndex() { equalIndex_.reset(); }

private:
    static std::string equalKey(QByteArrayView text, TextEq how);
    static bool textEqual(QByteArrayView a, QByteArrayView b, TextEq how);
    std::optional<long> findEqual(const QString &criteria, const QVariantList &values, long start, int dir);
    std::optional<long> findPrefix(const QString &criteria, const QString &expr, long start);
    struct PrefixLike {
        QString lead;    // the leading sort term
        QByteArray text; // what the matches start with
    };
    std::optional<PrefixLike> prefixLike(const QString &criteria);
    bool leadIsField(const QString &lead, const QString &fieldExpr);
    void prepareProbes(const QString &lead, const QString &expr);
    void bindKeyAt(sqlite3_stmt *st, long p) const;
    const PrefixProbes::Value *leadAt(long p);
    long firstNotBelow(long from, const QByteArray &bound);
    bool readOnTo(const QByteArray &bound);
    long findInBatches(const QString &expr, long start, int dir, const std::function<void(sqlite3_stmt *)> &bindAll);
    QString oneRowByKeys() const;
    QString translateCriteria(const QString &criteria, jet::Placeholders *withMarks);
    std::optional<long> findNearStart(const QString &expr, long &start, int dir,
                                      const std::function<void(sqlite3_stmt *)> &bindAll);
    long findInRowsRead(const QString &criteria, const QString &expr, const QVariantList &values, long start, int dir,
                        long n);

    const SourcePlan &plan_;
    KeyList &keys_;
    const RowCache &cache_;
    bool noMatch_ = false;
    // What an unqualified name in find criteria stands for in the FROM scope: the recordset's own
    // output column of that name (case-blind) before any other column of the joined tables, so
    // "CategoryNumber" over a join that shows tblCategoryID.CategoryNumber is that column and
    // not an ambiguous name. Built on the first find.
    std::optional<QHash<QString, QString>> outputNames_;
    std::optional<EqualIndex> equalIndex_;
    int lastEqualCol_ = -1;
    // Emptied whenever the key list is read or given back.
    std::optional<PrefixProbes> prefixProbes_;
};

} // namespace platform::db::detail

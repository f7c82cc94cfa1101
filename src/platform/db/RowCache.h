#pragma once
// The rows' values. A recordset read whole holds every row in `rows_`, in list order, and they
// change only through the recordset itself. A lazy recordset reads a row by its key when asked
// and keeps recent rows in `cache_` (serial → row; nullopt for a row that is gone or no longer in
// the source). The cache holds what the catalogue held at the connection's write count
// `cacheGen_`: a write since (to the recordset's table, for rows of one table) empties it before
// the next read. A walk reads rows ahead in batches of up to kBatch, in the direction it moves;
// the batch grows while nothing is written between reads and falls back to single rows after
// every write, so an edit walk does not read rows it will have to read again. A key list read
// afresh starts with a batch of kFirstPage rows, so the first page of a view is one read. A batch
// reads rows by keys of up to kBatchKeyParts parts (a song and its category link).
//
// The cache is the only writer of this state; the recordset and its other parts ask it for
// rows and tell it what their own writes changed.
#include "platform/db/RawRow.h"
#include "platform/db/SourcePlan.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace platform::db::detail {

class KeyList;

class RowCache {
public:
    static constexpr int kBatch = 64;
    static constexpr int kBatchKeyParts = 4; // the widest key read in batches
    static constexpr int kFirstPage = 32;    // rows read at once after the key list

    explicit RowCache(const SourcePlan &plan) : plan_(plan) {}
    RowCache(const RowCache &) = delete;
    RowCache &operator=(const RowCache &) = delete;

    // Rows read whole, in list order.
    const RawRow &row(long p) const { return rows_[size_t(p)]; }
    size_t rowCount() const { return rows_.size(); }
    const std::vector<RawRow> &wholeRows() const { return rows_; }
    void giveBack(std::vector<RawRow> &&rows) { rows_ = std::move(rows); }
    void clearRows() { rows_.clear(); }
    template <typename... Args> void addRow(Args &&...args) { rows_.emplace_back(std::forward<Args>(args)...); }
    void eraseRow(long p) { rows_.erase(rows_.begin() + p); }
    void setField(long p, int ordinal, const QVariant &v) { rows_[size_t(p)].set(ordinal, v); }

    // A lazy recordset's rows by serial. `startAt` tells the write count the cache begins at.
    void startAt(quint64 gen) { cacheGen_ = gen; }
    // Whether the rows kept are still what the catalogue holds; when they are, they stay so until
    // the connection's next write.
    bool valid();
    // The same, emptying the cache when they are not; true when it did.
    bool refresh();
    void clear() { cache_.clear(); }
    void drop(qint64 serial) { cache_.erase(serial); }
    const std::optional<RawRow> *find(qint64 serial) const {
        const auto it = cache_.find(serial);
        return it == cache_.end() ? nullptr : &it->second;
    }
    // A row read some other way (a walk's statement ahead of its turn).
    void keep(qint64 serial, std::optional<RawRow> &&row);
    // After this recordset's own write to the row with `serial`, which left the others as they were.
    void keptThrough(qint64 serial) {
        cacheGen_ = plan_.conn->gen();
        cache_.erase(serial);
    }
    // The row with `serial` by its key; nullptr when it is gone or no longer in the source.
    const RawRow *fetch(qint64 serial, const qint64 *key);
    // The row at a position of the list, read with the rows ahead of it while a walk goes on.
    const RawRow *rawAt(long p, const KeyList &keys);
    // A key list read afresh: the first page is read at once.
    void listRead(long rows) {
        cache_.clear();
        readAhead_ = rows > 1 ? int(kFirstPage) : 1;
    }
    // The statement that reads one row by its key: prepared with the plan, or by the first row
    // read by itself when none is given.
    void useFetch(Stmt stmt) { fetchStmt_ = std::move(stmt); }

    void close();
    // What is broken in the cache's own state, or an empty text.
    QString checkInvariants() const;
    // For the invariant check: whether the rows kept can be compared with the catalogue (no other
    // connection wrote since the cache was last emptied, nothing written since they were read).
    bool comparable();

private:
    bool prepareBatch();
    void fetchBatch(long p, int dir, const KeyList &keys);

    const SourcePlan &plan_;
    std::vector<RawRow> rows_; // values, when read whole
    std::unordered_map<qint64, std::optional<RawRow>> cache_;
    quint64 cacheGen_ = 0;
    Stmt fetchStmt_;
    // The batch read: kept by the connection when no source values are bound to it (its text
    // is then the same for every view of the table, and a new view finds it prepared), else
    // by the recordset.
    QString batchSql_;
    Stmt batchStmt_;
    bool batchShared_ = false;
    bool batchTried_ = false;
    int readAhead_ = 1;
    long lastRead_ = -1;
    // For the invariant check: the catalogue's data version when last checked, and whether
    // another connection wrote since the cache was last emptied (its rows may then differ).
    unsigned int checkedVersion_ = 0;
    bool foreignWriteSeen_ = false;
};

} // namespace platform::db::detail

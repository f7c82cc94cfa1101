// Reading a key list from its statement: whole at once, or its first rows and then on as far
// as it is needed; and the helpers the reading uses.
#include "platform/db/KeyList.h"

#include "platform/db/RecordsetSql.h"

#include <algorithm>
#include <bit>
#include <functional>

namespace platform::db::detail {

namespace {

// Whether no two rows of a key list share a key: the rows' numbers are sorted by their tuples,
// so equal tuples stand side by side however far apart the list holds them.
bool keysUnique(const std::vector<qint64> &keys, int width) {
    const size_t n = keys.size() / size_t(width);
    if (width == 1) {
        std::vector<qint64> sorted(keys);
        std::sort(sorted.begin(), sorted.end());
        return std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
    }
    std::vector<quint32> rows(n);
    for (size_t i = 0; i < n; ++i)
        rows[i] = quint32(i);
    const auto tuple = [&](quint32 r) { return keys.data() + size_t(r) * size_t(width); };
    std::sort(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
        return std::lexicographical_compare(tuple(a), tuple(a) + width, tuple(b), tuple(b) + width);
    });
    return std::adjacent_find(rows.begin(), rows.end(), [&](quint32 a, quint32 b) {
               return std::equal(tuple(a), tuple(a) + width, tuple(b));
           }) == rows.end();
}

// Puts row ids read in another order (an index's) in ascending order. Row ids of a table are
// distinct: where they lie close together a bitmap over their range orders them in one pass.
void sortRowids(std::vector<qint64> &ids) {
    if (std::is_sorted(ids.begin(), ids.end()))
        return;
    const auto [lo, hi] = std::minmax_element(ids.begin(), ids.end());
    const qint64 first = *lo;
    const quint64 span = quint64(*hi) - quint64(first) + 1;
    if (span / 8 > ids.size()) {
        std::sort(ids.begin(), ids.end());
        return;
    }
    std::vector<quint64> bits(size_t((span + 63) / 64), 0);
    for (const qint64 id : ids) {
        const quint64 at = quint64(id) - quint64(first);
        bits[size_t(at / 64)] |= quint64(1) << (at % 64);
    }
    size_t out = 0;
    for (size_t w = 0; w < bits.size(); ++w)
        for (quint64 word = bits[w]; word != 0; word &= word - 1)
            ids[out++] = qint64(quint64(first) + w * 64 + quint64(std::countr_zero(word)));
}

// The most row ids one table can hold, from its lowest and highest (found at the ends of the
// table, not by reading it); 0 when the table is empty or the span is too long to be a useful
// bound.
size_t rowidSpan(sqlite3 *db, const QString &table) {
    constexpr qint64 kLongest = qint64(1) << 24;
    // Two queries in one: SQLite finds a lone min() or max() at an end of the table, both at once
    // by reading it whole.
    Stmt s = tryPrepare(
        db, QStringLiteral("SELECT (SELECT min(rowid) FROM %1), (SELECT max(rowid) FROM %1)").arg(quoteName(table)));
    if (!s || sqlite3_step(s.get()) != SQLITE_ROW || sqlite3_column_type(s.get(), 0) != SQLITE_INTEGER)
        return 0;
    const qint64 lo = sqlite3_column_int64(s.get(), 0), hi = sqlite3_column_int64(s.get(), 1);
    return hi >= lo && hi - lo < kLongest ? size_t(hi - lo + 1) : 0;
}

// What the key statement of one table's row ids hands its rows to (see collectRowid), and the
// cache's hand-back every `every` rows.
constexpr const char *kRowidSinkType = "orvalis-rowid-sink";
struct RowidSink {
    std::vector<qint64> &ids;
    std::function<void()> handBack;
    unsigned every;
    unsigned left = every;
};

// The aggregate orv_rowids(sink, rowid): each row id goes to the list bound as the first
// argument. SQLite calls it from its own loop over the rows.
void collectRowid(sqlite3_context *ctx, int, sqlite3_value **argv) {
    auto *sink = static_cast<RowidSink *>(sqlite3_value_pointer(argv[0], kRowidSinkType));
    if (!sink) {
        sqlite3_result_error(ctx, "orv_rowids: no list to fill", -1);
        return;
    }
    try {
        sink->ids.push_back(sqlite3_value_int64(argv[1]));
        if (--sink->left == 0) {
            sink->left = sink->every;
            sink->handBack();
        }
    } catch (const std::bad_alloc &) {
        sqlite3_result_error_nomem(ctx);
    }
}

void rowidsCollected(sqlite3_context *ctx) { sqlite3_result_null(ctx); }

} // namespace

void registerRowidCollector(sqlite3 *db) {
    sqlite3_create_function_v2(db, "orv_rowids", 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, collectRowid,
                               rowidsCollected, nullptr);
}

namespace {

// A list that cannot be refused and is already long enough to hand the cache back at its end
// hands it back as it goes, every so many rows, so the pages it passed do not pile up beside the
// growing list; the statement keeps the pages it stands on.
constexpr unsigned kRowsBetweenReleases = 65536;
} // namespace

ReadOnRows &readOnRows() {
    static ReadOnRows rows;
    return rows;
}

struct KeyList::Reader {
    Stmt owned;           // the statement, when the list has it to itself
    std::string cachedAs; // its text, when it was the connection's kept one: given back at the end
    sqlite3_stmt *stmt = nullptr;
    bool needUnique = false;
    bool refused = false;        // a key part not an integer where one must be
    std::vector<char> rowidPart; // per key part: whether it is a row id
    unsigned cacheSpent = 0;
    unsigned rowsToRelease = kRowsBetweenReleases;
    // While a slice is read: when it ends. A filter that passes few rows may make a step scan
    // many, so the clock is read every few rows, not every few thousand.
    std::optional<std::chrono::steady_clock::time_point> until;

    // The pages the reading itself brought into the connection's cache: the misses while it
    // read, not those of the reads a list read on later leaves between (the first page, the
    // paint). The counter wraps around after 2^32 misses: the pages are counted modulo that.
    unsigned missed = 0;
    std::optional<unsigned> from; // the count when the reading now under way began
    static unsigned misses(sqlite3 *db) {
        int now = 0, unused = 0;
        sqlite3_db_status(db, SQLITE_DBSTATUS_CACHE_MISS, &now, &unused, 0);
        return unsigned(now);
    }
    unsigned broughtIn(sqlite3 *db) const { return missed + (from ? misses(db) - *from : 0); }
    // Counts the misses of one stretch of reading.
    struct Counting {
        Reader &r;
        sqlite3 *db;
        Counting(Reader &reader, sqlite3 *d) : r(reader), db(d) { r.from = misses(db); }
        ~Counting() {
            r.missed += misses(db) - *r.from;
            r.from.reset();
        }
        Counting(const Counting &) = delete;
        Counting &operator=(const Counting &) = delete;
    };
};

// Reads the key list of a lazy dynaset; false when keys are not unique or not integers.
bool KeyList::read(Stmt prepared) {
    beforeChange_();
    stopReading();
    readFailed_.reset();
    serials_.clear();
    keys_.clear();
    auto r = std::make_unique<Reader>();
    // The statement prepared with the plan, or the one the connection keeps for the text, so a
    // view shown again reads its keys without preparing them anew; reset on every way out but
    // a list left to read on.
    r->owned = std::move(prepared);
    sqlite3_stmt *const ks = r->stmt = r->owned ? r->owned.get() : plan_.conn->cached(plan_.keySql);
    struct ResetUnlessKept {
        sqlite3_stmt *s;
        bool kept = false;
        ~ResetUnlessKept() {
            if (!kept)
                sqlite3_reset(s);
        }
    } readDone{ks};
    bindNamed(ks, kSourceParams, plan_.params);
    r->needUnique = multiTable(plan_.parts->from);
    for (const auto &t : plan_.tabs)
        if (t.identified && !t.viaRowid)
            r->needUnique = true;
    // An unfiltered list of one table's row ids is no longer than their span: room for it is
    // taken at once, sparing a long list the copies and page faults of growing twenty times.
    // Room never touched costs no memory.
    if (!r->needUnique && plan_.parts->where.isEmpty() && plan_.tabs.size() == 1 && plan_.tabs[0].viaRowid) {
        try {
            keys_.reserve(rowidSpan(plan_.db(), plan_.tabs[0].name));
        } catch (const std::bad_alloc &) {
            // the list grows as it is read instead
        }
    }
    r->cacheSpent = unsigned(plan_.keysSortedHere ? kCacheFilled : kIndexBroughtIn);
    pos_ = -1;
    curDeleted_ = false;
    keysOrderedGen_ = plan_.conn->gen();
    if (plan_.keysSortedHere) {
        // Row ids of one table, put in order below: SQLite's own loop hands each to the list
        // (collectRowid), so no row comes back through a step.
        const auto handBack = [&] {
            if (keys_.size() >= kReleaseAfterKeys && r->broughtIn(plan_.db()) >= r->cacheSpent)
                sqlite3_db_release_memory(plan_.db());
        };
        RowidSink sink{keys_, handBack, kRowsBetweenReleases};
        sqlite3_bind_pointer(ks, 1, &sink, kRowidSinkType, nullptr);
        {
            const Reader::Counting counting(*r, plan_.db());
            step(plan_.db(), ks, plan_.keySql); // the aggregate's one row; an error throws
        }
        sortRowids(keys_);
        const size_t n = keys_.size();
        serials_.assignRun(nextSerial_, n);
        nextSerial_ += qint64(n);
        endReading(*r);
        pos_ = serials_.empty() ? -1 : 0;
        return true;
    }
    // A row id is an integer or, through an outer join, Null (read as 0): its type is asked
    // only for a 0. A key field may hold anything and is always asked.
    for (const auto &t : plan_.tabs)
        if (t.identified)
            r->rowidPart.insert(r->rowidPart.end(), size_t(t.keyCols.size()), char(t.viaRowid));
    // A list that must be proved unique is read whole, and so is one with a part that is not a
    // row id, which may yet prove not to be an integer; another may stop after its first rows.
    const bool whole = r->needUnique || std::count(r->rowidPart.begin(), r->rowidPart.end(), 0) > 0;
    const bool done = readRows(*r, whole ? -1 : readOnRows().first - 1);
    if (r->refused || (r->needUnique && !keysUnique(keys_, plan_.keyWidth))) {
        nextSerial_ -= qint64(serials_.size());
        serials_.clear();
        keys_.clear();
        return false;
    }
    pos_ = serials_.empty() ? -1 : 0;
    if (done) {
        endReading(*r);
        return true;
    }
    // Read on later: a statement the connection keeps is taken out of its keeping meanwhile, so
    // no other read of the same text resets it under the list.
    if (!r->owned) {
        r->cachedAs = plan_.keySql.toStdString();
        if (auto it = plan_.conn->stmtCache.find(r->cachedAs);
            it != plan_.conn->stmtCache.end() && it->second.get() == ks) {
            r->owned = std::move(it->second);
            plan_.conn->stmtCache.erase(it);
        }
    }
    readDone.kept = true;
    reader_ = std::move(r);
    plan_.conn->unfinishedReads.push_back(this);
    return true;
}

// Reads rows until the list has one at `upTo` (all of them for -1); true once the statement
// has none left. A key not an integer, where one must be, stops the reading (`refused`).
bool KeyList::readRows(Reader &r, long upTo) {
    sqlite3_stmt *const ks = r.stmt;
    const int kw = plan_.keyWidth;
    const auto handBack = [&] {
        if (!r.needUnique && keys_.size() >= kReleaseAfterKeys * size_t(kw) && r.broughtIn(plan_.db()) >= r.cacheSpent)
            sqlite3_db_release_memory(plan_.db());
    };
    const Reader::Counting counting(r, plan_.db());
    const size_t firstNew = serials_.size();
    size_t rows = firstNew;
    bool more = true;
    while ((upTo < 0 || long(rows) <= upTo) && (more = step(plan_.db(), ks, plan_.keySql))) {
        for (int i = 0; i < kw; ++i) {
            const qint64 k = sqlite3_column_int64(ks, i);
            if (k != 0 && r.rowidPart[size_t(i)]) {
                keys_.push_back(k);
                continue;
            }
            const int ty = sqlite3_column_type(ks, i);
            if (ty == SQLITE_NULL)
                keys_.push_back(kNullKey);
            else if (ty == SQLITE_INTEGER)
                keys_.push_back(k);
            else {
                r.refused = true;
                return true;
            }
        }
        ++rows;
        if (--r.rowsToRelease == 0) {
            r.rowsToRelease = kRowsBetweenReleases;
            handBack();
        }
        if (r.until && rows % 16 == 0 && std::chrono::steady_clock::now() >= *r.until)
            break;
    }
    // The rows are numbered one after another from where the list's numbering stands.
    for (size_t i = firstNew; i < rows; ++i)
        serials_.push_back(nextSerial_++);
    return !more;
}

// The statement has given its last row, and a long list
// that brought a whole index or the whole source into the connection's cache (sized for the
// import's writes) leaves pages no later read wants: they are handed back instead of staying for
// the program's lifetime. A list read from pages already held leaves the cache as it is, so the
// rows that follow are still there. A list without a sort is read for a walk of the table's rows
// and reads a narrow index: only a read that filled the cache hands it back. They go back once
// the list is numbered: handed back before, the memory they freed went to the numbers, and the
// next view read its pages into memory taken fresh from the system, opening two or three times
// as slowly.
void KeyList::endReading(Reader &r) {
    sqlite3_reset(r.stmt);
    if (serials_.size() >= kReleaseAfterKeys && r.broughtIn(plan_.db()) >= r.cacheSpent)
        sqlite3_db_release_memory(plan_.db());
}

KeyList::KeyList(const SourcePlan &plan, std::function<void()> beforeChange)
    : plan_(plan), beforeChange_(std::move(beforeChange)) {}

KeyList::~KeyList() { stopReading(); }

void KeyList::readOn(long p) const { readUpTo(p < 0 ? -1 : p + readOnRows().ahead); }

void KeyList::readUpTo(long upTo) const {
    if (readFailed_)
        throw *readFailed_;
    if (!reader_)
        return;
    // Reading on adds rows the list had from its opening: no row it has moves or changes.
    auto &self = const_cast<KeyList &>(*this);
    try {
        if (!self.readRows(*reader_, upTo))
            return;
    } catch (const DbError &e) {
        self.readFailed_ = e;
        self.stopReading();
        throw;
    }
    self.endReading(*reader_);
    self.stopReading();
}

bool KeyList::readOnFor(std::chrono::nanoseconds budget) const {
    if (reader_) {
        reader_->until = std::chrono::steady_clock::now() + budget;
        readUpTo(-1);
        if (reader_)
            reader_->until.reset();
    }
    if (readFailed_)
        throw *readFailed_;
    return !reader_;
}

void KeyList::readToEnd() noexcept {
    try {
        readOn(-1);
    } catch (const DbError &) {
        // kept in readFailed_ for whoever asks for the rows
    }
}

void KeyList::abandon() noexcept {
    stopReading();
    readFailed_ = Conn::closedError();
}

// A list read to its end or left unread: the statement goes back to where it came from, so a
// view shown again reads its keys without preparing them anew.
void KeyList::stopReading() noexcept {
    if (!reader_)
        return;
    auto &reads = plan_.conn->unfinishedReads;
    reads.erase(std::remove(reads.begin(), reads.end(), this), reads.end());
    sqlite3_reset(reader_->stmt);
    try {
        if (!reader_->cachedAs.empty() && reader_->owned)
            plan_.conn->stmtCache.try_emplace(reader_->cachedAs, std::move(reader_->owned));
    } catch (const std::bad_alloc &) {
        // not kept: prepared anew next time
    }
    reader_.reset();
}

} // namespace platform::db::detail

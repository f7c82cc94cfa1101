/*
 * Carries out the entry and exit steps of one write on a connection: the constructor readies reads
 * and watchers before the statement, and the destructor moves the counts after it.
 */
#include "platform/db/WriteScope.h"

#include "platform/db/Conn.h"

namespace platform::db::detail {

WriteScope::WriteScope(Conn &conn, Effect effect, const Tables &tables)
    : conn_(conn), effect_(effect), tables_(tables) {
    conn_.finishReads();
    if (effect_ == Effect::MayRemove || effect_ == Effect::Rollback)
        for (WriteWatcher *w : conn_.watchers)
            w->beforeRowsGo();
    const bool bound = effect_ == Effect::Bound || effect_ == Effect::Rollback;
    // A nonzero sqlite3_get_autocommit means no transaction is open, so the write takes a new
    // snapshot and the standing reads must be reset.
    if (bound || tables_.isEmpty() || sqlite3_get_autocommit(conn_.db))
        conn_.resetStandingReads();
}

WriteScope::~WriteScope() {
    if (effect_ == Effect::Bound || effect_ == Effect::Rollback)
        ++conn_.transSerial_;
    if (effect_ == Effect::Bound)
        return;
    ++conn_.gen_;
    if (tables_.isEmpty())
        conn_.blindGen_ = conn_.gen_;
    for (const int t : tables_)
        conn_.tableGens_[size_t(t)] = conn_.gen_;
}

} // namespace platform::db::detail

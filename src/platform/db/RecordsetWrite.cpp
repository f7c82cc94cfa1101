// Update through a recordset: the buffer's writes, and what they change in the key list, the
// rows, the cache and the walk.
#include "platform/db/RecordsetImpl.h"

#include "platform/db/WriteScope.h"

namespace platform::db {

using namespace detail;

// The connection's slots of the tables marked in `which` (one mark per table).
WriteScope::Tables Recordset::Impl::writtenTables(const std::vector<char> &which) const {
    WriteScope::Tables out;
    for (size_t ti = 0; ti < tabs.size(); ++ti)
        if (which[ti])
            out.push_back(tabs[ti].slot);
    return out;
}

void Recordset::Impl::requireUpdatable() {
    if (!updatable || type == RecordsetType::Snapshot || type == RecordsetType::ForwardOnly)
        throw DbError(errn::ReadOnly, QStringLiteral("Cannot update. Database or object is read-only."));
}

void Recordset::Impl::runWrite(const QString &q, const QVariantList &binds) {
    sqlite3_stmt *s = conn->cached(q);
    const Reset r{s};
    for (int i = 0; i < int(binds.size()); ++i)
        bindValue(s, i + 1, binds[i]);
    step(db(), s, q);
}

void Recordset::Impl::updateEdited() {
    const std::vector<char> touched = edit.tablesEdited();
    std::optional<WriteScope> write;
    write.emplace(*conn, WriteScope::Effect::Change, writtenTables(touched));
    if (!lazy)
        keepForRollback();
    const qint64 editSerial = edit.editSerial();
    const bool keepWalk = walk.survivesWriteTo(editSerial);
    const bool fresh = table && keys.fresh();
    // Rows of one table read before stay valid but the one edited here.
    const bool keepRows = lazy && cache.valid();
    const bool orderTouched = edit.writeEdited(touched, keys.indexCols());
    write.reset();
    if (keepWalk)
        walk.wroteRow(editSerial);
    if (keepRows && tabs.size() == 1) {
        cache.keptThrough(editSerial);
    }
    if (fresh && !orderTouched)
        keys.keptFresh();
    if (!lazy) {
        if (undo)
            undo->rowsEdited = true;
        const long p = keys.positionOf(editSerial);
        if (p >= 0)
            edit.forEachAssigned([&](int ci, const QVariant &v) { cache.setField(p, ci, v); });
    }
    noteLastModified(editSerial);
}

void Recordset::Impl::updateAdded() {
    const std::vector<char> writeTab = edit.tablesAdded();
    std::vector<qint64> rowids(tabs.size(), 0);
    std::optional<WriteScope> write;
    write.emplace(*conn, WriteScope::Effect::Change, writtenTables(writeTab));
    // A row added leaves the others as they are; the walk passes over it if it meets it.
    const bool keepWalk = walk.survivesAdd();
    edit.insertAdded(writeTab, rowids);
    write.reset();
    if (keepWalk)
        walk.wroteAdded();
    QVariantList values;
    std::vector<qint64> newKey = edit.readAdded(writeTab, rowids, values);
    if (table) {
        noteLastModified(newKey.empty() ? rowids[0] : newKey[0]);
        return;
    }
    edit.findJoinedKeys(newKey);
    keepForRollback();
    const qint64 serial = keys.add(newKey.data(), newKey.size());
    if (!lazy)
        cache.addRow(values);
    noteLastModified(serial);
}

} // namespace platform::db

#pragma once
// How the database opens a recordset (the Recordset's own workings stay in Recordset.cpp).
#include "platform/db/Conn.h"
#include "platform/db/Recordset.h"

#include <memory>

namespace platform::db::detail {

// `source` is a table name, a saved query name or a Jet SELECT.
// `values` are bound to the ? marks of a SELECT.
std::unique_ptr<Recordset> openRecordset(const std::shared_ptr<Conn> &conn, const QString &source, RecordsetType type,
                                         const QVariantList &values = {});

// Makes the aggregate a key list of one table's row ids is read through known to a connection.
void registerRowidCollector(sqlite3 *db);

} // namespace platform::db::detail

/*
 * Holds one recordset opened from a record source on a database, moves its current row, and tells
 * bound views through signals. refresh() opens a dynaset, moves to its first row, replaces the
 * bound recordset and schedules reading the rest of its list. A zero-interval timer, started by
 * readOnLater(), runs readOnSlice() between events for as long as the recordset's rows are not all
 * known; each run reads for about 4 ms and then emits rowsRead. The move methods forward to the
 * recordset and then emit currentRowMoved. close() releases the recordset and stops the timer.
 */
#include "platform/ui/DataControl.h"

#include <QTimer>

namespace platform::ui {

using platform::db::DbError;
using platform::db::RecordsetType;

namespace {
// A slice of reading between two inputs: short enough that a click, a key or a drag of the
// scroll bar that arrives meanwhile is answered without a wait the user notices, long enough
// that a million keys are read within a second or so.
constexpr std::chrono::milliseconds kReadSlice{4};
} // namespace

// The timer is a child of this object, so Qt deletes it along with the control.
DataControl::DataControl(QObject *parent) : QObject(parent), readOn_(new QTimer(this)) {
    // With interval 0, the timeout fires each time the event loop has no pending events, so one
    // slice runs between inputs.
    readOn_->setInterval(0);
    connect(readOn_, &QTimer::timeout, this, &DataControl::readOnSlice);
}

DataControl::~DataControl() = default;

void DataControl::setDatabase(platform::db::Database *db) {
    // A different database closes the bound recordset. Setting the same database again keeps it.
    if (db != db_)
        close();
    db_ = db;
}

void DataControl::refresh() {
    if (!db_)
        throw DbError(platform::db::err::GeneralError, QStringLiteral("No database is open."));
    // The new recordset is opened into a local first, so if openRecordset throws, rs_ stays as it
    // was and no signal is sent.
    auto rs = db_->openRecordset(recordSource_, RecordsetType::Dynaset);
    // An empty dynaset is not moved.
    if (rs->rowsKnown() > 0)
        rs->moveFirst();
    rs_ = std::move(rs);
    emit recordsetReplaced();
    readOnLater();
}

void DataControl::setRecordset(std::unique_ptr<platform::db::Recordset> rs) {
    rs_ = std::move(rs);
    if (rs_)
        recordSource_ = rs_->source();
    emit recordsetReplaced();
    readOnLater();
}

void DataControl::readOnLater() {
    // The isActive check keeps repeated calls from restarting the timer. Nothing starts once all
    // rows are known.
    if (rs_ && !rs_->allRowsKnown() && !readOn_->isActive())
        readOn_->start();
}

void DataControl::readOnSlice() {
    // whole starts true so that, with no recordset bound, the timer stops.
    bool whole = true;
    if (rs_) {
        try {
            whole = rs_->readOnFor(kReadSlice);
        } catch (const DbError &) {
            // the rows read stay; the error comes to whoever asks for the rest
        }
    }
    // After a DbError, whole is still true, so reading stops rather than failing again on every
    // pass.
    if (whole)
        readOn_->stop();
    // This is emitted after every slice, the last one included, so grids take in the final rows
    // too.
    emit rowsRead();
}

long DataControl::recordCount() const { return rs_ ? rs_->recordCount() : 0; }

bool DataControl::hasCurrentRow() const { return rs_ && rs_->rowsKnown() > 0 && !rs_->bof() && !rs_->eof(); }

void DataControl::moveFirst() {
    if (rs_) {
        rs_->moveFirst();
        rowMoved();
    }
}
void DataControl::moveLast() {
    if (rs_) {
        rs_->moveLast();
        rowMoved();
    }
}
void DataControl::moveNext() {
    if (rs_) {
        rs_->moveNext();
        rowMoved();
    }
}
void DataControl::movePrevious() {
    if (rs_) {
        rs_->movePrevious();
        rowMoved();
    }
}
void DataControl::move(long rows) {
    if (rs_) {
        rs_->move(rows);
        rowMoved();
    }
}

void DataControl::setAbsolutePosition(long position) {
    if (rs_) {
        rs_->setAbsolutePosition(position);
        rowMoved();
    }
}

void DataControl::setBookmark(const platform::db::Bookmark &b) {
    if (rs_) {
        rs_->setBookmark(b);
        rowMoved();
    }
}

bool DataControl::findFirst(const QString &criteria) {
    if (!rs_)
        return false;
    rs_->findFirst(criteria);
    // On no match, no rowMoved is emitted and the result is false.
    const bool found = !rs_->noMatch();
    if (found)
        rowMoved();
    return found;
}

void DataControl::deleteCurrent() {
    if (!rs_)
        return;
    rs_->deleteRecord();
    // A delete changes the rows, not just the position, so this reports rowsChanged and restarts
    // reading if needed.
    rowsChanged();
}

void DataControl::rowMoved() { emit currentRowMoved(); }

void DataControl::rowsChanged() {
    emit dataChanged();
    readOnLater();
}

void DataControl::currentRowValuesChanged() {
    // Nothing is emitted without a current row.
    if (hasCurrentRow())
        emit rowValuesChanged(rs_->absolutePosition());
}

void DataControl::close() {
    if (!rs_)
        return;
    // Errors from close are swallowed, so the recordset is still released and views are still
    // told.
    try {
        rs_->close();
    } catch (...) {
    }
    rs_.reset();
    readOn_->stop();
    // Not reached when nothing was bound, so closing twice emits only once.
    emit recordsetReplaced();
}

} // namespace platform::ui

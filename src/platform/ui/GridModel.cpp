/*
 * Shows a data control's recordset as a table, one row per recordset row and one column per grid
 * column. Each column's DataField is resolved once to a recordset ordinal in resolveOrdinals,
 * which runs after every change to the columns or the data control, before any row is read. Cells
 * are read a whole row at a time by fetchRow and kept in a row cache that is emptied whenever the
 * columns or the recordset change. The row count only grows between reloads, through catchUp.
 * Edits go back through setData: the recordset is moved to the row, written and updated, then the
 * row is read again.
 */
#include "platform/ui/GridModel.h"

#include "platform/db/LocaleDate.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/TextColours.h"

#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QPalette>
#include <algorithm>
#include <limits>
#include <memory>

namespace platform::ui {

using platform::db::DbError;

namespace {
// The cache's total cost; each row goes in at QCache's default cost of 1, so up to 4096 rows are
// kept and the least recently used are dropped first.
constexpr int kCachedRows = 4096;

// The current row is light blue on any palette, so its text is chosen for that blue, not taken
// from the palette (a dark one gives light text).
const QColor kCurrentRowColour(0xD8, 0xE4, 0xF8);

// The locale's long time format without its time-zone field: the catalogue's times are local
// times without a zone, and the zone name only widens the cell.
QString timeFormatWithoutZone(const QLocale &loc) {
    const QString f = loc.timeFormat(QLocale::LongFormat);
    QString out;
    bool quoted = false;
    // A run of 't' letters outside quotes is dropped whole, while quoted text is copied with its
    // quotes. For example, "HH:mm:ss t" becomes "HH:mm:ss " and then "HH:mm:ss".
    for (qsizetype i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;
        } else if (!quoted && c == QLatin1Char('t')) {
            while (i + 1 < f.size() && f.at(i + 1) == QLatin1Char('t'))
                ++i;
            continue;
        }
        out += c;
    }
    // Trimming removes the space that stood before the zone field.
    return out.trimmed();
}

// Only these value types count as numbers for general alignment; a string of digits does not.
bool isNumeric(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::Long: return true;
    default: return false;
    }
}
} // namespace

// The cache's maximum cost is set here; see kCachedRows.
GridModel::GridModel(QObject *parent) : QAbstractTableModel(parent), cache_(kCachedRows) {}

void GridModel::setDataControl(DataControl *dc) {
    dc_ = dc;
    reload();
}

// Cached rows are laid out by the old column positions, so they are dropped and the ordinals
// resolved again inside the reset.
void GridModel::setColumns(const QList<GridColumn> &cols) {
    beginResetModel();
    columns_ = cols;
    cache_.clear();
    resolveOrdinals();
    endResetModel();
}

void GridModel::insertGridColumn(int index, const GridColumn &c) {
    // An index past the end appends the column, and a negative one puts it first.
    index = std::clamp(index, 0, int(columns_.size()));
    beginInsertColumns({}, index, index);
    columns_.insert(index, c);
    cache_.clear();
    resolveOrdinals();
    endInsertColumns();
}

void GridModel::removeGridColumn(int index) {
    if (index < 0 || index >= columns_.size())
        return;
    beginRemoveColumns({}, index, index);
    columns_.removeAt(index);
    cache_.clear();
    resolveOrdinals();
    endRemoveColumns();
}

// The column may now name another field, so every cached row is stale. The whole column is marked
// changed, not only the header.
void GridModel::columnChanged(int index) {
    cache_.clear();
    resolveOrdinals();
    emit headerDataChanged(Qt::Horizontal, index, index);
    if (rowCount_ > 0)
        emit dataChanged(this->index(0, index), this->index(rowCount_ - 1, index));
}

void GridModel::setCurrentRow(int row) {
    if (row == currentRow_)
        return;
    const int old = currentRow_;
    currentRow_ = row;
    const int last = int(columns_.size()) - 1;
    // With no columns there is no index to emit for, but currentRow_ has already taken the new
    // value.
    if (last < 0)
        return;
    if (old >= 0 && old < rowCount_)
        emit dataChanged(index(old, 0), index(old, last), {Qt::BackgroundRole, Qt::ForegroundRole});
    if (row >= 0 && row < rowCount_)
        emit dataChanged(index(row, 0), index(row, last), {Qt::BackgroundRole, Qt::ForegroundRole});
}

// Resets the current row to none. A DbError while counting rows leaves an empty grid instead of
// failing. The ordinals are resolved again because the new recordset may order its fields
// differently.
void GridModel::reload() {
    beginResetModel();
    cache_.clear();
    currentRow_ = -1;
    rowCount_ = 0;
    if (dc_ && dc_->recordset()) {
        try {
            rowCount_ = rowsOf(*dc_->recordset());
        } catch (const DbError &) {
            rowCount_ = 0;
        }
    }
    resolveOrdinals();
    endResetModel();
}

// A long list is read as far as it is needed, and on a slice at a time between inputs: the rows
// it read since come in at the end.
void GridModel::catchUp() {
    if (!dc_ || !dc_->recordset())
        return;
    int rows = 0;
    try {
        rows = rowsOf(*dc_->recordset());
    } catch (const DbError &) {
        return;
    }
    // Only growth is taken in; a smaller count, or an error while counting, leaves the model as it
    // was.
    if (rows <= rowCount_)
        return;
    beginInsertRows({}, rowCount_, rows - 1);
    rowCount_ = rows;
    endInsertRows();
}

int GridModel::rowsOf(const platform::db::Recordset &rs) {
    // Qt counts rows in int, so a larger known count is clipped to INT_MAX.
    return int(std::min<long>(rs.rowsKnown(), std::numeric_limits<int>::max()));
}

void GridModel::refreshRow(int row) {
    // The cached copy is dropped even for a row outside the model; only a row inside it is
    // redrawn.
    cache_.remove(row);
    if (row >= 0 && row < rowCount_ && !columns_.isEmpty())
        emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
}

void GridModel::resolveOrdinals() {
    // Resizes to one entry per column, all -1 (unbound), which is also what stays when there is no
    // recordset.
    ordinals_.fill(-1, columns_.size());
    auto *rs = dc_ ? dc_->recordset() : nullptr;
    if (!rs)
        return;
    for (int i = 0; i < columns_.size(); ++i) {
        // A column with no DataField, or one the recordset cannot resolve (it throws), keeps -1.
        if (columns_[i].DataField.isEmpty())
            continue;
        try {
            ordinals_[i] = rs->fieldOrdinal(columns_[i].DataField);
        } catch (const DbError &) {
            ordinals_[i] = -1;
        }
    }
}

// The returned vector belongs to the cache. Callers use it at once, because a later insert may
// evict it.
const QVector<QVariant> *GridModel::fetchRow(int row) const {
    if (auto *cached = cache_.object(row))
        return cached;
    auto *rs = dc_ ? dc_->recordset() : nullptr;
    if (!rs)
        return nullptr;
    // Unbound columns keep an invalid QVariant and show as empty text.
    auto values = std::make_unique<QVector<QVariant>>(columns_.size());
    try {
        for (int i = 0; i < columns_.size(); ++i) {
            const int ord = ordinals_.value(i, -1);
            if (ord < 0)
                continue;
            // Columns bound to the same field share one read.
            int same = -1;
            // For example, with ordinals [3, 5, 3], column 2 copies column 0's value instead of
            // reading field 3 again.
            for (int j = 0; j < i; ++j)
                if (ordinals_[j] == ord) {
                    same = j;
                    break;
                }
            (*values)[i] = same >= 0 ? (*values)[same] : rs->valueAt(row, ord);
        }
    } catch (const DbError &) {
        // Nothing is cached for a failed row, so the next paint tries to read it again.
        return nullptr; // the row went away; drawn empty
    }
    auto *p = values.get();
    cache_.insert(row, values.release());
    return p;
}

QString GridModel::displayText(const QVariant &v) {
    // Null and invalid values show as an empty cell.
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        // The date as Like compares it, with a four-digit year in every locale.
        const QDateTime dt = v.toDateTime();
        const QLocale loc;
        const QString date = loc.toString(dt.date(), db::LocaleDate::shortDateFormat(loc));
        if (dt.time() == QTime(0, 0))
            return date;
        return date + ' ' + loc.toString(dt.time(), timeFormatWithoutZone(loc));
    }
    case QMetaType::QDate: return QLocale().toString(v.toDate(), db::LocaleDate::shortDateFormat(QLocale()));
    // Fixed English words, whatever the locale.
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    // With 15 significant digits, 0.1 shows as "0.1" rather than with its binary tail.
    case QMetaType::Float: return QString::number(v.toDouble(), 'g', 15);
    default: return v.toString();
    }
}

int GridModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : rowCount_; }

int GridModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

QVariant GridModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount_ || index.column() >= columns_.size())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
        const auto *row = fetchRow(index.row());
        return row ? displayText(row->at(col)) : QString();
    }
    case Qt::TextAlignmentRole: {
        int align = columns_[col].Alignment;
        // A general column aligns each cell by its own value: numbers right, anything else left,
        // and left when the row can't be read. Codes other than right and center fall to left.
        if (align == AlignGeneral) {
            const auto *row = fetchRow(index.row());
            align = row && isNumeric(row->at(col)) ? AlignRight : AlignLeft;
        }
        const Qt::Alignment h = align == AlignRight    ? Qt::AlignRight
                                : align == AlignCenter ? Qt::AlignHCenter
                                                       : Qt::AlignLeft;
        return QVariant::fromValue(h | Qt::AlignVCenter);
    }
    case Qt::BackgroundRole:
        // Other rows return nothing, so the view's palette applies to them.
        if (index.row() == currentRow_)
            return kCurrentRowColour;
        return {};
    case Qt::ForegroundRole:
        if (index.row() == currentRow_)
            return contrastingColour(kCurrentRowColour);
        return {};
    default: return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Rows have no header text.
    if (orientation != Qt::Horizontal || section < 0 || section >= columns_.size())
        return {};
    if (role == Qt::DisplayRole)
        return columns_[section].Caption;
    // The head paints with this alignment, not its default one: a caption wider than its
    // column wraps at word breaks into the lines the head was made tall enough for.
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap));
    return {};
}

Qt::ItemFlags GridModel::flags(const QModelIndex &index) const {
    // The root is not a cell, so it has none of a cell's flags.
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    // A cell is editable only while updates are allowed and its column resolved to a field.
    if (allowUpdate_ && ordinals_.value(index.column(), -1) >= 0)
        f |= Qt::ItemIsEditable;
    return f;
}

bool GridModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (role != Qt::EditRole || !allowUpdate_ || !index.isValid() || !dc_ || !dc_->recordset())
        return false;
    const int col = index.column();
    const int ord = ordinals_.value(col, -1);
    if (ord < 0)
        return false;
    // An unchanged cell is not written (and not stamped as changed).
    const auto *row = fetchRow(index.row());
    // Compared as shown text: for example, typing "2.5" into a cell holding the double 2.5 writes
    // nothing.
    if (row && displayText(row->at(col)) == value.toString())
        return false;
    auto *rs = dc_->recordset();
    try {
        // The recordset is moved to the row's bookmark before edit, so the write lands on that
        // record.
        rs->setBookmark(rs->bookmarkAt(index.row()));
        rs->edit();
        const QString text = value.toString();
        // Empty text is written as a null value.
        rs->setValue(ord, text.isEmpty() ? QVariant() : QVariant(text));
        rs->update();
    } catch (const DbError &e) {
        // A pending edit is cancelled. Any error raised by cancelling is swallowed, so writeFailed
        // still carries the first error.
        try {
            if (rs->editMode() != platform::db::EditMode::None)
                rs->cancelUpdate();
        } catch (...) {
        }
        emit writeFailed(e.description());
        return false;
    }
    // The stale cached row is dropped before cellWritten, so a handler that reads the cell sees
    // the written value.
    refreshRow(index.row());
    emit cellWritten(col);
    refreshRow(index.row()); // the handler of cellWritten may write the row again
    return true;
}

} // namespace platform::ui

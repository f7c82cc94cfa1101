/*
 * Shows a DataControl's recordset in a QTableView through a GridModel and keeps the view's current
 * row on the recordset's current row. Signals from the data control reload or refresh the model,
 * and followDataControl() then puts the current index at the recordset's absolute position. The
 * user's moves go the other way through currentChanged(); following_ keeps each side from moving
 * the other back. Column widths are kept as unscaled twips and converted through twipsPerPixel and
 * widthScale_, with cell margins never scaled. Edits are tracked from edit() to closeEditor(), row
 * redraws are deferred while an editor is open, and every event goes out as a signal through
 * guarded(), which turns exceptions into message boxes.
 */
#include "platform/ui/DbGrid.h"

#include "platform/ui/DataControl.h"
#include "platform/ui/GridCellDelegate.h"
#include "platform/ui/GridStyle.h"
#include "platform/ui/PromptService.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <cmath>
#include <utility>

namespace platform::ui {

using platform::db::Bookmark;
using platform::db::DbError;

namespace {
// Runs a signal emission from an event handler: nothing may cross the event loop.
template <class F> void guarded(F &&f) {
    // A DbError shows its description, any other std::exception its what() text, and anything else
    // is dropped silently.
    try {
        f();
    } catch (const DbError &e) {
        msgBox(e.description(), Buttons::OK, Icon::Critical, QCoreApplication::applicationName());
    } catch (const std::exception &e) {
        msgBox(QString::fromUtf8(e.what()), Buttons::OK, Icon::Critical, QCoreApplication::applicationName());
    } catch (...) {
    }
}
} // namespace

// The model is a child of the grid and lives as long as it.
DbGrid::DbGrid(QWidget *parent) : QTableView(parent), model_(new GridModel(this)) {
    setModel(model_);
    setItemDelegate(new GridCellDelegate(this));
    // The grid's solid lines are filled as rectangles (paintGridLines): the view's own pen draws
    // them a pixel at a time, a sixth of a repaint. The view keeps its room for them.
    setGridStyle(Qt::NoPen);
    // When GridStyle has no instance, the default style stays. The scroll bars get the style
    // separately because QWidget::setStyle does not reach child widgets.
    if (QStyle *style = GridStyle::instance()) {
        setStyle(style);
        verticalScrollBar()->setStyle(style);
        horizontalScrollBar()->setStyle(style);
    }
    // Rows are the selection unit; the user selects nothing by clicking (the selected rows are
    // the bookmarks the program puts in selBookmarks).
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::NoSelection);
    // Per-item vertical scrolling makes the vertical scroll bar's value a row index, which
    // firstRow() and scrollGrid() rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Per-pixel horizontal scrolling makes the horizontal value a pixel offset, which scrollGrid()
    // sets from a section's position.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    setSortingEnabled(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setMinimumSectionSize(1);
    // Fixed rows all have the default section size, which visibleRows() divides by and
    // setRowHeightTwips() sets.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setMinimumSectionSize(2);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A caption wider than its column wraps at word breaks instead of being cut; the head
    // grows to the lines it needs (fitHeadHeight).
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    headFont_ = font();
    // Applies the default row height (225 twips, 15 pixels at 96 dpi) to the rows.
    setRowHeightTwips(rowHeight_);

    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { guarded([&] { emit headClick(section); }); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        // sizing_ is set while code sets widths, so only the user's drags are stored. Widths of
        // zero or less are ignored.
        if (sizing_ || section < 0 || section >= columnCount() || newSize <= 0)
            return;
        // While fitting, a drag narrower than the fitted minimum is pushed back to it. Setting
        // sizing_ around that resize keeps this handler from running for it a second time.
        if (fitting_ && newSize < fittedMinimum(section)) {
            newSize = fittedMinimum(section);
            sizing_ = true;
            horizontalHeader()->resizeSection(section, newSize);
            sizing_ = false;
        }
        // The width is kept unscaled. At 15 twips per pixel, scale 1.5 and 7 margin pixels, a
        // 100-pixel drag keeps 7 + 93 / 1.5 = 69 pixels, or 1035 twips.
        model_->columnRef(section).Width = unscaledTwips(newSize);
        // A new width can change how its caption wraps, and so the head's height.
        fitHeadHeight();
        guarded([&] { emit colResize(section); });
    });
    connect(model_, &GridModel::cellWritten, this, [this](int column) { emit afterColUpdate(column); });
    // A failed cell write is shown as a message rather than thrown.
    connect(model_, &GridModel::writeFailed, this, [](const QString &message) {
        msgBox(message, Buttons::OK, Icon::Exclamation, QCoreApplication::applicationName());
    });
}

void DbGrid::setDataSource(DataControl *dc) {
    // Drops every connection from the old data control to this grid.
    if (dc_)
        disconnect(dc_, nullptr, this, nullptr);
    dc_ = dc;
    if (dc_) {
        connect(dc_, &DataControl::recordsetReplaced, this, &DbGrid::onRecordsetReplaced);
        connect(dc_, &DataControl::currentRowMoved, this, &DbGrid::onCurrentRowMoved);
        connect(dc_, &DataControl::dataChanged, this, &DbGrid::onDataChanged);
        connect(dc_, &DataControl::rowValuesChanged, this, &DbGrid::onRowValuesChanged);
        // The rows of a long list come in at the end as the data control reads it on.
        connect(dc_, &DataControl::rowsRead, model_, &GridModel::catchUp);
        // When the data control is deleted, the grid and its model forget it.
        connect(dc_, &QObject::destroyed, this, [this] {
            dc_ = nullptr;
            model_->setDataControl(nullptr);
        });
    }
    model_->setDataControl(dc_);
    // Rebuilds at once, as if the new control had bound a new recordset.
    onRecordsetReplaced();
}

// ---- rows, fonts, editing -------------------------------------------------------------------

double DbGrid::twipsPerPixel() const {
    const int dpi = logicalDpiX();
    // At 96 dpi this gives 15 twips per pixel. A dpi of zero or less falls back to 15.
    return dpi > 0 ? 1440.0 / dpi : 15.0;
}

int DbGrid::toPixels(double twips) const { return int(std::lround(twips / twipsPerPixel())); }

int DbGrid::cellMargins() const {
    // The margins the style gives a cell's text, and the cell's last pixel, the grid line's.
    return 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + (showGrid() ? 1 : 0);
}

// A larger font widens a column's text, not its margins: the scale applies to the room inside
// them, so a column the user fits to its text in one mode fits it in the other.
int DbGrid::shownPixels(double twips) const {
    const double pixels = std::max(0.0, twips / twipsPerPixel());
    const int margins = cellMargins();
    // Widths no wider than their margins are shown unscaled.
    if (widthScale_ == 1 || pixels <= margins)
        return int(std::lround(pixels));
    // For example, 1500 twips at 96 dpi is 100 pixels. With 7 margin pixels and scale 1.5, that
    // gives 7 + 93 × 1.5 = 146.5, shown as 147.
    return int(std::lround(margins + (pixels - margins) * widthScale_));
}

double DbGrid::unscaledTwips(int pixels) const {
    const int margins = cellMargins();
    if (widthScale_ == 1 || pixels <= margins)
        return pixels * twipsPerPixel();
    return (margins + (pixels - margins) / widthScale_) * twipsPerPixel();
}

void DbGrid::setRowHeightTwips(double twips) {
    rowHeight_ = twips;
    // At least one pixel, so a tiny or zero height still shows rows.
    verticalHeader()->setDefaultSectionSize(std::max(1, toPixels(twips)));
}

void DbGrid::setHeadFont(const QFont &f) {
    headFont_ = f;
    horizontalHeader()->setFont(f);
    // Fitted minimums are measured in the head font, so they are recomputed.
    if (fitting_)
        applyAllColumnViews();
    fitHeadHeight();
}

void DbGrid::setAllowUpdate(bool on) {
    // Any open editor is written before updates are turned off.
    if (!on)
        endCellEdit();
    model_->setAllowUpdate(on);
    setEditTriggers(on ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed
                       : QAbstractItemView::NoEditTriggers);
}

void DbGrid::endCellEdit() {
    if (!editing_)
        return;
    QWidget *fw = QApplication::focusWidget();
    // An editor is written and closed only when focus is inside the grid on a child other than the
    // viewport; closeEditor() then raises afterColEdit.
    if (fw && fw != this && fw != viewport() && isAncestorOf(fw)) {
        commitData(fw);
        closeEditor(fw, QAbstractItemDelegate::NoHint);
    }
    // If no editor had focus, editing_ is still set here, and the edit ends with a single
    // afterColEdit.
    if (editing_) {
        editing_ = false;
        const int c = editingCol_;
        editingCol_ = -1;
        guarded([&] { emit afterColEdit(c); });
    }
}

// ---- current cell -------------------------------------------------------------------------

int DbGrid::col() const { return currentIndex().isValid() ? currentIndex().column() : wantedCol_; }

void DbGrid::setCol(int column) {
    if (column < 0 || column >= columnCount())
        return;
    // Remembered even without a current row, so the column applies when a row becomes current.
    wantedCol_ = column;
    const QModelIndex cur = currentIndex();
    if (cur.isValid() && cur.column() != column)
        selectionModel()->setCurrentIndex(model_->index(cur.row(), column), QItemSelectionModel::NoUpdate);
}

int DbGrid::firstRow() const {
    // rowAt(0) is -1 when no row is at the viewport's top; the scroll bar value is the top row
    // index in per-item mode.
    const int r = rowAt(0);
    return r >= 0 ? r : std::max(0, verticalScrollBar()->value());
}

int DbGrid::row() const {
    const QModelIndex cur = currentIndex();
    // Relative to the top visible row, so it is negative or past the visible rows when the current
    // row is scrolled out of view.
    return cur.isValid() ? cur.row() - firstRow() : -1;
}

void DbGrid::setRow(int visibleRow) {
    const int pos = firstRow() + visibleRow;
    // The move goes through the data control; the grid follows through currentRowMoved. Positions
    // outside the loaded rows are ignored.
    if (dc_ && pos >= 0 && pos < model_->rowCount())
        dc_->setAbsolutePosition(pos);
}

int DbGrid::currentPosition() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

Bookmark DbGrid::bookmark() const {
    const QModelIndex cur = currentIndex();
    if (!cur.isValid() || !dc_ || !dc_->recordset())
        return {};
    try {
        // A DbError from the recordset gives an empty bookmark rather than an exception.
        return dc_->recordset()->bookmarkAt(cur.row());
    } catch (const DbError &) {
        return {};
    }
}

void DbGrid::setBookmark(const Bookmark &b) {
    if (dc_)
        dc_->setBookmark(b);
}

void DbGrid::addSelBookmark(const Bookmark &b) {
    // A bookmark already in the list is not added twice.
    if (!selBookmarks_.contains(b))
        selBookmarks_.append(b);
    reselect();
}

void DbGrid::removeSelBookmark(int index) {
    if (index < 0 || index >= selBookmarks_.size())
        throw DbError(platform::db::err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    selBookmarks_.removeAt(index);
    reselect();
}

void DbGrid::clearSelBookmarks() {
    selBookmarks_.clear();
    reselect();
}

// The highlight is rebuilt from the bookmarks each time. A bookmark whose position throws or lies
// outside the loaded rows stays in the list but is not highlighted.
void DbGrid::reselect() {
    selectionModel()->clearSelection();
    if (!dc_ || !dc_->recordset())
        return;
    for (const Bookmark &b : selBookmarks_) {
        long pos = -1;
        try {
            pos = dc_->recordset()->positionOf(b);
        } catch (const DbError &) {
        }
        if (pos >= 0 && pos < model_->rowCount())
            selectionModel()->select(model_->index(int(pos), 0),
                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

Bookmark DbGrid::rowBookmark(int visibleRow) const {
    const int pos = firstRow() + visibleRow;
    // A negative visible row, or one past the loaded rows, gives an empty bookmark.
    if (!dc_ || !dc_->recordset() || visibleRow < 0 || pos >= model_->rowCount())
        return {};
    try {
        return dc_->recordset()->bookmarkAt(pos);
    } catch (const DbError &) {
        return {};
    }
}

int DbGrid::rowContaining(int y) const {
    const int r = rowAt(y);
    return r < 0 ? -1 : r - firstRow();
}

int DbGrid::visibleRows() const {
    const int h = std::max(1, verticalHeader()->defaultSectionSize());
    // Rounds up so a partly shown last row counts: a 100-pixel viewport with 15-pixel rows gives
    // 7.
    const int fit = (viewport()->height() + h - 1) / h;
    // No more than the rows left below the top row, and never negative.
    return std::max(0, std::min(fit, model_->rowCount() - firstRow()));
}

void DbGrid::scrollGrid(int columns, int rows) {
    if (rows != 0) {
        QScrollBar *v = verticalScrollBar();
        v->setValue(std::clamp(v->value() + rows, v->minimum(), v->maximum()));
    }
    if (columns != 0) {
        // columnAt(0) is the leftmost column at least partly shown (0 when none). With first 2 and
        // columns 3, the grid scrolls to column 5's left edge, clamped to the last column.
        const int first = std::max(0, columnAt(0));
        const int target = std::clamp(first + columns, 0, std::max(0, columnCount() - 1));
        horizontalScrollBar()->setValue(horizontalHeader()->sectionPosition(target));
    }
}

// ---- following the data control ---------------------------------------------------------

void DbGrid::onRecordsetReplaced() {
    // An open editor is written before the reload drops it.
    endCellEdit();
    const bool hadRow = currentIndex().isValid();
    const int column = hadRow ? currentIndex().column() : -1;
    // The selection and the last row's bookmark belong to the old recordset.
    selBookmarks_.clear();
    lastBookmark_.clear();
    // sizing_ keeps the width handler from storing the widths the reload sets;
    // applyAllColumnViews() then shows the columns' own settings.
    sizing_ = true;
    model_->reload();
    sizing_ = false;
    applyAllColumnViews();
    followDataControl();
    // Runs after followDataControl(), so it reports only when no row became current.
    tellRowLost(hadRow, column);
}

void DbGrid::tellRowLost(bool hadRow, int lastColumn) {
    // The reload drops the current cell without a word; with rows, following the data control
    // makes one current again, which is a row change, and without rows the cell cursor has left
    // the rows as surely: the handlers learn that no song is current.
    if (!hadRow || currentIndex().isValid())
        return;
    // The last bookmark is cleared, so the next rowColChange reports no previous row.
    const Bookmark last = lastBookmark_;
    lastBookmark_.clear();
    guarded([&] { emit rowColChange(last, lastColumn); });
}

void DbGrid::onCurrentRowMoved() { followDataControl(); }

void DbGrid::onDataChanged() {
    // Comparing the model's row count with the recordset's known rows decides between a rebuild
    // and a refresh in place. A DbError counts as 0 rows.
    const int wasRows = model_->rowCount();
    const bool hadRow = currentIndex().isValid();
    const int column = hadRow ? currentIndex().column() : -1;
    auto *rs = dc_ ? dc_->recordset() : nullptr;
    long rows = 0;
    try {
        rows = rs ? rs->rowsKnown() : 0;
    } catch (const DbError &) {
    }
    if (rows != wasRows) {
        // Rows were added or removed: rebuild the rows, keep the selection by bookmark.
        const auto sel = selBookmarks_;
        const int top = firstRow();
        sizing_ = true;
        model_->reload();
        sizing_ = false;
        applyAllColumnViews();
        // The top row saved before the reload is scrolled back to, so the view stays where it was
        // while rows come or go.
        verticalScrollBar()->setValue(top);
        selBookmarks_ = sel;
        reselect();
        followDataControl();
    } else {
        // Same row count: the values are reloaded and the selection and current row are reapplied,
        // without restoring the scroll position.
        model_->reload();
        applyAllColumnViews();
        reselect();
        followDataControl();
    }
    tellRowLost(hadRow, column);
}

void DbGrid::onRowValuesChanged(long position) {
    if (position < 0 || position >= model_->rowCount())
        return;
    // While an editor is open, the redraw is queued once per row and done by closeEditor(), so the
    // editor commits into the model it was opened on.
    if (editing_) {
        if (!rowsToRefresh_.contains(int(position)))
            rowsToRefresh_.append(int(position));
        return;
    }
    model_->refreshRow(int(position));
}

void DbGrid::followDataControl() {
    auto *rs = dc_ ? dc_->recordset() : nullptr;
    int pos = -1;
    if (rs) {
        try {
            // A position exists only when there are rows and the recordset is at neither BOF nor
            // EOF; otherwise the current cell is cleared.
            if (rs->rowsKnown() > 0 && !rs->eof() && !rs->bof())
                pos = int(rs->absolutePosition());
        } catch (const DbError &) {
            pos = -1;
        }
    }
    // A move such as moveLast can leave the recordset past the rows the model holds. catchUp()
    // brings the model level before the range check.
    if (pos >= model_->rowCount())
        model_->catchUp(); // the recordset read on to its row
    if (pos < 0 || pos >= model_->rowCount()) {
        if (currentIndex().isValid()) {
            // following_ keeps currentChanged() from moving the data control back.
            following_ = true;
            selectionModel()->clearCurrentIndex();
            following_ = false;
        }
        // The model is told there is no current row even when no index was current.
        model_->setCurrentRow(-1);
        return;
    }
    // Already on that row: nothing changes and no rowColChange is raised.
    if (currentIndex().isValid() && currentIndex().row() == pos)
        return;
    // Keeps the current column, or else uses the wanted column clamped to the existing columns.
    const int c =
        currentIndex().isValid() ? currentIndex().column() : std::clamp(wantedCol_, 0, std::max(0, columnCount() - 1));
    following_ = true;
    selectionModel()->setCurrentIndex(model_->index(pos, c), QItemSelectionModel::NoUpdate);
    following_ = false;
    scrollTo(currentIndex());
}

void DbGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    QTableView::currentChanged(current, previous);
    // The model learns the new current row (-1 for none) before any signal goes out.
    model_->setCurrentRow(current.isValid() ? current.row() : -1);
    if (current.isValid())
        wantedCol_ = current.column();
    // Same index: no data control move and no rowColChange.
    if (current == previous)
        return;
    // Only the user's moves to another row move the data control; a change of column alone does
    // not.
    if (!following_ && current.isValid() && dc_ && dc_->recordset() &&
        (!previous.isValid() || previous.row() != current.row())) {
        // The user moved the cell cursor: the data control follows.
        try {
            if (dc_->recordset()->absolutePosition() != current.row()) {
                // following_ is set so that a current-cell change coming back from the data
                // control's signal during the move does not move it again.
                following_ = true;
                dc_->setAbsolutePosition(current.row());
                following_ = false;
            }
        } catch (const DbError &) {
            // Reset on error as well, so later user moves still reach the data control.
            following_ = false;
        }
    }
    const Bookmark last = lastBookmark_;
    // The new row's bookmark is kept to report as lastRow on the next change.
    lastBookmark_ = bookmark();
    // lastColumn is -1 when there was no current cell before.
    const int lastCol = previous.isValid() ? previous.column() : -1;
    guarded([&] { emit rowColChange(last, lastCol); });
}

bool DbGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) {
    // beforeColEdit is raised only for an edit that would start: a valid, editable cell, no edit
    // open, updates allowed, and a trigger that is enabled or AllEditTriggers.
    const bool starting = index.isValid() && !editing_ && model_->allowUpdate() &&
                          (trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger)) &&
                          (model_->flags(index) & Qt::ItemIsEditable);
    if (starting) {
        bool cancel = false;
        guarded([&] { emit beforeColEdit(index.column(), cancel); });
        // A handler that sets cancel keeps the editor closed.
        if (cancel)
            return false;
    }
    const bool opened = QTableView::edit(index, trigger, event);
    // editing_ is set only when this call started the editor, so afterColEdit pairs with one
    // beforeColEdit.
    if (starting && opened) {
        editing_ = true;
        editingCol_ = index.column();
    }
    return opened;
}

void DbGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    QTableView::closeEditor(editor, hint);
    // The list is emptied before redrawing. Rows at or beyond the current row count are skipped.
    const QList<int> rows = std::exchange(rowsToRefresh_, {});
    for (int r : rows)
        if (r < model_->rowCount())
            model_->refreshRow(r);
    // editing_ is cleared before the signal, so endCellEdit() cannot raise afterColEdit a second
    // time.
    if (editing_) {
        editing_ = false;
        const int c = editingCol_;
        editingCol_ = -1;
        guarded([&] { emit afterColEdit(c); });
    }
}

void DbGrid::keyboardSearch(const QString &) {}

// ---- keys and mouse -----------------------------------------------------------------------

int DbGrid::shiftState(Qt::KeyboardModifiers m) {
    // Ctrl+Shift gives 3 and Shift+Alt gives 5.
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) | (m & Qt::AltModifier ? 4 : 0);
}

int DbGrid::virtualKey(const QKeyEvent *e) {
    const int k = e->key();
    const bool keypad = e->modifiers() & Qt::KeypadModifier;
    // Letters and main-row digits return Qt's key value unchanged.
    if (k >= Qt::Key_A && k <= Qt::Key_Z)
        return k;
    if (k >= Qt::Key_0 && k <= Qt::Key_9)
        return keypad ? 96 + (k - Qt::Key_0) : k;
    if (k >= Qt::Key_F1 && k <= Qt::Key_F24)
        return 112 + (k - Qt::Key_F1);
    // Laid out by hand: the key codes' table, a line a code.
    // clang-format off
    switch (k) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Shift: return 16;
    case Qt::Key_Control: return 17;
    case Qt::Key_Alt: return 18;
    case Qt::Key_Pause: return 19;
    case Qt::Key_CapsLock: return 20;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    case Qt::Key_Meta: return 91;
    case Qt::Key_Asterisk: return keypad ? 106 : 56;
    case Qt::Key_Plus: return keypad ? 107 : 187;
    case Qt::Key_Minus: return keypad ? 109 : 189;
    case Qt::Key_Period: return keypad ? 110 : 190;
    case Qt::Key_Slash: return keypad ? 111 : 191;
    case Qt::Key_Semicolon: case Qt::Key_Colon: return 186;
    case Qt::Key_Equal: return 187;
    case Qt::Key_Comma: case Qt::Key_Less: return 188;
    case Qt::Key_Underscore: return 189;
    case Qt::Key_Greater: return 190;
    case Qt::Key_Question: return 191;
    case Qt::Key_QuoteLeft: case Qt::Key_AsciiTilde: return 192;
    case Qt::Key_BracketLeft: case Qt::Key_BraceLeft: return 219;
    case Qt::Key_Backslash: case Qt::Key_Bar: return 220;
    case Qt::Key_BracketRight: case Qt::Key_BraceRight: return 221;
    case Qt::Key_Apostrophe: case Qt::Key_QuoteDbl: return 222;
    case Qt::Key_Exclam: return 49;
    case Qt::Key_At: return 50;
    case Qt::Key_NumberSign: return 51;
    case Qt::Key_Dollar: return 52;
    case Qt::Key_Percent: return 53;
    case Qt::Key_AsciiCircum: return 54;
    case Qt::Key_Ampersand: return 55;
    case Qt::Key_ParenLeft: return 57;
    case Qt::Key_ParenRight: return 48;
    default: break;
    }
    // clang-format on
    // A key outside the mapping that still types text (an accented letter, a dead-key result,
    // an input method's text) is known by its text alone.
    const QString text = e->text();
    // Text that starts with a control character gets 0, and no keyDown is raised.
    if (!text.isEmpty() && text.at(0).unicode() >= 32 && text.at(0).unicode() != 127)
        return VkPacket;
    return 0;
}

void DbGrid::keyPressEvent(QKeyEvent *e) {
    const int vk = virtualKey(e);
    if (vk != 0) {
        int code = vk;
        // The handler gets the code by reference. Setting it to 0 swallows the key: the event is
        // accepted, keyPress is not raised, and the view does not see the key.
        guarded([&] { emit keyDown(code, shiftState(e->modifiers())); });
        if (code == 0) {
            e->accept();
            return;
        }
    }
    const QString text = e->text();
    // keyPress only goes out for typed text without Ctrl or Alt. Its code is the text's first
    // UTF-16 unit.
    if (!text.isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        int ascii = text.at(0).unicode();
        guarded([&] { emit keyPress(ascii); });
        if (ascii == 0) {
            e->accept();
            return;
        }
    }
    // Keys not swallowed get the view's own handling (navigation, starting an edit).
    QTableView::keyPressEvent(e);
}

void DbGrid::mousePressEvent(QMouseEvent *e) {
    // The right button does not move the cell cursor; the program decides (popup menus).
    if (e->button() == Qt::RightButton) {
        e->accept();
        return;
    }
    QTableView::mousePressEvent(e);
}

void DbGrid::mouseReleaseEvent(QMouseEvent *e) {
    // The base handler runs first, so the current cell has already moved when mouseUp is raised.
    QTableView::mouseReleaseEvent(e);
    // Buttons other than these three are reported as 0.
    const int button = e->button() == Qt::LeftButton     ? 1
                       : e->button() == Qt::RightButton  ? 2
                       : e->button() == Qt::MiddleButton ? 4
                                                         : 0;
    const QPoint p = e->position().toPoint();
    guarded([&] { emit mouseUp(button, shiftState(e->modifiers()), p.x(), p.y()); });
    // gridClick is raised only for a left release over a cell, not over empty space.
    if (e->button() == Qt::LeftButton && indexAt(p).isValid())
        guarded([&] { emit gridClick(); });
}

void DbGrid::paintEvent(QPaintEvent *e) {
    QTableView::paintEvent(e);
    // Lines are drawn by hand only while the pen is NoPen, as the constructor sets it. With
    // another pen style, the view draws its own.
    if (showGrid() && gridStyle() == Qt::NoPen)
        paintGridLines(e->region());
}

// The lines the view draws with a solid pen one pixel wide, at the same places and in the same
// colour, each as the rectangle its pen covers: a line drawn without antialiasing fills the
// pixels right of and below its points, from its first point to its last, at any scale.
void DbGrid::paintGridLines(const QRegion &region) {
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Uses the style's grid-line colour, as the view's own lines do.
    const QColor colour = QColor::fromRgba(QRgb(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *cols = horizontalHeader();
    // With no rows or no columns, no lines are drawn.
    if (rows->count() == 0 || cols->count() == 0)
        return;
    const bool rightToLeft = isRightToLeft();
    // lastY is the last pixel of the last row in viewport coordinates; 10 rows of 15 pixels with
    // no scroll give 149. Lines are not drawn below the rows.
    const int lastY = rows->length() - rows->offset() - 1;
    // Right to left, column lines sit at each column's left edge, so the extra pixel is kept.
    const int lastX = cols->length() - cols->offset() - (rightToLeft ? 0 : 1);
    QPainter painter(viewport());
    for (QRect dirty : region) {
        dirty.setBottom(qMin(dirty.bottom(), lastY));
        if (rightToLeft)
            dirty.setLeft(qMax(dirty.left(), viewport()->width() - lastX));
        else
            dirty.setRight(qMin(dirty.right(), lastX));
        if (!dirty.isValid())
            continue;
        // An edge outside every column gives -1, which is widened to the first or last column.
        int left = cols->visualIndexAt(dirty.left());
        int right = cols->visualIndexAt(dirty.right());
        if (rightToLeft)
            std::swap(left, right);
        if (left == -1)
            left = 0;
        if (right == -1)
            right = cols->count() - 1;
        int bottom = rows->visualIndexAt(dirty.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        const int top = rows->visualIndexAt(dirty.top());
        // A dirty rectangle whose top is past the rows has no lines to draw.
        if (top == -1 || top > bottom)
            continue;
        // Trailing hidden rows are skipped so the loop ends on a shown row.
        while (bottom > 0 && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int v = top; v <= bottom; ++v) {
            const int row = rows->logicalIndex(v);
            if (rows->isSectionHidden(row))
                continue;
            // Each row's line fills its last pixel row across the dirty width.
            const int y = rowViewportPosition(row) + QTableView::rowHeight(row) - 1;
            painter.fillRect(QRect(dirty.left(), y, dirty.width(), 1), colour);
        }
        for (int h = left; h <= right; ++h) {
            const int col = cols->logicalIndex(h);
            if (cols->isSectionHidden(col))
                continue;
            // Each column's line fills its last pixel column, or its first one right to left.
            const int x = columnViewportPosition(col) + (rightToLeft ? 0 : QTableView::columnWidth(col) - 1);
            painter.fillRect(QRect(x, dirty.top(), 1, dirty.height()), colour);
        }
    }
}

void DbGrid::changeEvent(QEvent *e) {
    QTableView::changeEvent(e);
    // Fitted widths and the head's lines are measured in the fonts.
    if (e->type() == QEvent::FontChange) {
        // A changed cell font changes the fitted widths, so they are recomputed before the head
        // height.
        if (fitting_)
            applyAllColumnViews();
        fitHeadHeight();
    }
}

void DbGrid::mouseDoubleClickEvent(QMouseEvent *e) {
    QTableView::mouseDoubleClickEvent(e);
    // gridDblClick is raised only for a left double-click on a cell, after the view's own
    // handling.
    if (e->button() == Qt::LeftButton && indexAt(e->position().toPoint()).isValid())
        guarded([&] { emit gridDblClick(); });
}

} // namespace platform::ui

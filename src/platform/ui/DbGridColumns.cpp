// The grid's columns: their captions, fields, widths, alignment and visibility, and the widths
// fitted to the screen's scale.
#include "platform/ui/DbGrid.h"

#include "platform/ui/GridModel.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <cmath>

namespace platform::ui {

using platform::db::DbError;

// ---- columns ----------------------------------------------------------------------------

GridColumn DbGrid::column(int index) const {
    if (index < 0 || index >= columnCount())
        throw DbError(platform::db::err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    return model_->columns().at(index);
}

void DbGrid::setColumns(const QList<GridColumn> &columns) {
    // sizing_ is held only around the model change and cleared before applyAllColumnViews, which
    // sets and clears it again for each column it applies.
    sizing_ = true;
    model_->setColumns(columns);
    sizing_ = false;
    // The column list was replaced, so every column's width and hidden state is applied again from
    // the model, and then the header height is refitted to the new captions.
    applyAllColumnViews();
    fitHeadHeight();
}

namespace {
void checkIndex(const DbGrid &g, int index) {
    if (index < 0 || index >= g.columnCount())
        throw DbError(platform::db::err::ItemNotFound, QStringLiteral("Item not found in this collection."));
}
} // namespace

void DbGrid::setColumnCaption(int index, const QString &caption) {
    checkIndex(*this, index);
    model_->columnRef(index).Caption = caption;
    model_->columnChanged(index);
    // A new caption can wrap onto more or fewer lines within its section's width, so the header
    // height is measured again.
    fitHeadHeight();
}

void DbGrid::setColumnDataField(int index, const QString &field) {
    checkIndex(*this, index);
    model_->columnRef(index).DataField = field;
    model_->columnChanged(index);
}

void DbGrid::setColumnWidthTwips(int index, double twips) {
    checkIndex(*this, index);
    // Width is kept in twips; applyColumnView turns it into pixels and, while fitting, widens it
    // to the fitted minimum. A new width changes how the caption wraps, so the header height
    // follows.
    model_->columnRef(index).Width = twips;
    applyColumnView(index);
    fitHeadHeight();
}

void DbGrid::setColumnAlignment(int index, int alignment) {
    checkIndex(*this, index);
    model_->columnRef(index).Alignment = alignment;
    model_->columnChanged(index);
}

void DbGrid::setColumnDividerStyle(int index, int style) {
    checkIndex(*this, index);
    model_->columnRef(index).DividerStyle = style;
}

void DbGrid::setColumnVisible(int index, bool visible) {
    checkIndex(*this, index);
    model_->columnRef(index).Visible = visible;
    applyColumnView(index);
}

void DbGrid::addColumn(int index) {
    // index may equal columnCount() so that a column can be appended: with 3 columns, 3 appends a
    // column and 4 throws.
    if (index < 0 || index > columnCount())
        throw DbError(platform::db::err::ItemNotFound, QStringLiteral("Item not found in this collection."));
    sizing_ = true;
    model_->insertGridColumn(index, GridColumn{});
    sizing_ = false;
    applyAllColumnViews();
    fitHeadHeight();
}

void DbGrid::removeColumn(int index) {
    checkIndex(*this, index);
    sizing_ = true;
    model_->removeGridColumn(index);
    sizing_ = false;
    applyAllColumnViews();
    fitHeadHeight();
}

void DbGrid::setWidthScale(double scale, const QHash<QString, QString> &widest) {
    // A scale of zero or less falls back to 1. The keys are stored in lower case so that
    // fittedMinimum finds them by DataField in any case.
    widthScale_ = scale > 0 ? scale : 1;
    widest_.clear();
    for (auto it = widest.begin(); it != widest.end(); ++it)
        widest_.insert(it.key().toLower(), it.value());
    // Fitting is on only when there is something to fit: a scale other than 1 or at least one
    // widest value.
    fitting_ = widthScale_ != 1 || !widest_.isEmpty();
    applyAllColumnViews();
    fitHeadHeight();
}

// Returns the larger of the caption's width plus the header's margins and the widest value's width
// plus the cell margins. Example: a caption of 40 px with margins of 2 × 4 needs 48; a value of 60
// px with 6 px of cell margins needs 66; the result is 66.
int DbGrid::fittedMinimum(int index) const {
    const GridColumn &c = model_->columns().at(index);
    const QHeaderView *head = horizontalHeader();
    // The caption inside the margins the style gives it.
    const int headMargin = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    auto advance = [](const QFont &f, const QString &text, const QWidget *on) {
        // Rounded up, so that a fractional advance never leaves the text a pixel short.
        return int(std::ceil(QFontMetricsF(f, on).horizontalAdvance(text)));
    };
    int need = c.Caption.isEmpty() ? 0 : advance(head->font(), c.Caption, head) + headMargin;
    const QString value = widest_.value(c.DataField.toLower());
    if (!value.isEmpty())
        need = std::max(need, advance(font(), value, this) + cellMargins());
    return need;
}

void DbGrid::applyColumnView(int index) {
    // An index out of range is ignored here, while the setters throw for it.
    if (index < 0 || index >= columnCount())
        return;
    const GridColumn &c = model_->columns().at(index);
    int shown = shownPixels(c.Width);
    // Only a visible column is widened. The stored twips width stays as it was, so a later call
    // without fitting shows the width as set.
    if (fitting_ && c.Visible)
        shown = std::max(shown, fittedMinimum(index));
    sizing_ = true;
    setColumnWidth(index, shown);
    setColumnHidden(index, !c.Visible);
    sizing_ = false;
}

void DbGrid::applyAllColumnViews() {
    for (int i = 0; i < columnCount(); ++i)
        applyColumnView(i);
}

void DbGrid::fitHeadHeight() {
    QHeaderView *head = horizontalHeader();
    const QFontMetrics fm(head->font());
    const int margin = 2 * head->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, head);
    const int flags = int(Qt::AlignCenter | Qt::TextWordWrap);
    // Lines are laid out taller than the font's height when its ascent and descent are not
    // whole pixels: one line is told by the height of a text that cannot wrap.
    const int oneLine = fm.boundingRect(QRect(0, 0, 100000, 100000), flags, QStringLiteral("X")).height();
    int tallest = oneLine;
    for (int i = 0; i < columnCount(); ++i) {
        // A hidden section shows no caption, so it cannot make the header taller.
        if (head->isSectionHidden(i))
            continue;
        // At least 1 px, so a section narrower than its margins still gives a valid rectangle.
        const int room = std::max(1, head->sectionSize(i) - margin);
        tallest = std::max(tallest,
                           fm.boundingRect(QRect(0, 0, room, 100000), flags, model_->columns().at(i).Caption).height());
    }
    // One line keeps the style's own height; further lines add their height.
    head->setMinimumHeight(tallest > oneLine ? head->sizeHint().height() + tallest - oneLine : 0);
}

} // namespace platform::ui

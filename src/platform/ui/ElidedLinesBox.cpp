#include "platform/ui/ElidedLinesBox.h"

#include <QEvent>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTextDocument>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace platform::ui {

ElidedLinesBox::ElidedLinesBox(QWidget *parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A text set by other means replaces the lines: a later resize must not bring them back.
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!showing_)
            lines_.clear();
    });
}

void ElidedLinesBox::setLines(const QString &text, bool lastLineIsPath) {
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    lines_ = text.split(breaks);
    lastLineIsPath_ = lastLineIsPath;
    showLines();
}

QString ElidedLinesBox::elidedPath(const QString &path, const QFontMetrics &metrics, int width) {
    if (metrics.horizontalAdvance(path) <= width)
        return path;
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    const QString folder = path.left(cut);
    const QString file = path.mid(cut);
    const int folderRoom = width - metrics.horizontalAdvance(file);
    if (folder.isEmpty() || folderRoom < metrics.horizontalAdvance(QChar(0x2026)))
        return metrics.elidedText(path, Qt::ElideMiddle, width);
    return metrics.elidedText(folder, Qt::ElideMiddle, folderRoom) + file;
}

int ElidedLinesBox::heightForLines(int rows) const {
    // A row is a line of the font; the document's margin stands above the first and below the
    // last, and the text edit keeps one pixel free at the bottom.
    const int margin = int(std::ceil(document()->documentMargin()));
    const QMargins frame = contentsMargins();
    return rows * QFontMetrics(font()).lineSpacing() + 2 * margin + 1 + frame.top() + frame.bottom();
}

void ElidedLinesBox::wheelEvent(QWheelEvent *e) { e->ignore(); }

int ElidedLinesBox::rowWidth() const {
    // The box's inside, known also while the box is hidden (its viewport follows only once it
    // is shown), less the document's margin on both sides and the cursor at a row's end.
    const int margin = int(std::ceil(document()->documentMargin()));
    return std::max(1, contentsRect().width() - 2 * margin - cursorWidth());
}

void ElidedLinesBox::showLines() {
    const QScopedValueRollback<bool> showing(showing_, true);
    const QFontMetrics metrics(font());
    const int width = rowWidth();
    QStringList rows;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (lastLineIsPath_ && i == lines_.size() - 1)
            rows << elidedPath(lines_.at(i), metrics, width);
        else
            rows << metrics.elidedText(lines_.at(i), Qt::ElideRight, width);
    }
    const QString shown = rows.join(QLatin1Char('\n'));
    if (shown != toPlainText())
        setPlainText(shown);
}

void ElidedLinesBox::resizeEvent(QResizeEvent *e) {
    QPlainTextEdit::resizeEvent(e);
    if (!lines_.isEmpty())
        showLines();
}

void ElidedLinesBox::changeEvent(QEvent *e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::FontChange && !lines_.isEmpty())
        showLines();
}

} // namespace platform::ui

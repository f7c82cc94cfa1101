#include "platform/ui/ElidedRowDelegate.h"

#include <QHelpEvent>
#include <QListView>
#include <QResizeEvent>
#include <QToolTip>

#include <algorithm>

namespace platform::ui {

ElidedRowDelegate::ElidedRowDelegate(QAbstractItemView *view, bool rowFillsView)
    : QStyledItemDelegate(view), view_(view), viewport_(view->viewport()), rowFillsView_(rowFillsView) {
    if (rowFillsView_)
        view_->viewport()->installEventFilter(this);
}

bool ElidedRowDelegate::eventFilter(QObject *watched, QEvent *event) {
    // The rows were measured against the view's height: when it changes (the window is shown or
    // laid out again) they are measured anew, and the current row is brought back into view.
    if (event->type() == QEvent::Resize && watched == viewport_) {
        const auto *resize = static_cast<const QResizeEvent *>(event);
        if (resize->size().height() != resize->oldSize().height()) {
            view_->doItemsLayout();
            if (view_->currentIndex().isValid())
                view_->scrollTo(view_->currentIndex(), QAbstractItemView::PositionAtTop);
        }
    }
    return QStyledItemDelegate::eventFilter(watched, event);
}

ElidedRowDelegate *ElidedRowDelegate::install(QAbstractItemView *view, Qt::TextElideMode mode, bool rowFillsView) {
    auto *d = new ElidedRowDelegate(view, rowFillsView);
    view->setItemDelegate(d);
    view->setTextElideMode(mode);
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A list lays its rows out again when its width changes, so they follow it.
    if (auto *list = qobject_cast<QListView *>(view))
        list->setResizeMode(QListView::Adjust);
    return d;
}

QSize ElidedRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(std::min(s.width(), std::max(1, view_->viewport()->width())));
    if (rowFillsView_)
        s.setHeight(std::max(s.height(), view_->viewport()->height()));
    return s;
}

bool ElidedRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) {
    if (event && event->type() == QEvent::ToolTip && index.isValid()) {
        const QString text = index.data(Qt::DisplayRole).toString();
        if (!text.isEmpty()) {
            QToolTip::showText(event->globalPos(), text, view, view->visualRect(index));
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

} // namespace platform::ui

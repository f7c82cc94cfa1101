#pragma once
// Rows as wide as their list and never wider: a text too long for its row is elided as the list
// says (Qt::ElideMiddle keeps both ends of a path in view) and shown whole as the row's tool
// tip. The list then never scrolls sideways, and a list one row high shows its row whole instead
// of a horizontal scroll bar over it. Install it with install().
#include <QStyledItemDelegate>

class QAbstractItemView;

namespace platform::ui {

class ElidedRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // Gives `view` this delegate, eliding with `mode`; its rows follow the view's width. With
    // `rowFillsView` each row is at least as tall as the view, so a list one row high shows the
    // row it is scrolled to and no part of the next.
    static ElidedRowDelegate *install(QAbstractItemView *view, Qt::TextElideMode mode, bool rowFillsView = false);

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ElidedRowDelegate(QAbstractItemView *view, bool rowFillsView);
    QAbstractItemView *view_;
    // Kept apart from the view: while the view is destroyed its viewport still sends events,
    // and the view can no longer be asked for it then.
    const QObject *viewport_;
    bool rowFillsView_;
};

} // namespace platform::ui

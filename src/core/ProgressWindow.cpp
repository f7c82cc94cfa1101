/*
 * Shows a progress form for the lifetime of one object. The constructor sets the message font,
 * shows the bar, hides the given widgets that are visible, clears CancelScan and shows the form
 * without blocking. The destructor unloads the form, shows those widgets again and restores the
 * default pointer. The first constructor uses the shared MsgForm with the hourglass; the second
 * takes any form, hides nothing and leaves the pointer as it is. advance and cancelled pass
 * through to the form and to the shared flag.
 */
#include "core/ProgressWindow.h"

#include "core/AppState.h"
#include "core/MsgForm.h"
#include "platform/ui/Forms.h"
#include "platform/ui/MousePointer.h"

#include <QFont>
#include <QFrame>
#include <QLabel>

namespace core {

namespace ui = platform::ui;

ProgressWindow::ProgressWindow(QWidget *owner, const QString &caption, const QString &message, QList<QWidget *> toHide)
    : ProgressWindow(ui::form<MsgForm>(), owner, caption, message, toHide, true) {}

ProgressWindow::ProgressWindow(ProgressForm *form, QWidget *owner, const QString &caption, const QString &message)
    : ProgressWindow(form, owner, caption, message, {}, false) {}

ProgressWindow::ProgressWindow(ProgressForm *form, QWidget *owner, const QString &caption, const QString &message,
                               const QList<QWidget *> &toHide, bool busyPointer) {
    form->Msg->setFont(QFont(QStringLiteral("Arial"), 20));
    form->Frame1->setVisible(true);
    form->Label1->setVisible(true);
    form->setWindowTitle(caption);
    form->Msg->setText(message);
    if (busyPointer)
        ui::setMousePointer(ui::MousePointer::Hourglass);
    for (QWidget *w : toHide) {
        if (w && w->isVisible()) {
            // Only widgets that were visible are recorded, so the destructor shows again just what
            // this window hid. A QPointer becomes null when its widget is deleted, so the
            // destructor skips a widget deleted while hidden.
            hidden_ << QPointer<QWidget>(w);
            // QWidget's own hide: a dialog shown modally stays in its modal display.
            w->QWidget::setVisible(false);
        }
    }
    form_ = form;
    // An earlier progress window's unload raised the flag; only this window's closing counts.
    g().CancelScan = false;
    ui::showModelessPainted(form, owner);
}

ProgressWindow::~ProgressWindow() {
    if (form_)
        ui::unloadForm(form_);
    for (const QPointer<QWidget> &w : hidden_)
        if (w)
            w->QWidget::setVisible(true);
    // The pointer goes back to the default even when this window never set the hourglass.
    ui::setMousePointer(ui::MousePointer::Default);
}

void ProgressWindow::advance(long done, long total) {
    if (form_)
        form_->advanceProgress(done, total);
}

bool ProgressWindow::cancelled() const { return g().CancelScan; }

} // namespace core

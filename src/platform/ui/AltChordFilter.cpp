#include "platform/ui/AltChordFilter.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace platform::ui {

namespace {

// Controls that take typed text as input: boxes, spin boxes and combos (whose own line edit gets
// the key from the combo, past any filter).
bool takesTyping(const QObject *o) {
    return qobject_cast<const QLineEdit *>(o) || qobject_cast<const QTextEdit *>(o) ||
           qobject_cast<const QPlainTextEdit *>(o) || qobject_cast<const QAbstractSpinBox *>(o) ||
           qobject_cast<const QComboBox *>(o);
}

} // namespace

bool AltChordFilter::isAltChordText(const QKeyEvent &key) {
    const Qt::KeyboardModifiers m = key.modifiers();
    if (!(m & Qt::AltModifier) || (m & (Qt::ControlModifier | Qt::GroupSwitchModifier)))
        return false;
    const QString text = key.text();
    if (text.isEmpty())
        return false;
    for (const QChar c : text)
        if (!c.isPrint())
            return false;
    return true;
}

bool AltChordFilter::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || !takesTyping(watched))
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    if (!isAltChordText(*key))
        return false;
    key->accept();
    return true;
}

} // namespace platform::ui

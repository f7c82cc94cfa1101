#pragma once
// Small shared procedures that sit beside the start-up procedure.
#include <QString>
#include <QVariant>

#include <functional>

class QComboBox;

namespace modMain {

// Drops the combo box's list down when it holds at least one item; an empty one stays closed.
// Tab in the dropped list closes it and moves the focus on from the box.
void ShowComboDropDown(QComboBox *combo);

// Runs `gotFocus` (the window's handler that drops the box's list) each time the focus comes
// into the combo box from elsewhere. The focus coming back from the box's own list, or with the
// window made active again, is no arrival; nor, unless `byCode`, is the focus the program puts
// there. A click's arrival runs it as the button is released: a list dropped while the button
// is still down closes again at the release.
void OnFocusArrival(QComboBox *combo, std::function<void()> gotFocus, bool byCode = true);

// "" for a database Null (an invalid QVariant), else the value itself with its own type.
QVariant NullToEmpty(const QVariant &value);

// Null for the empty text, else the value itself (a Null stays Null; a number is never "").
QVariant EmptyToNull(const QVariant &value);

// Replaces every occurrence of `find` in `text` (case-sensitive, in place). The search goes on
// after each inserted replacement, so the replacement is never searched again. An empty
// `find` leaves the text alone.
void ReplaceText(QString &text, const QString &find, const QString &replacement);

} // namespace modMain

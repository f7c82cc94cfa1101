#pragma once
// Keeps an Alt chord from typing into a box. Qt first offers Alt+letter to the mnemonics of
// buttons, labels and menus; when none of them takes it (a button without an underlined letter,
// one that is hidden or disabled, a letter nothing uses), the key press reaches the focused
// control with its letter as text, and a line edit, text edit or editable combo types it (Alt+C
// put "c" into a song's ID) while a pick-only combo jumps to an item starting with it. The user
// meant a command, not the letter, so the key press is dropped there.
//
// Characters typed with AltGr still pass: on X11 AltGr usually arrives without Alt, and where a
// setup reports it as Ctrl+Alt (as Windows does) or with the group switch, the chord carries
// those too. Alt with keys that make no printable text (arrows, F4, Enter, Tab) passes, and so
// does every key press to controls that take no typing, such as an open menu, where Alt+letter
// picks an item.
#include <QObject>

class QKeyEvent;

namespace platform::ui {

class AltChordFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

    // Whether a key press is an Alt chord that would type its text: Alt without Ctrl or the group
    // switch, and printable text.
    static bool isAltChordText(const QKeyEvent &key);
};

} // namespace platform::ui

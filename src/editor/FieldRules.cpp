/*
 * Checks the editor's fields as the user leaves them, comparing each box with the record's stored
 * value in w_. A refused value sets Cancel so the focus stays. Pressing Cancel in the message
 * usually puts the stored text back through NameEdit::setBoxText. For an existing record, a
 * changed file or folder name brings a silenceable warning that saving will rename or move the
 * file, unless renaming is turned off. Names may be proper-cased as they are typed, and field
 * texts can be opened as links by the desktop.
 */
#include "editor/FieldRules.h"

#include "core/AppState.h"
#include "core/frmMessage.h"
#include "core/mCommon.h"
#include "editor/EditorText.h"
#include "editor/NameEdit.h"
#include "import/SongFields.h"
#include "platform/db/LocaleDate.h"
#include "platform/ui/PromptService.h"
#include "songlist/OtherWindows.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QUrl>

namespace editor {

namespace ui = platform::ui;
using mCommon::TrimBlanks;

namespace {

// Appended after a blank line to each silenceable warning, pointing the user to the option that
// turns it off.
const QString kOptionsHint = QStringLiteral("\r\n\r\nYou can change this behavior in the Options menu.");

// The silenceable warning; true when the user cancelled it.
bool warn(const QString &text, const QString &key) {
    // The message form runs under the warning's key, and its true (Cancel) is taken by the callers
    // as refusing the change.
    auto *m = ui::form<core::frmMessage>();
    m->setWindowTitle(QStringLiteral("Warning"));
    m->Message(text);
    return m->Display(key);
}

QString quoted(const QString &text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

} // namespace

// Blank text, or text equal to the stored duration, passes unchecked. Otherwise a bad duration
// keeps the focus whichever button is pressed, and Cancel also restores the stored duration.
void FieldRules::txtDuration_Validate(bool &Cancel) {
    const QString text = w_.txtDuration->text();
    const QString stored = w_.storedValue(QStringLiteral("Duration"));
    if (TrimBlanks(text).isEmpty() || text == stored)
        return;
    const QString example = QStringLiteral(" is not a valid duration.  An example of the correct format is 00:03:47");
    ui::Answer answer;
    switch (durationProblem(text)) {
    case DurationProblem::None: return;
    case DurationProblem::Format:
        answer = ui::msgBox(quoted(text) + example, ui::Buttons::OKCancel, ui::Icon::Exclamation,
                            QStringLiteral("Error - Invalid Duration Format"));
        break;
    case DurationProblem::Seconds:
        answer = ui::msgBox(QStringLiteral("There cannot be more than 59 seconds in the two right-most numbers of a "
                                           "song duration.  Therefore, ") +
                                quoted(text) + example,
                            ui::Buttons::OKCancel, ui::Icon::Exclamation, QStringLiteral("Error - Invalid Duration"));
        break;
    }
    if (answer == ui::Answer::Cancel)
        NameEdit::setBoxText(w_.txtDuration, stored);
    Cancel = true;
}

// An invalid name that differs from the stored one is refused when it holds more than blanks, and
// a box of blanks only is quietly emptied. A valid changed name on an existing record can bring
// the rename warning.
void FieldRules::txtFileName_Validate(bool &Cancel) {
    auto &s = core::g();
    const QString text = w_.txtFileName->text();
    // A stored name the user left alone is no news to them, whatever it holds.
    if (!mCommon::IsValidFileName(text) && text != w_.storedValue(QStringLiteral("FileName"))) {
        if (!TrimBlanks(text).isEmpty()) {
            const auto answer = ui::msgBox(
                quoted(text) +
                    QStringLiteral(" is not a valid file name.  Please change it or press the Cancel button."),
                ui::Buttons::OKCancel, ui::Icon::Exclamation, QStringLiteral("Error - Invalid File Name"));
            if (answer == ui::Answer::Cancel) {
                NameEdit::setBoxText(w_.txtFileName, w_.storedValue(QStringLiteral("FileName")));
                Cancel = true;
            }
        } else if (!text.isEmpty()) {
            NameEdit::setBoxText(w_.txtFileName, QString());
        }
        return;
    }
    // A new record has no file on disk yet, so there is nothing to rename.
    if (!s.EditingExistingRecord)
        return;
    const QString stored = w_.storedValue(QStringLiteral("FileName"));
    // No stored name, no change, or renaming turned off means no rename can happen, so no warning
    // is shown.
    if (TrimBlanks(stored).isEmpty() || text == stored || s.FileRenameDisabled)
        return;
    const QString storedFolder = w_.storedValue(QStringLiteral("PathName"));
    // The warning is only for a file that exists under the stored folder and name, and only while
    // both boxes hold more than blanks.
    if (TrimBlanks(text).isEmpty() || TrimBlanks(w_.txtPathName->text()).isEmpty() ||
        !mCommon::FileExists(storedFolder + stored))
        return;
    // Cancel in the warning restores the stored name and keeps the focus; OK keeps the new name.
    if (warn(QStringLiteral("Changing the File name here will rename this file on your computer when you save this "
                            "record.") +
                 kOptionsHint,
             core::frmMessage::FileNameWarningKey)) {
        NameEdit::setBoxText(w_.txtFileName, stored);
        Cancel = true;
    }
}

// A missing folder disables the tag button and asks about the folder only when it differs from the
// stored one. An existing folder re-enables the button only for an existing record.
void FieldRules::txtPathName_Validate(bool &Cancel) {
    auto &s = core::g();
    const QString text = w_.txtPathName->text();
    if (!mCommon::FolderExists(text)) {
        w_.cmdEditTags->setEnabled(false);
        if (!TrimBlanks(text).isEmpty() && text != w_.storedValue(QStringLiteral("PathName"))) {
            const auto answer = ui::msgBox(QStringLiteral("Invalid Path name. Folder ") + quoted(text) +
                                               QStringLiteral(" does not exist."),
                                           ui::Buttons::OKCancel, ui::Icon::Exclamation, QStringLiteral("Error"));
            if (answer == ui::Answer::Cancel) {
                // A new record has no stored folder: Cancel empties the box.
                NameEdit::setBoxText(w_.txtPathName,
                                     s.EditingExistingRecord ? w_.storedValue(QStringLiteral("PathName")) : QString());
                Cancel = true;
            }
        }
        // Runs whether or not the user was asked: a box of blanks only is emptied.
        if (TrimBlanks(text).isEmpty())
            NameEdit::setBoxText(w_.txtPathName, TrimBlanks(text));
        return;
    }
    // For a new record the tag button keeps whatever state it had.
    if (!s.EditingExistingRecord)
        return;
    w_.cmdEditTags->setEnabled(true);
    const QString stored = w_.storedValue(QStringLiteral("PathName"));
    if (TrimBlanks(stored).isEmpty())
        return;
    // Adds the trailing "/" before comparing, so a typed "/music" matches a stored "/music/".
    if (!text.endsWith(QLatin1Char('/')))
        NameEdit::setBoxText(w_.txtPathName, text + QLatin1Char('/'));
    // Reads the box again because the line above may have changed its text.
    if (w_.txtPathName->text() == stored || s.FileRenameDisabled)
        return;
    if (warn(QStringLiteral("Changing the Path name here will move this file to the specified Path/Folder on your "
                            "computer when you save this record.") +
                 kOptionsHint,
             core::frmMessage::PathNameWarningKey)) {
        NameEdit::setBoxText(w_.txtPathName, stored);
        Cancel = true;
    }
}

// Blank or numeric text passes. Anything else offers only OK, keeps the focus and leaves the text
// as typed.
void FieldRules::txtBPM_Validate(bool &Cancel) {
    const QString text = w_.txtBPM->text();
    if (TrimBlanks(text).isEmpty() || import::isNumeric(text))
        return;
    ui::msgBox(QStringLiteral("Beats per minute must be a number"), ui::Buttons::OK, ui::Icon::None,
               QStringLiteral("Invalid BPM"));
    Cancel = true;
}

// True means the date is refused. Empty text, or any text LocaleDate accepts, passes.
bool FieldRules::dateLostFocus(QLineEdit *box) {
    const QString text = box->text();
    if (text.isEmpty() || platform::db::LocaleDate::isDate(text))
        return false;
    ui::msgBox(QStringLiteral("Invalid date"), ui::Buttons::OK, ui::Icon::Exclamation);
    return true;
}

void FieldRules::nameKeyPress(QLineEdit *box, int &KeyAscii) {
    // Any state but unticked counts as ticked.
    if (w_.ProperFlag->checkState() == Qt::Unchecked)
        return;
    // KeyAscii is replaced in place, so the caller inserts the uppercase letter instead of the
    // typed one.
    KeyAscii = properCaseKey(box->text(), KeyAscii);
}

// Opens the notes window, then moves the notes box's caret back to its start.
void FieldRules::txtNotes_DblClick() {
    songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::NotesForm));
    QTextCursor c = w_.txtNotes->textCursor();
    c.movePosition(QTextCursor::Start);
    w_.txtNotes->setTextCursor(c);
}

// Text with "@" opens as a mailto: link. Other text must hold a "." and opens as an existing
// file's absolute path, or else as whatever QUrl::fromUserInput makes of it, such as "example.org"
// as a web address. Text with neither character does nothing.
void FieldRules::OpenFieldLink(const QString &Text) {
    const bool mail = Text.contains(QLatin1Char('@'));
    if (!mail && !Text.contains(QLatin1Char('.')))
        return;
    QUrl url;
    if (mail)
        url = QUrl(QStringLiteral("mailto:") + Text);
    else if (QFileInfo::exists(Text))
        url = QUrl::fromLocalFile(QFileInfo(Text).absoluteFilePath());
    else
        url = QUrl::fromUserInput(Text);
    // Shows QUrl's error string when it has one and the fixed message otherwise, with separate
    // wording for mail and for files, both ending in "(Error 5)".
    if (!url.isValid()) {
        // An address the desktop cannot be handed: "invalid procedure call or argument".
        const QString why =
            url.errorString().isEmpty() ? QStringLiteral("Invalid procedure call or argument") : url.errorString();
        if (mail)
            ui::msgBox(QStringLiteral("Unable to communicate with your e-mail program.  ") + why +
                       QStringLiteral(" (Error 5)"));
        else
            ui::msgBox(QStringLiteral("Unable to open file ") + Text + QStringLiteral("    ") + why +
                       QStringLiteral(" (Error 5)"));
        return;
    }
    ui::openWithDesktop(url);
}

} // namespace editor

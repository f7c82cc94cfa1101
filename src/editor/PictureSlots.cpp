/*
 * Runs the editor's eight picture slots. A click on a slot's button opens the picture window on
 * the file its box names in the Pictures folder, or first asks for a file when the box is blank or
 * names no usable file. A right click pops up the File menu for that slot, and its paste command
 * names a clipboard image and then opens the picture window. The slot and the path are passed on
 * through shared state: the slot number goes into the application state, and the path into the
 * FileName of the main window's dialog control, which is set before openPictureForm runs. Errors
 * are caught here and shown in message boxes.
 */
#include "editor/PictureSlots.h"

#include "core/AppState.h"
#include "core/CommonDialogControl.h"
#include "core/FileError.h"
#include "core/PictureFormats.h"
#include "core/StartFolders.h"
#include "core/mCommon.h"
#include "editor/NameEdit.h"
#include "platform/db/DbError.h"
#include "platform/ui/PromptService.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>

namespace editor {

namespace ui = platform::ui;
namespace db = platform::db;
using mCommon::TrimBlanks;
using songlist::NameList;
using songlist::OtherWindows;

namespace {

// "Pictures/" is appended straight to DataFolder, and a slot's box text is appended to the result,
// so a bare file name becomes a full path.
QString picturesFolder() { return core::g().DataFolder + QStringLiteral("Pictures/"); }

// The main window's dialog control, which carries the picture's path to the picture window.
core::CommonDialogControl &dialogControl() {
    // The spare object lasts for the whole run, so the reference stays valid when there is no main
    // window; nothing set on it reaches the main window's control.
    static core::CommonDialogControl spare;
    NameList *main = NameList::instance();
    return main ? *main->CMDialog1 : spare;
}

// Database and file errors carry their own number; any other exception reports 0.
int errorNumber(const std::exception &e) {
    if (const auto *d = dynamic_cast<const db::DbError *>(&e))
        return d->number();
    if (const auto *f = dynamic_cast<const core::FileError *>(&e))
        return f->number();
    return 0;
}

// File errors give their own description; every other exception is described by the database
// layer.
QString errorDescription(const std::exception &e) {
    if (const auto *f = dynamic_cast<const core::FileError *>(&e))
        return f->description();
    return db::errorText(e);
}

void openPictureForm(const QString &caption = {}) {
    OtherWindows::open(QString::fromLatin1(OtherWindows::PictureForm), caption);
}

} // namespace

// Only the last four characters are lowered and compared. "Abbey Road" gives "Abbey Road.jpg" and
// "Cover.JPG" is kept as it is, but "a.png" gives "a.png.jpg".
QString PictureSlots::pasteFileName(const QString &name) {
    return name.right(4).toLower() == QLatin1String(".jpg") ? name : name + QStringLiteral(".jpg");
}

QString PictureSlots::pasteDefaultName(const QString &artist, const QString &song, const QString &album) {
    // The song's texts may hold "/" ("Rock/Pop"), which no name may, and a leading "." would
    // make a hidden file: the name offered is one the paste accepts.
    QString name = artist + QLatin1Char('-') + song + QLatin1Char('-') + album;
    // For example, "AC/DC", "Back" and an empty album give "AC-DC-Back-": an empty part still
    // leaves its dash.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    // Every leading dot is removed, so "..x" becomes "x", and a name made only of dots becomes
    // empty.
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    return name;
}

// Lines of the prompt are separated by "\r".
QString PictureSlots::pastePrompt() {
    return QStringLiteral("First you must enter a NAME for this picture.\r"
                          "Do NOT enter a file extension (like .jpg), JUST enter a name (like Abbey Road Cover).\r\r"
                          "This name must not contain any characters that are illegal in a file name, or it will be "
                          "ignored.\rThe only illegal character is:\r   /");
}

void PictureSlots::cmdPicture_Click(int slot) {
    auto &s = core::g();
    try {
        s.CurrentPictureSlot = slot;
        // Slots are numbered from 1, so slot 1 reads txtPicFile[0].
        const QString text = w_.txtPicFile.at(slot - 1)->text();
        const QString path = picturesFolder() + text;
        const bool blank = TrimBlanks(text).isEmpty();
        // Only a bare file name names a picture of the pictures folder: "../x.jpg" would reach
        // a file elsewhere, which the picture window could show, replace or move away.
        const bool filled = !blank && mCommon::IsValidFileName(text) && mCommon::FileExists(path);
        // A usable, existing file goes to the picture window at once, with its full path on the
        // dialog control.
        if (filled) {
            dialogControl().FileName = path;
        } else {
            // A blank box goes straight to the file dialog; a filled box that fails the checks
            // first gets the not-found message.
            if (!blank)
                ui::msgBox(QStringLiteral("The file:\r") + path +
                               QStringLiteral("\r was not found.\r\rYou may have deleted it from another record.  You "
                                              "may want to blank out the file name shown below the button (and then "
                                              "Save this record) if you do not choose another picture."),
                           ui::Buttons::OK, ui::Icon::Information, QStringLiteral("File not found.  Link broken."));
            // If the dialog is cancelled or nothing is chosen, the picture window is not opened.
            // Otherwise GetFileName has already left the chosen path on the dialog control.
            if (!GetFileName())
                return;
        }
        openPictureForm();
    } catch (const std::exception &e) {
        const QString text =
            platform::db::withErrorNumber(errorDescription(e), QStringLiteral(".    Error number: "), errorNumber(e));
        ui::msgBox(text, ui::Buttons::OK, ui::Icon::None, QStringLiteral("Error"));
    }
}

// The chosen path stays in the dialog control's FileName for the caller. CancelError makes a
// cancel throw DialogCancelled, which is turned into false.
bool PictureSlots::GetFileName() {
    core::CommonDialogControl &dlg = dialogControl();
    try {
        dlg.CancelError = true;
        dlg.Flags = 4;
        dlg.Filter = core::pictureFilter(QStringLiteral("Image files")) + QStringLiteral("|All Files (*.*)|*.*");
        dlg.FilterIndex = 1;
        // FileName is cleared first, so a dialog that closes without a choice leaves it empty and
        // the result is false.
        dlg.FileName.clear();
        dlg.DialogTitle = QStringLiteral("Load Picture");
        // The start folder is remembered per dialog title, so every "Load Picture" opens where the
        // last one was used.
        dlg.InitDir = core::StartFolders::lastUsed(dlg.DialogTitle);
        dlg.ShowOpen();
        // This is reached only when the dialog was not cancelled, because a cancel throws from
        // ShowOpen.
        core::StartFolders::used(dlg.DialogTitle, dlg.FileName);
        return !dlg.FileName.isEmpty();
    } catch (const core::DialogCancelled &) {
        return false;
    } catch (const std::exception &e) {
        ui::msgBox(errorDescription(e) + QStringLiteral(" (Error ") + QString::number(errorNumber(e)) +
                       QLatin1Char(')'),
                   ui::Buttons::OK, ui::Icon::None);
        return false;
    }
}

void PictureSlots::cmdPicture_MouseDown(int slot, int Button, const QPoint &pos) {
    // Only Button 2 opens the menu; any other button does nothing here.
    if (Button != 2)
        return;
    // The current slot is set just as a click sets it, before the menu appears.
    core::g().CurrentPictureSlot = slot;
    w_.mnuFile->popup(w_.cmdPicture.at(slot - 1)->mapToGlobal(pos));
}

void PictureSlots::mnuFilePasteImage_Click() {
    const QMimeData *clip = QGuiApplication::clipboard()->mimeData();
    // The command does nothing unless the clipboard holds an image.
    if (!clip || !clip->hasImage())
        return;
    QFont arial(QStringLiteral("Arial"), 8);
    arial.setBold(false);
    // The name offered is built from the trimmed artist, song and album. A cancelled prompt yields
    // an empty name, which the check below ends on.
    const QString name =
        TrimBlanks(ui::prompts()
                       .input({pastePrompt(), QStringLiteral("Picture name required"),
                               pasteDefaultName(TrimBlanks(w_.txtArtist->text()), TrimBlanks(w_.txtSongName->text()),
                                                TrimBlanks(w_.txtAlbum->text())),
                               false, arial})
                       .value_or(QString()));
    // As the prompt says, an unusable name is ignored without a word.
    if (name.isEmpty() || !mCommon::IsValidFileName(name))
        return;
    // A scope guard keeps PastingImage true only while the picture window is opened, and resets it
    // on leaving, even when openPictureForm throws.
    struct Pasting {
        Pasting() { core::g().PastingImage = true; }
        ~Pasting() { core::g().PastingImage = false; }
    } pasting;
    // Here FileName holds only the name plus ".jpg", with no folder, and the window's caption is
    // the name without the extension.
    dialogControl().FileName = pasteFileName(name);
    try {
        openPictureForm(name);
    } catch (const std::exception &e) {
        ui::msgBox(errorDescription(e), ui::Buttons::OK, ui::Icon::None, QStringLiteral("Error"));
    }
}

} // namespace editor

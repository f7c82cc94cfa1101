/*
 * Handles the song editor's three file buttons: choosing or renaming the song's file, picking a
 * folder to move it into, and opening its folder in the desktop file manager. Each handler reads
 * the path, file name and song name boxes through w_ and writes them back with
 * NameEdit::setBoxText. They share the application state from core::g(), which holds the last copy
 * folder, the data folder and the rename options. Only the boxes change here; the prompts tell the
 * user the file is renamed or moved when the record is saved. An exception thrown inside either
 * browse handler ends that handler and leaves the boxes as they were.
 */
#include "editor/SongFileButtons.h"

#include "core/AppState.h"
#include "core/InputForm.h"
#include "core/StartFolders.h"
#include "core/frmMessage.h"
#include "core/mBrowseDirectorysOnly.h"
#include "core/mCommon.h"
#include "core/mCommonDialog.h"
#include "editor/NameEdit.h"
#include "platform/ui/PromptService.h"

#include <QDir>
#include <QLineEdit>
#include <QUrl>

namespace editor {

namespace ui = platform::ui;
using mCommon::TrimBlanks;

// Built once, on the first call, and returned by reference. The text is pairs of description and
// patterns, each part separated by a bar.
const QString &SongFileButtons::musicFilter() {
    static const QString filter = QStringLiteral(
        "Music files (*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.aac)|*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.aac|"
        "All Files (*.*)|*.*");
    return filter;
}

// Keeps the current file's extension on the typed name, compared case-blind. For example,
// "song.mp3" with "My Song" gives "My Song.mp3", and with "My Song.MP3" gives "My Song.MP3"
// unchanged. A current name with no dot gives the answer as typed. Only the text after the last
// dot counts, so "a.b.mp3" keeps ".mp3".
QString SongFileButtons::renamedFileName(const QString &answer, const QString &currentName) {
    const qsizetype dot = currentName.lastIndexOf(QLatin1Char('.'));
    if (dot < 0)
        return answer;
    const QString extension = currentName.mid(dot);
    if (answer.endsWith(extension, Qt::CaseInsensitive))
        return answer;
    return answer + extension;
}

void SongFileButtons::cmdBrowseFile_Click() {
    auto &s = core::g();
    try {
        // An empty file name box makes the button browse for a file. A filled one makes it rename
        // the file instead.
        if (TrimBlanks(w_.txtFileName->text()).isEmpty()) {
            const QString folder = w_.txtPathName->text();
            // The dialog starts in the path box's folder when that folder exists. A path that is
            // filled in but missing falls back to DataFolder, and an empty path falls back to the
            // music start folder.
            QString start = core::StartFolders::music();
            if (mCommon::FolderExists(folder))
                start = folder;
            else if (!folder.isEmpty())
                start = s.DataFolder;
            QString fileName, fileTitle, filter = musicFilter();
            bool readOnly = false;
            int filterIndex = 1, flags = 0;
            // A false return ends the command with both boxes unchanged.
            if (!mCommonDialog::VBGetOpenFileName(fileName, fileTitle, true, false, readOnly, true, filter, filterIndex,
                                                  start, QStringLiteral("Select a music file"), {}, &w_, flags))
                return;
            if (!mCommon::FileExists(fileName)) {
                ui::msgBox(QStringLiteral("The file name you selected cannot be displayed in Orvalis, likely because "
                                          "it contains invalid characters in the file name.\r\nRename this file on "
                                          "your computer first."),
                           ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("File name not changed"));
                return;
            }
            // The name is split at its last '/', so the path box keeps the trailing slash. With no
            // slash, lastIndexOf gives -1: the path becomes empty and the whole name goes to the
            // file name box.
            const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
            NameEdit::setBoxText(w_.txtPathName, fileName.left(slash + 1));
            NameEdit::setBoxText(w_.txtFileName, fileName.mid(slash + 1));
            w_.txtFileName->setFocus();
            return;
        }
        // The song name is offered as the default answer, so pressing OK at once renames the file
        // to the song name.
        const QString answer = modMain::ShowInputForm(
            QStringLiteral("Enter the new name for this file, then press the OK button.\r\n\r\nFile will not be "
                           "renamed until you Save this record.\r\n\r\nTo rename to the Song Name, just press OK."),
            QStringLiteral("Rename existing file"), w_.txtSongName->text());
        // An empty answer leaves the file name box as it was.
        if (answer.isEmpty())
            return;
        NameEdit::setBoxText(w_.txtFileName, renamedFileName(answer, w_.txtFileName->text()));
        w_.txtFileName->setFocus();
    } catch (const std::exception &) {
        // The command ends quietly: the boxes keep what they hold.
    }
}

void SongFileButtons::cmdBrowsePath_Click() {
    auto &s = core::g();
    try {
        // LastCopyFolder is seeded only when nothing has set it yet. An existing folder in the
        // path box then replaces it, so the folder picker opens there.
        if (s.LastCopyFolder.isEmpty())
            s.LastCopyFolder = core::StartFolders::music();
        if (mCommon::FolderExists(w_.txtPathName->text()))
            s.LastCopyFolder = w_.txtPathName->text();
        const QString chosen =
            mBrowseDirectorysOnly::BrowseForFolder(&w_, QStringLiteral("Select a Folder"), s.LastCopyFolder,
                                                   QStringLiteral("Pick a folder to move this file into"));
        if (chosen.isEmpty())
            return;
        NameEdit::setBoxText(w_.txtPathName, chosen);
        // The path the record holds, compared with the chosen folder to decide whether the file
        // would move.
        const QString stored = w_.storedValue(QStringLiteral("PathName"));
        // The warning appears only for an existing record that has a stored path different from
        // the chosen one, and only while file renaming is enabled.
        if (TrimBlanks(stored).isEmpty() || chosen == stored || s.FileRenameDisabled || !s.EditingExistingRecord)
            return;
        auto *m = ui::form<core::frmMessage>();
        m->setWindowTitle(QStringLiteral("Warning"));
        m->Message(QStringLiteral("Changing the Path name here will move this file to the specified Path/Folder on "
                                  "your computer disk when you save this record.\r\n\r\nYou can change this behavior "
                                  "in the Options menu."));
        // When Display returns true, the path box goes back to the stored path, so no move is
        // pending.
        if (m->Display(core::frmMessage::PathNameWarningKey))
            NameEdit::setBoxText(w_.txtPathName, stored);
    } catch (const std::exception &) {
        // The command ends quietly.
    }
}

void SongFileButtons::cmdEditTags_Click() {
    // No file dialog here edits tags: the folder opens in the file manager, where they can be.
    const QString folder = w_.txtPathName->text();
    // A blank or missing folder opens nothing.
    if (TrimBlanks(folder).isEmpty() || !mCommon::FolderExists(folder))
        return;
    ui::openWithDesktop(QUrl::fromLocalFile(folder));
}

} // namespace editor

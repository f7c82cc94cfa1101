/*
 * Fills the player with songs from several sources: the main grid's current song or all its
 * displayed rows, the editor's song, or the music files of one folder or a folder tree. Each
 * command builds Song pairs of path and display text and hands them to the player form through
 * handTo, which fills lbSongURL and lbSongs in step. The commands that load many songs first write
 * the paths as the temporary play-list file and set PlayPath to it; the single-song commands set
 * PlayPath to the file itself. Before loading, each command sets a PlayFrom flag in the shared
 * state and calls closePlayer. registerPlayCommands binds the commands to OtherWindows entries.
 */
#include "player/PlayCommands.h"

#include "core/AppState.h"
#include "core/FileError.h"
#include "core/MsgForm.h"
#include "core/StartFolders.h"
#include "core/mBrowseDirectorysOnly.h"
#include "core/mCommon.h"
#include "core/mRecursiveDir.h"
#include "editor/NameEdit.h"
#include "platform/db/Database.h"
#include "platform/db/DbError.h"
#include "platform/shell/ShellFolder.h"
#include "platform/ui/DataControl.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "player/PlayForm.h"
#include "player/PlayListAppend.h"
#include "player/PlayListFile.h"
#include "player/PlayerTexts.h"
#include "player/SongsNotPlayed.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>

#include <memory>
#include <optional>

namespace player {

using core::g;
namespace ui = platform::ui;
namespace db = platform::db;
using songlist::OtherWindows;

namespace {

// One song for the player: `path` goes to lbSongURL and `text` to lbSongs, so the two lists stay
// in step.
struct Song {
    QString path;
    QString text;
};

// The player's song lists get `songs`, in step.
PlayForm *handTo(const QList<Song> &songs) {
    // Both lists get their rows in the same order, so row n of lbSongs names the song whose path
    // is row n of lbSongURL; PlayForm's selectBoth relies on this.
    PlayForm *p = ui::form<PlayForm>();
    for (const Song &song : songs) {
        p->lbSongURL->addItem(song.path);
        p->lbSongs->addItem(song.text);
    }
    return p;
}

// The window is shown in its normal state, neither minimized nor maximized.
void showPlayer(PlayForm *p) {
    p->setWindowState(Qt::WindowNoState);
    ui::showModeless(p);
}

// The progress window of the longer commands.
core::MsgForm *showProgress(const QString &caption) {
    // The caller closes this window with unloadProgress, which does nothing when no progress
    // window is loaded.
    auto *m = ui::form<core::MsgForm>();
    m->setWindowTitle(caption);
    m->Msg->setText(QStringLiteral("\nPlease wait..."));
    m->Msg->setFont(QFont(QStringLiteral("Arial"), 20));
    ui::showModelessPainted(m, songlist::NameList::instance());
    return m;
}

void unloadProgress() {
    if (auto *m = ui::findForm<core::MsgForm>())
        ui::unloadForm(m);
}

// A song whose file is there and whose path the play list can hold; a file whose path holds a
// line break is noted in `notPlayed`.
bool playable(const QString &pathName, const QString &fileName, SongsNotPlayed &notPlayed) {
    // The checks run in order and stop at the first failure, so an empty name never becomes a
    // folder-only path and notPlayed.fits only sees files that exist.
    return !fileName.isEmpty() && mCommon::FileExists(pathName + fileName) && notPlayed.fits(pathName + fileName);
}

// Reads a field of the current row as text, with the field named in Latin-1.
QString field(db::Recordset &rs, const char *name) { return rs.value(QString::fromLatin1(name)).toString(); }

// A hand-over from the editor is under way until the editor shows again.
bool editorHandOver = false;

} // namespace

// A loaded player is unloaded and the function returns at once, leaving the shared state to that
// unload; `asIfLoaded` only matters when no player is loaded.
void closePlayer(bool asIfLoaded) {
    auto &s = g();
    if (auto *p = ui::findForm<PlayForm>()) {
        p->setWindowState(Qt::WindowNoState);
        ui::unloadForm(p);
        return;
    }
    if (!asIfLoaded)
        return;
    try {
        // A list that cannot be deleted is not an error here, because the next play command writes
        // over it.
        mCommon::KillFile(tempListPath());
    } catch (const core::FileError &) {
        // written over by the next list
    }
    s.PlayFromMain = false;
    s.PlayFromFolder = false;
    s.PlayPath.clear();
    s.PlayCaption.clear();
}

// ============================================================================ the current song

void cmdPlay_Click() {
    auto *main = songlist::NameList::instance();
    if (!main)
        return;
    auto &s = g();
    db::Recordset *rs = main->Data1->recordset();
    // An empty view, or one with no current row, does nothing.
    if (!rs || rs->recordCount() == 0 || !main->Data1->hasCurrentRow())
        return;
    const QString pathName = main->currentText(QStringLiteral("PathName"));
    const QString fileName = main->currentText(QStringLiteral("FileName"));
    const QString path = pathName + fileName;
    // The check is made before closePlayer, and a missing file is reported only after the old
    // player has been closed.
    const bool ok = !fileName.isEmpty() && mCommon::FileExists(path);
    s.PlayFromMain = true;
    closePlayer(false);
    if (!ok) {
        showFileNotFound(path);
        return;
    }
    s.PlayPath = path;
    s.PlayCaption = fileName;
    PlayForm *p = handTo(
        {{path, songText(main->currentText(QStringLiteral("SongName")), main->currentText(QStringLiteral("Artist")))}});
    // A single song has no use for shuffle, duplicates, the now-playing window or play-list
    // deletion.
    for (QWidget *w : {static_cast<QWidget *>(p->cbShuffle), static_cast<QWidget *>(p->cbSkipDups),
                       static_cast<QWidget *>(p->cbNowPlaying), static_cast<QWidget *>(p->cmdDelete)})
        w->setVisible(false);
    // These two boxes show only when the Windows major version is 6 or higher.
    p->cbPlayNext->setVisible(s.WinMajorVersion >= 6);
    p->cbPlayRandom->setVisible(s.WinMajorVersion >= 6);
    showPlayer(p);
}

// ============================================================================ every displayed song

void cmdPlayAll_Click() {
    auto *main = songlist::NameList::instance();
    if (!main)
        return;
    auto &s = g();
    std::unique_ptr<db::Recordset> rs;
    try {
        // An optional is used so the hourglass can be dropped while a message box waits for the
        // user and brought back afterwards, as at the Yes answer below.
        std::optional<ui::HourglassPointer> busy(std::in_place);
        // Only the four fields a song needs are read, of the view's rows in its order. Over a
        // join, DISTINCTROW of fewer fields would fold rows together: such a view is read whole.
        const QString source = main->Data1->recordSource();
        // The view's record source goes to playerQuery unless it contains DISTINCTROW in any case;
        // such a source is opened as it stands.
        rs = s.Db->openRecordset(
            source.contains(QLatin1String("distinctrow"), Qt::CaseInsensitive) ? source : playerQuery(source),
            db::RecordsetType::Snapshot);
        const long n = rs->recordCount();
        // The count decides the path taken: 32001 rows are refused with a message, 0 rows return
        // silently, 1000 to 32000 rows ask first (with No as the default button), and 999 or fewer
        // rows load without asking.
        if (n > 32000) {
            busy.reset();
            ui::msgBox(QStringLiteral("There are %1 songs in the current list.  The maximum number of songs you can "
                                      "put in a Play List is 32000.")
                           .arg(n),
                       ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Too many songs to play"));
            return;
        }
        if (n == 0)
            return;
        if (n > 999) {
            busy.reset();
            if (ui::msgBox(QStringLiteral("There are %1 songs in the current list.\r\n\r\nAre you sure you want to "
                                          "play all of them?")
                               .arg(n),
                           ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("Play All Confirmation"),
                           ui::DefaultButton::Second) != ui::Answer::Yes)
                return;
            busy.emplace();
        }
        s.PlayFromMain = true;
        closePlayer(false);
        showProgress(QStringLiteral("Loading songs into Player..."));

        // The rows are read and the list written before the player loads, so a list that
        // cannot be written leaves no player behind.
        QList<Song> songs;
        QStringList lines;
        SongsNotPlayed notPlayed;
        // Rows that fail playable are skipped, so `songs` and `lines` can be shorter than the row
        // count but always stay the same length and in the same order.
        for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
            const QString pathName = field(*rs, "PathName");
            const QString fileName = field(*rs, "FileName");
            if (!playable(pathName, fileName, notPlayed))
                continue;
            lines << pathName + fileName;
            songs.append({pathName + fileName, songText(field(*rs, "SongName"), field(*rs, "Artist"))});
        }
        rs->close();
        // The list is written even before the empty case is known; closePlayer(true) below deletes
        // it in that case.
        PlayListFile::write(tempListPath(), lines);
        unloadProgress();
        if (songs.isEmpty()) {
            busy.reset();
            ui::msgBox(notPlayed.after(QStringLiteral("No music files found for the displayed songs.  They may have "
                                                      "changed folder locations or been deleted from this machine.")),
                       ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("No music files found for these songs"));
            // closePlayer(true) with no player loaded deletes the list just written and clears the
            // flags, PlayPath and PlayCaption.
            s.PlayFromMain = true;
            closePlayer(true);
            return;
        }
        // Tells the user about the files that were skipped, as noted by playable.
        notPlayed.show();
        s.PlayPath = tempListPath();
        s.PlayCaption = QStringLiteral("All Songs");
        PlayForm *p = handTo(songs);
        p->cmdDelete->setVisible(false);
        p->lblNumSongs->setText(QStringLiteral("Number of songs: %1").arg(p->lbSongs->count()));
        showPlayer(p);
    } catch (const std::exception &e) {
        unloadProgress();
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(db::errorText(e), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Play All Error"));
    }
}

// ============================================================================ the editor's song

void editorPlay_Click() {
    auto *ed = ui::findForm<editor::NameEdit>();
    if (!ed)
        return;
    auto &s = g();
    const QString fileName = ed->txtFileName->text();
    const QString path = ed->txtPathName->text() + fileName;
    // The name must sort after a single space (so an empty name fails), the file must exist, and
    // the editor must hold a record that already exists.
    if (!(fileName > QStringLiteral(" ") && mCommon::FileExists(path) && s.EditingExistingRecord)) {
        showFileNotFound(path);
        return;
    }
    // Set below and cleared only when the editor shows again, so a second Play made meanwhile is
    // refused.
    if (editorHandOver) {
        // The editor has not shown again since the last Play.
        ui::msgBox(QStringLiteral("Already playing a song."), ui::Buttons::OK, ui::Icon::Exclamation,
                   QStringLiteral("Error"));
        return;
    }
    try {
        s.PlayFromMain = true;
        closePlayer(true);
        // Hiding the editor ends its modal display; the View/Edit command resumes only after this
        // handler has returned.
        const bool wasModal = ed->windowModality() != Qt::NonModal;
        // The event-loop depth inside the editor's modal display is recorded before hide() starts
        // ending it.
        const int loopLevel = QThread::currentThread()->loopLevel();
        ed->hide();
        s.PlayPath = path;
        s.PlayCaption = fileName;
        auto *main = songlist::NameList::instance();
        const QString text =
            main ? songText(main->currentText(QStringLiteral("SongName")), main->currentText(QStringLiteral("Artist")))
                 : fileName;
        PlayForm *p = handTo({{path, text}});
        p->cbShuffle->setVisible(false);
        p->cbSkipDups->setVisible(false);
        showPlayer(p);
        s.PlayFromEditor = true;
        if (main)
            main->hide();
        // The editor shows again, without waiting, once its modal loop has ended, so that both
        // the player and the editor take input.
        editorHandOver = true;
        QPointer<editor::NameEdit> guard(ed);
        // The function is kept in a shared_ptr so it can repost itself; it captures its own
        // pointer, and setting that pointer to nullptr at each end breaks the reference cycle.
        auto reshow = std::make_shared<std::function<void()>>();
        *reshow = [guard, wasModal, loopLevel, reshow] {
            // While the display was modal and the loop depth is still at or above the recorded
            // level, the modal loop has not returned yet, so the check is tried again on the next
            // event pass. For example, recorded depth 2: it reposts until the depth falls to 1.
            if (wasModal && QThread::currentThread()->loopLevel() >= loopLevel && guard) {
                // The timer is tied to the editor, so it is dropped if the editor is deleted.
                QTimer::singleShot(0, guard, *reshow);
                return;
            }
            editorHandOver = false;
            if (!guard) {
                *reshow = nullptr;
                return;
            }
            // Modality is cleared so the editor comes back as a modeless window beside the player.
            guard->setWindowModality(Qt::NonModal);
            ui::showModeless(guard);
            *reshow = nullptr;
        };
        QTimer::singleShot(0, ed, *reshow);
        // Processes pending events before the handler returns.
        QCoreApplication::processEvents();
    } catch (const std::exception &e) {
        ui::msgBox(db::errorText(e), ui::Buttons::OK, ui::Icon::None);
    }
}

// ============================================================================ a folder of files

namespace {

// Each list is matched against extensionOf output. The folder list holds ".flac" because
// extensionOf with dotFlac turns "flac" into ".flac"; the tree list holds "flac" because it uses
// the plain last four characters.
const QStringList kFolderExtensions{".mp3", ".m4a", ".wma", ".wav", ".flac", ".ogg"};
const QStringList kTreeExtensions{".ogg", ".wav", ".aac", ".wma", ".m4a", ".mp3", "flac"};

// The last four characters in lower case; "flac" becomes ".flac" where `dotFlac` is set.
QString extensionOf(const QString &name, bool dotFlac) {
    // Examples: "a.MP3" gives ".mp3"; "b.flac" gives "flac", or ".flac" when `dotFlac` is set.
    QString ext = name.right(4).toLower();
    if (dotFlac && ext == QLatin1String("flac"))
        ext = QStringLiteral(".flac");
    return ext;
}

// Whether the tree command takes a file by its name.
bool treeMusic(const QString &name) {
    // Names that start with a dot are skipped, whatever their extension.
    return !name.startsWith(u'.') && kTreeExtensions.contains(extensionOf(name, false));
}

// Title and artist of an item from the shell's columns, with their fallbacks.
Song folderSong(const platform::shell::ShellFolder &folder, const platform::shell::ShellItem &item,
                const QString &fileName) {
    // The column indexes used for title and artist depend on the Windows major version.
    const bool v6 = g().WinMajorVersion >= 6;
    QString title = folder.getDetailsOf(item, v6 ? 21 : 10).left(255);
    QString artist = folder.getDetailsOf(item, v6 ? 13 : 16).left(255);
    // An empty value, or one that sorts at or below a single space, counts as missing.
    if (artist <= QStringLiteral(" "))
        artist = QStringLiteral("Unknown");
    if (title <= QStringLiteral(" "))
        title = fileName;
    // The " <> " between title and artist is the separator PlayForm::lyricsAddress splits on.
    return {folder.path() + fileName, title + QStringLiteral(" <> ") + artist};
}

// The file name Play Folder takes for an item, or empty when the item is skipped.
QString folderFileName(const platform::shell::ShellFolder &folder, const platform::shell::ShellItem &item) {
    if (folder.getDetailsOf(item, 6).toLower().contains(u'd'))
        return {};
    const QString name = item.name();
    // A known extension takes the name as it is. Any other ending that starts with a dot, such as
    // ".txt", skips the item. An ending without a dot, such as "aiff" or a bare name, goes on to
    // the type text.
    QString ext = extensionOf(name, true);
    if (kFolderExtensions.contains(ext))
        return name.left(255);
    if (ext.startsWith(u'.'))
        return {};
    // No visible extension: the type text decides, else a file of that name with one.
    const QString type = folder.getDetailsOf(item, 2).toLower();
    if (type.contains(QLatin1String("mp3")))
        ext = QStringLiteral(".mp3");
    else if (type.contains(QLatin1String("mp4")) || type.contains(QLatin1String("m4a")) ||
             type.contains(QLatin1String("mpeg-4 audio")))
        ext = QStringLiteral(".m4a");
    else if (type.contains(QLatin1String("windows media audio")) || type.contains(QLatin1String("wma")))
        ext = QStringLiteral(".wma");
    else if (type.contains(QLatin1String("wav")))
        ext = QStringLiteral(".wav");
    else if (type.contains(QLatin1String("ogg")))
        ext = QStringLiteral(".ogg");
    else if (type.contains(QLatin1String("flac file")))
        ext = QStringLiteral(".flac");
    else if (type.contains(QLatin1String("video")))
        ext = QStringLiteral(".m4a");
    else {
        // Example: for "song" with "song.mp3" in the folder, the first match in name order gives
        // ".mp3".
        const QStringList found =
            QDir(folder.path()).entryList({name + QStringLiteral(".*")}, QDir::Files | QDir::Hidden, QDir::Name);
        if (found.isEmpty())
            return {};
        ext = extensionOf(found.first(), true);
        if (!kFolderExtensions.contains(ext))
            return {};
    }
    // A bare name "track" whose type text holds "mp3" becomes "track.mp3", cut to 255 characters.
    return (name + ext).left(255);
}

// Writes a folder's songs as the temporary play list and closes the progress window. With no
// song found it says so, closes the player and returns false; else the player is to play the list.
// Either way it names the music files that could not be played.
bool writeFolderList(const QStringList &lines, const SongsNotPlayed &notPlayed) {
    // The list is written even when it is empty.
    PlayListFile::write(tempListPath(), lines);
    unloadProgress();
    if (lines.isEmpty()) {
        ui::setMousePointer(ui::MousePointer::Default);
        ui::msgBox(notPlayed.after(QStringLiteral("No music files found in this folder.")), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("No songs found to play"));
        g().PlayFromFolder = true;
        closePlayer(true);
        return false;
    }
    g().PlayPath = tempListPath();
    notPlayed.show();
    return true;
}

void showFolderError(const std::exception &e) {
    ui::setMousePointer(ui::MousePointer::Default);
    unloadProgress();
    ui::msgBox(db::errorText(e), ui::Buttons::OK, ui::Icon::Critical, QStringLiteral("Play Folder Error"));
}

// Asks for the folder; empty when cancelled.
QString chooseFolder(const QString &caption) {
    // LastCopyFolder is the same setting the copy commands start from; when it is empty it starts
    // at the user's music folder with a trailing separator.
    auto &s = g();
    if (s.LastCopyFolder.isEmpty())
        s.LastCopyFolder = core::StartFolders::music() + QLatin1Char('/');
    return mBrowseDirectorysOnly::BrowseForFolder(songlist::NameList::instance(), QStringLiteral("Select a Folder"),
                                                  s.LastCopyFolder, caption);
}

} // namespace

void mnuPlayFolder_Click() {
    auto &s = g();
    QString folderPath = chooseFolder(QStringLiteral("Play a Folder of Music Files"));
    if (folderPath.isEmpty())
        return;
    // The trailing separator lets folderPath + fileName form a full path.
    mCommon::AddBackslash(folderPath);
    // Only the one-folder command stores the chosen folder; the tree command does not.
    s.LastCopyFolder = folderPath;
    try {
        s.PlayFromFolder = true;
        closePlayer(true);
        ui::HourglassPointer busy;
        showProgress(QStringLiteral("Loading songs into Player..."));
        QList<Song> songs;
        QStringList lines;
        SongsNotPlayed notPlayed(folderPath);
        // When the folder cannot be opened, no songs are collected and writeFolderList reports
        // that none were found.
        if (auto folder = platform::shell::ShellFolder::nameSpace(folderPath, s.WinMajorVersion)) {
            for (const auto &item : folder->items()) {
                const QString fileName = folderFileName(*folder, item);
                if (!playable(folderPath, fileName, notPlayed))
                    continue;
                songs << folderSong(*folder, item, fileName);
                lines << songs.last().path;
            }
            notPlayed.noteUndecodable(*folder, false, [](const QString &name) {
                return kFolderExtensions.contains(extensionOf(name, true));
            });
        }
        if (!writeFolderList(lines, notPlayed))
            return;
        // PlayForm::load takes the window title from PlayCaption, so the value in force while the
        // form loads becomes the title; after that, PlayCaption holds the folder path.
        s.PlayCaption = QStringLiteral("All Songs in Folder");
        PlayForm *p = handTo(songs);
        s.PlayCaption = folderPath;
        p->lblNumSongs->setText(QStringLiteral("Number of songs: %1").arg(p->lbSongs->count()));
        showPlayer(p);
    } catch (const std::exception &e) {
        showFolderError(e);
    }
}

void mnuPlayFolderAndSubfolders_Click() {
    auto &s = g();
    QString folderPath = chooseFolder(QStringLiteral("Play a Folder (including subfolders) of Music Files"));
    if (folderPath.isEmpty())
        return;
    mCommon::AddBackslash(folderPath);
    try {
        ui::HourglassPointer busy;
        s.PlayFromFolder = true;
        closePlayer(true);
        // An earlier progress window's closing set CancelScan; the walk must not stop at once.
        s.CancelScan = false;
        QStringList folders;
        // Fills `folders` with the folders to walk; CancelScan must already be false before this
        // call.
        mRecursiveDir::GetAllSubFolders(folderPath, folders);
        auto *progress = showProgress(QStringLiteral("Adding Songs to Player..."));
        progress->Msg->setText(QStringLiteral("Please wait..."));
        progress->Frame1->setVisible(true);
        progress->Label1->setVisible(true);
        QList<Song> songs;
        QStringList lines;
        SongsNotPlayed notPlayed(folderPath);
        for (int i = 0; i < folders.size(); ++i) {
            // The progress is shown as a count of folders done, for example 3 of 10 while the
            // third folder is read.
            progress->advanceProgress(i + 1, folders.size());
            auto folder = platform::shell::ShellFolder::nameSpace(folders[i], s.WinMajorVersion);
            if (!folder)
                continue;
            // Undecodable files are noted before the items are walked, using the same name filter
            // that the walk uses.
            notPlayed.noteUndecodable(*folder, true, treeMusic);
            for (const auto &item : folder->items()) {
                const QString name = item.name();
                if (!treeMusic(name))
                    continue;
                // Names are cut to 255 characters before the existence check, so a longer name
                // fails that check.
                const QString fileName = name.left(255);
                if (!playable(folders[i], fileName, notPlayed))
                    continue;
                songs << folderSong(*folder, item, fileName);
                lines << songs.last().path;
            }
        }
        if (!writeFolderList(lines, notPlayed))
            return;
        s.PlayCaption = folderPath;
        PlayForm *p = handTo(songs);
        // The first song is selected in both lists so they start in step.
        p->lbSongs->setCurrentRow(0);
        p->lbSongURL->setCurrentRow(0);
        p->lblNumSongs->setText(QStringLiteral("Number of songs: %1").arg(p->lbSongs->count()));
        showPlayer(p);
    } catch (const std::exception &e) {
        showFolderError(e);
    }
}

// ============================================================================ registration

void registerPlayCommands() {
    // Each entry ignores the string it is passed.
    OtherWindows::set(QString::fromLatin1(OtherWindows::PlayCurrentSong), [](const QString &) { cmdPlay_Click(); });
    OtherWindows::set(QString::fromLatin1(OtherWindows::PlayAllSongs), [](const QString &) { cmdPlayAll_Click(); });
    OtherWindows::set(QString::fromLatin1(OtherWindows::NameEditPlay), [](const QString &) { editorPlay_Click(); });
    OtherWindows::set(QString::fromLatin1(OtherWindows::PlayFolder), [](const QString &) { mnuPlayFolder_Click(); });
    OtherWindows::set(QString::fromLatin1(OtherWindows::PlayFolderAndSubfolders),
                      [](const QString &) { mnuPlayFolderAndSubfolders_Click(); });
    // Also registers the commands that add the grid's or the editor's song to a play list.
    registerPlayListAppends();
}

} // namespace player

// The play-list window's Edit and File menus: adding songs, deleting a track or the whole list,
// the list and track dialogs, and the File and Reports commands that reach outside the window.
#include "player/frmPlayList.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/db/DbError.h"
#include "platform/ui/DragListWidget.h"
#include "platform/ui/MousePointer.h"
#include "platform/ui/PromptService.h"
#include "player/MusicFileCopy.h"
#include "player/PlayListFiles.h"
#include "player/PlayListImport.h"
#include "player/PlayListReports.h"
#include "player/PlayListStore.h"
#include "player/frmPlayListDetail.h"
#include "player/frmPlayListHeader.h"
#include "songlist/NameList.h"
#include "songlist/OtherWindows.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QPushButton>

namespace player {

using core::g;
namespace ui = platform::ui;
namespace db = platform::db;

QString frmPlayList::limitText(long held, long adding) {
    const auto songs = [](long n) {
        return QLocale().toString(qlonglong(n)) + (n == 1 ? QStringLiteral(" song") : QStringLiteral(" songs"));
    };
    return QStringLiteral("You cannot add more than 32,000 songs to a single Play List.  The list already holds ") +
           songs(held) + QStringLiteral(" and you are trying to add ") + songs(adding) + QStringLiteral(".");
}

void frmPlayList::mnuAddAllSongs_Click() {
    savePendingDrag();
    auto &s = g();
    auto *main = songlist::NameList::instance();
    const QString source = main && main->Data1 ? main->Data1->recordSource() : QString();
    // The displayed songs are opened once, and what is counted, asked about and checked against
    // the limit is what is added: a count query of the source's own text would drop a
    // DISTINCTROW and count a song that a play list holds twice twice.
    std::unique_ptr<db::Recordset> rs;
    long count = 0;
    if (!source.isEmpty()) {
        ui::HourglassPointer busy;
        rs = s.Db->openRecordset(source, db::RecordsetType::Snapshot);
        count = rs->recordCount();
    }
    const long key = chosenListId();
    // The limit counts the tracks already in the list too, and the refusal says so.
    const long held = key > 0 ? PlayListStore::highestTrack(*s.Db, key) : 0;
    if (count > PlayListStore::MaxTracks || held + count > PlayListStore::MaxTracks) {
        ui::msgBox(limitText(held, count));
        return;
    }
    const QString n = QString::number(count);
    const ui::Answer a = ui::msgBox(
        QStringLiteral(
            "This will add every song displayed on the main screen (the Grid) to the current Play List.  "
            "Songs will be added in the current Grid sort order.  Number of songs about to be added to Play List: ") +
            n + QStringLiteral(".\r\n\r\nAre you sure?"),
        ui::Buttons::YesNo, ui::Icon::None,
        QStringLiteral("Confirm Adding All *") + n + QStringLiteral("* Songs To Play List"), ui::DefaultButton::Second);
    if (a != ui::Answer::Yes || !mCommon::AboveBlankNotWhiteOnly(s.CurrentPlayList) || key <= 0 || count == 0)
        return;
    QList<TrackFields> tracks;
    tracks.reserve(count);
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        tracks.append(PlayListStore::catalogueTrack(*rs));
    rs->close();
    PlayListStore::appendTracks(*s.Db, key, tracks);
    LoadDetailListbox();
    for (QAction *a2 : {mnuEditDeleteSong, mnuFileMakePlayListFile, mnuFileCopyMusic, mnuFileDisplayOnly})
        a2->setEnabled(true);
    cmdPlay->setEnabled(true);
    cmdPlay1->setEnabled(true);
    selectLastTrack();
    lblSongTitle->clear();
    lblMsg->setText(n + QStringLiteral(" songs were added to Play List."));
}

void frmPlayList::mnuEditAddSong_Click() {
    savePendingDrag();
    auto &s = g();
    if (chosenListId() <= 0)
        return; // the track would belong to no list
    if (PlayListStore::highestTrack(*s.Db, chosenListId()) >= PlayListStore::MaxTracks) {
        ui::msgBox(QStringLiteral("Play List has reached maximum size of 32,000 songs.  No more can be added."),
                   ui::Buttons::OK, ui::Icon::None, QStringLiteral("Cannot add more songs"));
        return;
    }
    s.DetailAddMode = true;
    ui::showModal(ui::form<frmPlayListDetail>(), this);
    s.DetailAddMode = false;
}

void frmPlayList::mnuEditChangeFileNamePath_Click() {
    songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::frmChangeFileNamePath));
}

void frmPlayList::mnuEditDeleteSong_Click() {
    savePendingDrag();
    auto &s = g();
    const int r = selectedLine();
    if (r < 0) {
        ui::msgBox(QStringLiteral("You must select a song to remove from the list."), ui::Buttons::OK, ui::Icon::None,
                   QStringLiteral("No song selected"));
        return;
    }
    // A failure leaves the track stored and shown.
    const bool tracksLeft =
        PlayListStore::deleteTrack(*s.Db, chosenListId(), long(lbDetail->item(r)->data(TrackData).toLongLong()));
    loading_ = true;
    delete lbDetail->takeItem(r);
    loading_ = false;
    if (tracksLeft)
        LoadDetailListbox();
    if (firstLine(lbDetail).isEmpty()) {
        setTrackCommands(false);
        for (QAction *a : {mnuEditDeleteSong, mnuEditEditSong, mnuFilePopulate})
            a->setEnabled(false);
    }
}

void frmPlayList::mnuEditEditSong_Click() {
    savePendingDrag();
    auto &s = g();
    const int r = selectedLine();
    // The blank line is no track: there is nothing to edit on it.
    if (r < 0 || lbDetail->item(r)->data(TrackData).toLongLong() == 0) {
        ui::msgBox(QStringLiteral("You must select a song to edit from the list."), ui::Buttons::OK, ui::Icon::None,
                   QStringLiteral("No song selected"));
        return;
    }
    s.DetailEditMode = true;
    ui::showModal(ui::form<frmPlayListDetail>(), this);
    s.DetailEditMode = false;
}

void frmPlayList::mnuEditDelete_Click() {
    auto &s = g();
    if (ui::msgBox(QStringLiteral("Are you sure you want to delete this entire play list?"), ui::Buttons::YesNo,
                   ui::Icon::None, QStringLiteral("Confirm Play List Deletion"),
                   ui::DefaultButton::Second) != ui::Answer::Yes)
        return;
    const QString name = cmbHeader->currentText();
    try {
        PlayListStore::deleteList(*s.Db, chosenListId());
    } catch (const db::DbError &e) {
        ui::msgBox(e.description());
        return;
    }
    listDeleted(name);
}

void frmPlayList::listDeleted(const QString &name) {
    auto &s = g();
    s.CurrentPlayList.clear();
    if (!name.isEmpty() && s.PlayerSelectedList.compare(name, Qt::CaseInsensitive) == 0)
        s.PlayerSelectedList.clear();
    LoadHeaderCombo();
    // No list is chosen now: nothing may act on one (an added track would belong to no list).
    cmdOK->setEnabled(false);
    mnuEditAddSong->setEnabled(false);
    mnuEditDeleteSong->setEnabled(false);
    mnuEditEditSong->setEnabled(false);
    setTrackCommands(false);
    for (QAction *a : {mnuEditDelete, mnuEditPlayList, mnuFilePopulate, mnuAddAllSongs})
        a->setEnabled(false);
    cmdOK->setVisible(false);
    lblSongTitle->setVisible(false);
    // With lists left the window asks for one, as it does when it opens with none chosen.
    const bool listsLeft = cmbHeader->count() > 0;
    lblInstructions->setVisible(listsLeft);
    if (listsLeft)
        lblMsg->setText(QStringLiteral("Select a play list."));
}

void frmPlayList::mnuEditPlayList_Click() {
    savePendingDrag();
    auto &s = g();
    if (cmbHeader->currentIndex() < 0) {
        ui::msgBox(QStringLiteral("You must select a Play List name from the list first."), ui::Buttons::OK,
                   ui::Icon::Exclamation, QStringLiteral("No Play List selected"));
        return;
    }
    s.HeaderEditMode = true;
    ui::showModal(ui::form<frmPlayListHeader>(), this);
    s.HeaderEditMode = false;
}

void frmPlayList::mnuFileClose_Click() { close(); }

// These read the stored tracks (and Populate reloads them): a drag still on screen goes first.
void frmPlayList::mnuFileCopyMusic_Click() {
    savePendingDrag();
    MusicFileCopy::mnuFileCopyMusic_Click(*this);
}
void frmPlayList::mnuFileMakePlayListFile_Click() {
    savePendingDrag();
    PlayListFiles(*this).mnuFileMakePlayListFile_Click();
}
void frmPlayList::mnuFileDisplayOnly_Click() {
    savePendingDrag();
    PlayListReports(*this).mnuFileDisplayOnly_Click();
}
void frmPlayList::mnuFilePopulate_Click() {
    savePendingDrag();
    PlayListImport(*this).mnuFilePopulate_Click();
}
void frmPlayList::mnuReportsDetail_Click() {
    savePendingDrag();
    PlayListReports(*this).mnuReportsDetail_Click();
}
void frmPlayList::mnuReportsDetailWithFilenames_Click() {
    savePendingDrag();
    PlayListReports(*this).mnuReportsDetailWithFilenames_Click();
}

} // namespace player

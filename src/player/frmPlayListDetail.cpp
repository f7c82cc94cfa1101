/*
 * Adds a track to the chosen play list or edits the selected one, in a dialog whose caption is set
 * at construction from the DetailAddMode and DetailEditMode flags and later decides what OK does.
 * It reads the chosen list and the selected line's track number from the play-list window that
 * owner() finds. It stores through PlayListStore, then reloads that window's track list and
 * selects the saved track before closing. In edit mode the boxes are filled from tblPlayListDetail
 * when the window is built. Browse fills the file name from a file dialog, and leaving the file
 * box warns when the named file is missing.
 */
#include "player/frmPlayListDetail.h"

#include "core/AppState.h"
#include "core/mCommon.h"
#include "platform/ui/DragListWidget.h"
#include "platform/ui/LeaveChecks.h"
#include "platform/ui/PromptService.h"
#include "player/PlayListErrors.h"
#include "player/PlayListStore.h"
#include "player/PlayerTexts.h"
#include "player/frmPlayList.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace player {

using core::g;
namespace ui = platform::ui;
namespace db = platform::db;

frmPlayListDetail::frmPlayListDetail(QWidget *parent) : Form<QDialog>(parent) {
    setWindowTitle(QStringLiteral("Play List Song"));
    lblSongName = ui::named(new QLabel(QStringLiteral("Song Name"), this), "lblSongName", 120, 120, 1400, 255);
    txtSongName = ui::named(new QLineEdit(this), "txtSongName", 1560, 120, 5400, 315);
    lblArtistName = ui::named(new QLabel(QStringLiteral("Artist Name"), this), "lblArtistName", 120, 540, 1400, 255);
    txtArtistName = ui::named(new QLineEdit(this), "txtArtistName", 1560, 540, 5400, 315);
    lblFileName = ui::named(new QLabel(QStringLiteral("File Name"), this), "lblFileName", 120, 960, 1400, 255);
    txtFileName = ui::named(new QLineEdit(this), "txtFileName", 1560, 960, 4200, 315);
    cmdBrowse = ui::named(new QPushButton(QStringLiteral("&Browse..."), this), "cmdBrowse", 5880, 940, 1080, 355);
    lblNotes = ui::named(new QLabel(QStringLiteral("Notes"), this), "lblNotes", 120, 1380, 1400, 255);
    txtNotes = ui::named(new QLineEdit(this), "txtNotes", 1560, 1380, 5400, 315);
    cmdOK = ui::named(new QPushButton(QStringLiteral("&OK"), this), "cmdOK", 2400, 1900, 1200, 372);
    cmdCancel = ui::named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel", 3840, 1900, 1200, 372);
    // Only OK is a default button: with autoDefault off, Enter is not taken by Browse or Cancel
    // when one of them holds the focus.
    for (QPushButton *b : {cmdBrowse, cmdOK, cmdCancel})
        b->setAutoDefault(false);
    cmdOK->setDefault(true); // Enter in any box submits the window
    ui::setClientSizeTwips(this, 7100, 2450);

    checks_ = new ui::LeaveChecks(this);
    // Leaving the file box runs the warning in txtFileName_Validate through runCommand. The check
    // gives false whatever happened, the same value the validation itself always returns.
    checks_->setCheck(txtFileName, [this] {
        runCommand([this] { txtFileName_Validate(); });
        return false;
    });
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(cmdBrowse, &QPushButton::clicked, this, guarded([this] { cmdBrowse_Click(); }));

    // Load.
    auto &s = g();
    ui::applyScreenFont(this, s.ScreenFontName);
    // The flags are read only here, when the window is built. The caption set from them is what
    // cmdOK_Click compares to choose between adding and editing. With neither flag set, the title
    // stays "Play List Song" and OK matches no branch.
    if (s.DetailAddMode) {
        setWindowTitle(QString::fromLatin1(AddCaption));
    } else if (s.DetailEditMode) {
        setWindowTitle(QString::fromLatin1(EditCaption));
        // Edit mode fills the boxes at once from the track selected in the play-list window.
        runCommand([this] { LoadDetail(); });
    }
}

frmPlayList *frmPlayListDetail::owner() const { return ui::findForm<frmPlayList>(); }

void frmPlayListDetail::LoadDetail() {
    frmPlayList *w = owner();
    // Without the play-list window or a current line, the boxes stay empty.
    if (!w || w->lbDetail->currentRow() < 0)
        return;
    // By the line's track number: with a gap in the numbers a position would name another track.
    const long trackId = long(w->lbDetail->currentItem()->data(frmPlayList::TrackData).toLongLong());
    // For example, the line holding track 7 of list 3 gives "... where ListID=3 and ListTrackID =
    // 7". When no row matches, the boxes stay empty.
    auto rs = g().Db->openRecordset(QStringLiteral("Select * From tblPlayListDetail where ListID=") +
                                    QString::number(w->chosenListId()) + QStringLiteral(" and ListTrackID = ") +
                                    QString::number(trackId));
    if (!rs->eof()) {
        txtSongName->setText(textOf(rs->value(QStringLiteral("SongTitle"))));
        txtArtistName->setText(textOf(rs->value(QStringLiteral("ArtistName"))));
        txtFileName->setText(textOf(rs->value(QStringLiteral("FileName"))));
        txtNotes->setText(textOf(rs->value(QStringLiteral("Notes"))));
    }
    rs->close();
}

void frmPlayListDetail::cmdOK_Click() {
    frmPlayList *w = owner();
    // OK does nothing without the play-list window, since both the chosen list and the selected
    // line come from it.
    if (!w)
        return;
    auto &s = g();
    const QString caption = windowTitle();
    if (caption == QLatin1String(AddCaption)) {
        // A new track needs both a song name and a file name. Artist and notes may stay blank.
        if (!mCommon::AboveBlankNotWhiteOnly(txtSongName->text()) ||
            !mCommon::AboveBlankNotWhiteOnly(txtFileName->text())) {
            ui::msgBox(QStringLiteral("You must enter both a Song Name and a File Name for this new song."),
                       ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("Name not specified"));
            txtSongName->setFocus();
            return;
        }
        // Only the song name has its double quotes turned into single quotes, in the box itself
        // and before trimming: "Say "Hi" " is stored as "Say 'Hi'".
        txtSongName->setText(txtSongName->text().replace(QLatin1Char('"'), QLatin1Char('\'')));
        TrackFields f;
        f.SongTitle = mCommon::TrimTrailingBlanks(txtSongName->text());
        f.FileName = mCommon::TrimTrailingBlanks(txtFileName->text());
        f.ArtistName = mCommon::TrimTrailingBlanks(txtArtistName->text());
        // Only an added track gets NotesSuffix after its notes. An edit stores the notes as typed.
        f.Notes = txtNotes->text() + QLatin1String(NotesSuffix);
        // Numbered after the table's highest track, not the line count, so a gap is never reused.
        const long id = PlayListStore::appendTracks(*s.Db, w->chosenListId(), {f});
        finish(id);
    } else if (caption == QLatin1String(EditCaption)) {
        // An edit requires only the song name. A blank file name is passed on to editTrack.
        if (!mCommon::AboveBlankNotWhiteOnly(txtSongName->text())) {
            ui::msgBox(QStringLiteral("The song name cannot be blank."), ui::Buttons::OK, ui::Icon::Exclamation,
                       QStringLiteral("Name not specified"));
            txtSongName->setFocus();
            return;
        }
        txtSongName->setText(txtSongName->text().replace(QLatin1Char('"'), QLatin1Char('\'')));
        // The track is taken from the play-list window's current line at the moment OK is pressed.
        // With no current line, nothing is saved and the window stays open.
        if (w->lbDetail->currentRow() < 0)
            return;
        const long trackId = long(w->lbDetail->currentItem()->data(frmPlayList::TrackData).toLongLong());
        TrackFields f;
        f.SongTitle = mCommon::TrimTrailingBlanks(txtSongName->text());
        f.FileName = mCommon::TrimTrailingBlanks(txtFileName->text());
        f.ArtistName = mCommon::TrimTrailingBlanks(txtArtistName->text());
        f.Notes = txtNotes->text();
        // When editTrack reports failure, the window stays open with the typed values.
        if (!PlayListStore::editTrack(*s.Db, w->chosenListId(), trackId, f))
            return;
        finish(trackId);
    }
}

// Reloading rebuilds every line, so the saved track's line has to be found again. The loop stops
// before the trailing blank line, whose data is 0.
void frmPlayListDetail::finish(long trackId) {
    frmPlayList *w = owner();
    w->LoadDetailListbox();
    // The saved track's line, found by its number (a line's text carries the artist too).
    for (int i = 0; i < w->lbDetail->count() - 1; ++i) {
        if (w->lbDetail->item(i)->data(frmPlayList::TrackData).toLongLong() == trackId) {
            w->lbDetail->setCurrentRow(i);
            break;
        }
    }
    // When no line carries trackId, the selection stays as the reload left it. The window closes
    // either way.
    close();
}

void frmPlayListDetail::cmdCancel_Click() { close(); }

void frmPlayListDetail::cmdBrowse_Click() {
    ui::FileDialogRequest r;
    const QString current = txtFileName->text();
    // With a non-blank name, the dialog opens in that name's folder: "/music/rock/a.mp3" gives
    // "/music/rock/". This is kept only if the folder exists; otherwise initialDir stays unset.
    if (mCommon::AboveBlankNotWhiteOnly(current)) {
        // "\\" is a legal character of a name here, not a separator.
        const qsizetype cut = current.lastIndexOf(QLatin1Char('/'));
        if (cut >= 0 && mCommon::FolderExists(current.left(cut + 1)))
            r.initialDir = current.left(cut + 1);
    }
    r.title = QStringLiteral("Select a music file");
    r.filter = QStringLiteral(
        "Music files (*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.aac)|*.mp3;*.m4a;*.wma;*.wav;*.flac;*.ogg;*.aac|All Files (*.*)|*.*");
    r.filterIndex = 1;
    // Only existing files can be chosen. When openFile returns nothing, the box keeps its text.
    r.fileMustExist = true;
    r.hideReadOnly = true;
    if (auto chosen = ui::prompts().openFile(r))
        txtFileName->setText(chosen->fileName);
}

bool frmPlayListDetail::txtFileName_Validate() {
    const QString name = txtFileName->text();
    // Only a non-blank name that FileExists rejects gets a warning, and a blank name passes
    // silently. The warning blocks nothing, since false is returned in every case.
    if (mCommon::AboveBlankNotWhiteOnly(name) && !mCommon::FileExists(name))
        ui::msgBox(QStringLiteral("Warning!  The file name \"") + name + QStringLiteral("\" does not exist!"),
                   ui::Buttons::OK, ui::Icon::Exclamation, QStringLiteral("File not found"));
    return false;
}

} // namespace player

// The track and list dialogs of the play-list window, and the store's appends and renumbering
// passes beneath them.
#include "PlayListFixture.h"

#include "player/frmPlayListDetail.h"
#include "player/frmPlayListHeader.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>
#include <functional>
#include <sqlite3.h>

namespace ui = platform::ui;
using player::frmPlayList;
using player::frmPlayListDetail;
using player::frmPlayListHeader;
using player::PlayListStore;

// Fixture for the dialog tests. It adds a way to drive a modal dialog from inside the window
// command that opens it, and a way to read one column of a stored track row.
class PlayListDialogTest : public PlayListTest {
protected:
    // Runs a window command that shows a dialog, acting on the dialog while it is shown.
    template <class D> void withDialog(const std::function<void()> &command, const std::function<void(D *)> &act) {
        // Records whether a dialog of type D appeared, so a command that silently shows nothing
        // fails the test instead of passing with no checks run.
        bool seen = false;
        // The hook must be installed before the command runs, because the dialog is handled while
        // the command is still inside it. It stays in place until this function returns.
        // qobject_cast skips dialogs of any other type, and those do not count as seen.
        ui::ScopedModalHook hook([&](QDialog *d) {
            if (auto *dlg = qobject_cast<D *>(d)) {
                seen = true;
                act(dlg);
            }
        });
        // The act callback runs inside this call, so by the time it returns, the dialog's OK,
        // Enter or Delete has already taken effect on the store and the window.
        command();
        EXPECT_TRUE(seen);
    }
    QString field(const QString &name, const QString &where) {
        auto rs = db().openRecordset(QStringLiteral("select %1 from tblPlayListDetail where %2").arg(name, where));
        return rs->eof() ? QStringLiteral("<none>") : rs->value(0).toString();
    }
};

// ---------------------------------------------------------------- track dialog

TEST_F(PlayListDialogTest, HandAddedTrackGoesLastAfterAGapWithItsNotesSuffix) {
    // Tracks are stored under numbers 1 and 3, leaving a gap at 2. The expectations below show
    // that a hand-added track takes the last number plus one (4) rather than filling the gap.
    const long id = addList(QStringLiteral("Mix"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("C")}, {1, 3});
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    withDialog<frmPlayListDetail>([&] { pl->mnuEditAddSong_Click(); },
                                  [](frmPlayListDetail *d) {
                                      EXPECT_EQ(d->windowTitle(), QString::fromLatin1(frmPlayListDetail::AddCaption));
                                      // The title keeps its leading blank but loses its trailing
                                      // ones, and its double quotes become single quotes ("4: Say
                                      // 'so'"). The artist and file name are only trimmed at the
                                      // end and keep their double quotes.
                                      d->txtSongName->setText(QStringLiteral(" Say \"so\"  "));
                                      d->txtArtistName->setText(QStringLiteral("The \"Band\" "));
                                      d->txtFileName->setText(QStringLiteral("/nowhere/x.mp3 "));
                                      d->cmdOK->click();
                                  });
    // The add-mode flag is cleared once the dialog is done, so a later detail dialog does not open
    // as an add by mistake.
    EXPECT_FALSE(core::g().DetailAddMode);
    EXPECT_EQ(stored(id), (QStringList{"1:A", "3:C", "4: Say 'so'"}));
    EXPECT_EQ(field("ArtistName", "ListTrackID=4"), QStringLiteral("The \"Band\""));
    EXPECT_EQ(field("FileName", "ListTrackID=4"), QStringLiteral("/nowhere/x.mp3"));
    // The notes were left empty, so the stored notes are only the fixed suffix that marks a
    // hand-added track, starting with two blanks.
    EXPECT_EQ(field("Notes", "ListTrackID=4"),
              QStringLiteral("  *added manually, when song was not cataloged in database*"));
    // Row 2 is the third line, the new track numbered 4. The window selects the track it just
    // added.
    EXPECT_EQ(pl->lbDetail->currentRow(), 2); // the new track's line
}

// The first track added by hand to an empty list left "Delete song from Play List" disabled
// (greyed in the track list's pop-up menu) though the list now held a track.
TEST_F(PlayListDialogTest, TheFirstTrackAddedByHandCanBeEditedAndDeletedFromTheMenu) {
    addList(QStringLiteral("Mix"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    // Precondition: with no track in the list, deleting a track is not offered. This is the state
    // the add must change.
    ASSERT_FALSE(pl->mnuEditDeleteSong->isEnabled());
    withDialog<frmPlayListDetail>([&] { pl->mnuEditAddSong_Click(); },
                                  [](frmPlayListDetail *d) {
                                      d->txtSongName->setText(QStringLiteral("Song"));
                                      d->txtFileName->setText(QStringLiteral("/m/song.mp3"));
                                      d->cmdOK_Click();
                                  });
    // Adding the first track must enable the track commands and Play without reselecting the list.
    EXPECT_TRUE(pl->mnuEditDeleteSong->isEnabled());
    EXPECT_TRUE(pl->mnuEditEditSong->isEnabled());
    EXPECT_TRUE(pl->cmdPlay->isEnabled());
}

TEST_F(PlayListDialogTest, HandAddNeedsSongAndFileNames) {
    const long id = addList(QStringLiteral("Mix"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    withDialog<frmPlayListDetail>([&] { pl->mnuEditAddSong_Click(); },
                                  [](frmPlayListDetail *d) {
                                      d->txtSongName->setText(QStringLiteral("Song"));
                                      // A file name of blanks only counts as missing, so the value
                                      // is trimmed before it is checked.
                                      d->txtFileName->setText(QStringLiteral("   "));
                                      d->cmdOK_Click();
                                  });
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("You must enter both a Song Name and a File Name for this new song."));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Name not specified"));
    // The refused add leaves the list without a row.
    EXPECT_TRUE(stored(id).isEmpty());
}

TEST_F(PlayListDialogTest, HandAddIsRefusedOnAFullList) {
    const long id = addList(QStringLiteral("Big"));
    // A single track numbered 32000 is enough for the list to count as full, whatever the track
    // count.
    addTracks(id, {QStringLiteral("x")}, {32000});
    openPlayLists();
    chooseList(QStringLiteral("Big"));
    // Called directly, not through withDialog, because the refusal prompt comes instead of the
    // track dialog.
    pl->mnuEditAddSong_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("Play List has reached maximum size of 32,000 songs.  No more can be added."));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Cannot add more songs"));
}

TEST_F(PlayListDialogTest, EditAfterAGapLoadsAndSavesTheSelectedTrack) {
    const long id = addList(QStringLiteral("Mix"));
    addTracks(id, {QStringLiteral("One"), QStringLiteral("Three|Ann"), QStringLiteral("Four")}, {1, 3, 4});
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    // Row 1 shows the track stored as number 3. The dialog must load that track, not number 2 (the
    // row plus one), which does not exist.
    pl->lbDetail->setCurrentRow(1);
    withDialog<frmPlayListDetail>([&] { pl->lbDetail_DblClick(); },
                                  [](frmPlayListDetail *d) {
                                      EXPECT_EQ(d->windowTitle(), QString::fromLatin1(frmPlayListDetail::EditCaption));
                                      EXPECT_EQ(d->txtSongName->text(), QStringLiteral("Three"));
                                      EXPECT_EQ(d->txtArtistName->text(), QStringLiteral("Ann"));
                                      // As in the hand add, the title is trimmed at the end and
                                      // double quotes become single quotes. The notes below are
                                      // stored exactly as typed.
                                      d->txtSongName->setText(QStringLiteral("Drei \"x\" "));
                                      d->txtFileName->clear(); // an edited track may lose its file name
                                      d->txtNotes->setText(QStringLiteral("kept \"as\" typed "));
                                      d->cmdOK_Click();
                                  });
    // Only track 3 changes. Its number and the other tracks stay as they were.
    EXPECT_EQ(stored(id), (QStringList{"1:One", "3:Drei 'x'", "4:Four"}));
    EXPECT_EQ(field("Notes", "ListTrackID=3"), QStringLiteral("kept \"as\" typed "));
    EXPECT_EQ(field("FileName", "ListTrackID=3"), QString());
    // A list line shows the title and artist joined by " <> ".
    EXPECT_EQ(pl->lbDetail->currentItem()->text(), QStringLiteral("Drei 'x' <> Ann"));
}

TEST_F(PlayListDialogTest, EditRefusesABlankSongName) {
    const long id = addList(QStringLiteral("Mix"));
    addTracks(id, {QStringLiteral("One")});
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    pl->lbDetail->setCurrentRow(0);
    withDialog<frmPlayListDetail>([&] { pl->mnuEditEditSong_Click(); },
                                  [](frmPlayListDetail *d) {
                                      d->txtSongName->setText(QStringLiteral("  "));
                                      d->cmdOK_Click();
                                  });
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("The song name cannot be blank."));
    // The refused edit leaves the stored title untouched.
    EXPECT_EQ(stored(id), QStringList{"1:One"});
}

TEST_F(PlayListDialogTest, LeavingAMissingFileNameWarnsButKeepsIt) {
    addList(QStringLiteral("Mix"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    // The flag is read when the form is built, so it is set only around the form call. Clearing it
    // at once keeps the shared state from leaking into other code.
    core::g().DetailAddMode = true;
    auto *d = ui::form<frmPlayListDetail>();
    core::g().DetailAddMode = false;
    d->show();
    d->txtFileName->setFocus();
    d->txtFileName->setText(QStringLiteral("/no/such/file.mp3"));
    d->txtNotes->setFocus(); // the move the leave check sees
    // The check returns false and warns once focus has left the box. The typed name stays in the
    // box, so a missing file is allowed but flagged.
    EXPECT_FALSE(d->txtFileName_Validate());
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Warning!  The file name \"/no/such/file.mp3\" does not exist!"));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File not found"));
    EXPECT_EQ(d->txtFileName->text(), QStringLiteral("/no/such/file.mp3"));
    const QString real = tmp.path() + QStringLiteral("/real.mp3");
    testenv::writeFile(real, "x");
    // Earlier prompts are cleared so the empty check below looks only at the second validation.
    prompts.clear();
    d->txtFileName->setText(real);
    // A file that exists passes with no prompt at all.
    d->txtFileName_Validate();
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    d->close();
}

TEST_F(PlayListDialogTest, BrowseStartsInTheTypedFolderAndTakesTheChoice) {
    addList(QStringLiteral("Mix"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    auto *d = ui::form<frmPlayListDetail>();
    // The file does not exist. Only its folder part is used to start the file dialog.
    d->txtFileName->setText(tmp.path() + QStringLiteral("/gone.mp3"));
    prompts.answerFile(QStringLiteral("/music/chosen.flac"));
    d->cmdBrowse_Click();
    const auto *asked = prompts.lastAsked();
    EXPECT_EQ(asked->file.title, QStringLiteral("Select a music file"));
    // The starting folder is everything up to and including the last "/".
    EXPECT_EQ(asked->file.initialDir, tmp.path() + QStringLiteral("/"));
    EXPECT_TRUE(asked->file.fileMustExist);
    EXPECT_EQ(d->txtFileName->text(), QStringLiteral("/music/chosen.flac"));
    // A cancelled choice, given as no file, leaves the box as it was.
    prompts.answerFile(std::nullopt);
    d->cmdBrowse_Click();
    EXPECT_EQ(d->txtFileName->text(), QStringLiteral("/music/chosen.flac"));
    // "\\" belongs to the name: the folder is the one before the last "/".
    QDir(tmp.path()).mkdir(QStringLiteral("AC"));
    // In this literal "\\" is a single backslash, so the typed name is "AC\DC.mp3" inside the
    // temporary folder. The AC folder exists so that splitting at the backslash would give a real
    // folder, and the expectation shows it is still not used.
    d->txtFileName->setText(tmp.path() + QStringLiteral("/AC\\DC.mp3"));
    prompts.answerFile(std::nullopt);
    d->cmdBrowse_Click();
    EXPECT_EQ(prompts.lastAsked()->file.initialDir, tmp.path() + QStringLiteral("/"));
    d->close();
}

// ---------------------------------------------------------------- list dialog

TEST_F(PlayListDialogTest, NewListIsAddedChosenAndAnnounced) {
    openPlayLists();
    withDialog<frmPlayListHeader>([&] { pl->cmdAddHeader_Click(); },
                                  [](frmPlayListHeader *d) {
                                      EXPECT_EQ(d->windowTitle(), QString::fromLatin1(frmPlayListHeader::AddCaption));
                                      EXPECT_EQ(d->cmdOK->text(), QStringLiteral("Add New Play List"));
                                      // In add mode the delete button is hidden.
                                      EXPECT_FALSE(d->cmdDelete->isVisibleTo(d));
                                      d->txtPlayListName->setText(QStringLiteral("Best \"of\"  "));
                                      d->txtNotes->setText(QStringLiteral("n"));
                                      // Clicking the button goes through its signal, not by
                                      // calling the slot directly, so the button wiring is tested
                                      // too.
                                      d->cmdOK->click();
                                  });
    // The added name appears trimmed at the end and with quotes converted, after a CR LF, in the
    // confirmation.
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("New play list added.\r\n(Best 'of')"));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Added"));
    EXPECT_EQ(pl->cmbHeader->currentText(), QStringLiteral("Best 'of'"));
    // The new list becomes both the combo's choice and the current play list.
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Best 'of'"));
}

TEST_F(PlayListDialogTest, EnterInTheBoxesSubmitsTheListAndTheTrackWindows) {
    openPlayLists();
    withDialog<frmPlayListHeader>([&] { pl->cmdAddHeader_Click(); },
                                  [](frmPlayListHeader *d) {
                                      d->txtPlayListName->setText(QStringLiteral("Evening"));
                                      d->txtPlayListName->setFocus();
                                      // Return in the name box submits the list dialog just like
                                      // OK.
                                      QTest::keyClick(d->txtPlayListName, Qt::Key_Return);
                                  });
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Evening"));
    // Works only because the new list was chosen on add; the track add below goes to that id.
    const long id = pl->chosenListId();

    withDialog<frmPlayListDetail>([&] { pl->mnuEditAddSong_Click(); },
                                  [](frmPlayListDetail *d) {
                                      d->txtSongName->setText(QStringLiteral("Late"));
                                      d->txtFileName->setText(QStringLiteral("/nowhere/late.mp3"));
                                      d->txtNotes->setFocus();
                                      // The keypad Enter key, pressed in the notes box, also
                                      // submits the track dialog.
                                      QTest::keyClick(d->txtNotes, Qt::Key_Enter);
                                  });
    EXPECT_EQ(stored(id), (QStringList{"1:Late"}));
}

// One parametrised case: the name typed into the list dialog, and whether it should clash with the
// existing list "Rock".
struct TakenCase {
    const char *typed;
    bool taken;
};

// Runs the name test once for each TakenCase given to the suite below.
class PlayListNameTest : public PlayListDialogTest, public ::testing::WithParamInterface<TakenCase> {};

TEST_P(PlayListNameTest, TakenNamesAreRefusedWhateverTheCaseOrTrailingBlanks) {
    addList(QStringLiteral("Rock"));
    openPlayLists();
    withDialog<frmPlayListHeader>([&] { pl->cmdAddHeader_Click(); },
                                  [](frmPlayListHeader *d) {
                                      d->txtPlayListName->setText(QString::fromUtf8(GetParam().typed));
                                      d->cmdOK_Click();
                                  });
    auto rs = db().openRecordset(QStringLiteral("select * from tblPlayListHeader"));
    // A refused name leaves the single seeded header row, and an accepted one adds a second.
    EXPECT_EQ(rs->recordCount(), GetParam().taken ? 1 : 2);
    if (GetParam().taken) {
        EXPECT_EQ(prompts.lastMessage(),
                  QStringLiteral("A Play List already exists with this name.  Please chose another name."));
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Name already taken"));
    }
}

// The match ignores letter case and trailing blanks but not leading blanks. Names that only start
// with "Rock" are distinct.
INSTANTIATE_TEST_SUITE_P(Names, PlayListNameTest,
                         ::testing::Values(TakenCase{"Rock", true}, TakenCase{"ROCK", true}, TakenCase{"Rock  ", true},
                                           TakenCase{" Rock", false}, TakenCase{"Rock'n", false},
                                           TakenCase{"Rock \"n\" Roll", false}));

TEST_F(PlayListDialogTest, BlankOrLongNames) {
    openPlayLists();
    withDialog<frmPlayListHeader>([&] { pl->cmdAddHeader_Click(); },
                                  [](frmPlayListHeader *d) {
                                      d->txtPlayListName->setText(QStringLiteral("   "));
                                      d->cmdOK_Click();
                                  });
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must enter a name for this new Play List."));
    // 300 characters are accepted, and the combo shows the whole name, so nothing is cut short.
    const QString longName(300, QLatin1Char('L'));
    withDialog<frmPlayListHeader>([&] { pl->cmdAddHeader_Click(); },
                                  [&](frmPlayListHeader *d) {
                                      d->txtPlayListName->setText(longName);
                                      d->cmdOK_Click();
                                  });
    EXPECT_EQ(pl->cmbHeader->currentText(), longName);
}

TEST_F(PlayListDialogTest, RenameInLetterCaseOnlySavesAndTheCurrentListFollows) {
    const long id = addList(QStringLiteral("rock"), QStringLiteral("old"));
    addList(QStringLiteral("Jazz"));
    addTracks(id, {QStringLiteral("A")});
    openPlayLists();
    chooseList(QStringLiteral("rock"));
    withDialog<frmPlayListHeader>([&] { pl->mnuEditPlayList_Click(); },
                                  [&](frmPlayListHeader *d) {
                                      EXPECT_EQ(d->windowTitle(), QString::fromLatin1(frmPlayListHeader::EditCaption));
                                      EXPECT_EQ(d->cmdOK->text(), QStringLiteral("Save Changes"));
                                      EXPECT_EQ(d->txtNotes->text(), QStringLiteral("old"));
                                      EXPECT_EQ(d->EditListID, id);
                                      // Only the letter case differs from the list's own name. The
                                      // list being edited is left out of the taken-name check, so
                                      // this saves without a prompt.
                                      d->txtPlayListName->setText(QStringLiteral("Rock"));
                                      d->txtNotes->setText(QStringLiteral("new"));
                                      d->cmdOK_Click();
                                  });
    // The edit-mode flag is cleared after saving, as the add-mode flag is for tracks.
    EXPECT_FALSE(core::g().HeaderEditMode);
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    EXPECT_EQ(pl->cmbHeader->currentText(), QStringLiteral("Rock"));
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Rock"));
    // The rename keeps the list's id, so its tracks stay with it.
    EXPECT_EQ(stored(id), QStringList{"1:A"});
    // Renaming onto the other list is refused.
    withDialog<frmPlayListHeader>([&] { pl->mnuEditPlayList_Click(); },
                                  [&](frmPlayListHeader *d) {
                                      // Another list's name, in other case and with a trailing
                                      // blank, is refused as taken.
                                      d->txtPlayListName->setText(QStringLiteral("JAZZ "));
                                      d->cmdOK_Click();
                                  });
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Name already taken"));
}

TEST_F(PlayListDialogTest, DeleteFromTheDialogAsksThenRemovesListAndTracks) {
    const long id = addList(QStringLiteral("Rock"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B")});
    // The player's selected list names the list to be deleted, so the test can check it is cleared
    // too.
    core::g().PlayerSelectedList = QStringLiteral("Rock");
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    // Answering No to the confirmation must leave the list and its tracks untouched.
    prompts.answer(ui::Answer::No);
    withDialog<frmPlayListHeader>([&] { pl->mnuEditPlayList_Click(); },
                                  [](frmPlayListHeader *d) { d->cmdDelete_Click(); });
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Are you sure you want to delete this play list?"));
    EXPECT_EQ(stored(id).size(), 2);
    prompts.answer(ui::Answer::Yes);
    withDialog<frmPlayListHeader>([&] { pl->mnuEditPlayList_Click(); },
                                  [](frmPlayListHeader *d) { d->cmdDelete_Click(); });
    EXPECT_TRUE(stored(id).isEmpty());
    EXPECT_EQ(pl->cmbHeader->count(), 0);
    EXPECT_TRUE(core::g().CurrentPlayList.isEmpty());
    // Deleting the list the player had selected also clears that selection.
    EXPECT_TRUE(core::g().PlayerSelectedList.isEmpty());
}

// Deleted through the list dialog, the list left the window's commands enabled as if still
// chosen: a track added by hand then went under ListID 0, in no list. Both ways of deleting leave
// the window alike, with nothing that acts on a chosen list.
TEST_F(PlayListDialogTest, ADeletedListLeavesNothingToActOnWhicheverWayItWasDeleted) {
    addSongs(2);
    // Both ways of deleting the chosen list, run in turn by the loop below.
    const std::function<void()> deletes[] = {
        [&] { pl->mnuEditDelete_Click(); },
        [&] {
            withDialog<frmPlayListHeader>([&] { pl->mnuEditPlayList_Click(); },
                                          [](frmPlayListHeader *d) { d->cmdDelete_Click(); });
        },
    };
    for (int way = 0; way < 2; ++way) {
        const long id = addList(QStringLiteral("Rock"));
        // The second list's name changes each pass ("Jazz 0", "Jazz 1"). The first pass's Jazz
        // list is still stored, and a repeated name would be refused. Rock can be reused because
        // each pass deletes it.
        addList(QStringLiteral("Jazz %1").arg(way));
        addTracks(id, {QStringLiteral("A"), QStringLiteral("B")});
        openPlayLists();
        chooseList(QStringLiteral("Rock"));
        prompts.answer(ui::Answer::Yes);
        deletes[way]();
        EXPECT_EQ(pl->cmbHeader->currentIndex(), -1) << way;
        EXPECT_TRUE(core::g().CurrentPlayList.isEmpty()) << way;
        // Every command that needs a chosen list must be off after the delete.
        for (QAction *a : {pl->mnuAddAllSongs, pl->mnuEditAddSong, pl->mnuEditDeleteSong, pl->mnuEditEditSong,
                           pl->mnuEditDelete, pl->mnuEditPlayList, pl->mnuFilePopulate, pl->mnuFileMakePlayListFile,
                           pl->mnuFileCopyMusic, pl->mnuFileDisplayOnly})
            EXPECT_FALSE(a->isEnabled()) << way << " " << a->objectName().toStdString();
        EXPECT_FALSE(pl->cmdPlay->isEnabled() || pl->cmdPlay1->isEnabled() || pl->cmdOK->isEnabled()) << way;
        EXPECT_TRUE(pl->lblNumSongs->text().isEmpty()) << way;
        EXPECT_TRUE(pl->lblInstructions->isVisibleTo(pl)) << way;
        EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("Select a play list.")) << way;
        // Reached all the same, the hand add stores nothing.
        bool shown = false;
        {
            // The hook takes any dialog, so a dialog of any type counts as shown.
            ui::ScopedModalHook hook([&](QDialog *) { shown = true; });
            pl->mnuEditAddSong_Click();
        }
        EXPECT_FALSE(shown) << way;
        player::TrackFields lost;
        lost.SongTitle = QStringLiteral("Lost");
        // ListID 0 names no list. The append must store nothing there, rather than an orphan
        // track.
        PlayListStore::appendTracks(db(), 0, {lost});
        EXPECT_TRUE(stored(0).isEmpty()) << way;
        // The window is unloaded so the next pass opens a fresh one.
        ui::unloadForm(pl);
    }
}

// ---------------------------------------------------------------- store

TEST_F(PlayListDialogTest, ReorderFindsRowsByTheirStartingNumbers) {
    // A search by the current number would find C (renumbered to 1) again for A's line.
    const long id = addList(QStringLiteral("ABC"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Each pair gives a track's number before the reorder and its title. Tracks are renumbered by
    // position: the line for 3 gets 1, the line for 1 gets 2, and the line for 2 gets 3.
    EXPECT_EQ(PlayListStore::reorder(db(), id, {{3, "C"}, {1, "A"}, {2, "B"}}), PlayListStore::ReorderResult::Saved);
    EXPECT_EQ(stored(id), (QStringList{"1:C", "2:A", "3:B"}));
    QString missing;
    // Number 9 has no row. The whole reorder is refused, and the title of the failing line is put
    // into missing.
    EXPECT_EQ(PlayListStore::reorder(db(), id, {{3, "B"}, {9, "ghost"}, {1, "C"}}, &missing),
              PlayListStore::ReorderResult::NotFound);
    EXPECT_EQ(missing, QStringLiteral("ghost"));
    EXPECT_EQ(stored(id), (QStringList{"1:C", "2:A", "3:B"})); // undone whole
    // Lines that name one track twice: its second line finds no row left to renumber.
    EXPECT_EQ(PlayListStore::reorder(db(), id, {{2, "A"}, {2, "A again"}, {1, "C"}}, &missing),
              PlayListStore::ReorderResult::NotFound);
    EXPECT_EQ(missing, QStringLiteral("A again"));
    EXPECT_EQ(stored(id), (QStringList{"1:C", "2:A", "3:B"}));
}

TEST_F(PlayListDialogTest, ReorderStampsTheDateInTheFormRenumberStoresIt) {
    const long moved = addList(QStringLiteral("Moved"));
    addTracks(moved, {QStringLiteral("A"), QStringLiteral("B")});
    const long closed = addList(QStringLiteral("Closed"));
    addTracks(closed, {QStringLiteral("C")}, {4});
    // Reorder and renumber both write LastUpdated. The moved list gives two rows and the closed
    // list one, for the three rows counted below.
    ASSERT_EQ(PlayListStore::reorder(db(), moved, {{2, "B"}, {1, "A"}}), PlayListStore::ReorderResult::Saved);
    ASSERT_TRUE(PlayListStore::renumber(db(), closed));
    // The stored bytes, not the value read back: a date bound as a number reads back the same.
    sqlite3_stmt *st = nullptr;
    // The SQLite handle is used directly so that typeof shows the storage class. The recordset
    // would convert the value.
    ASSERT_EQ(sqlite3_prepare_v2(db().handle(),
                                 "SELECT typeof(LastUpdated), LastUpdated FROM tblPlayListDetail "
                                 "ORDER BY ListID, ListTrackID",
                                 -1, &st, nullptr),
              SQLITE_OK);
    // Matches a "YYYY-MM-DD HH:MM:SS" text stamp, with no fractions or zone.
    const QRegularExpression stamp(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d$"));
    int rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++rows;
        // Each stamp must be stored as text, not as a number.
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)), "text");
        const QString text = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(st, 1)));
        EXPECT_TRUE(stamp.match(text).hasMatch()) << qPrintable(text);
    }
    sqlite3_finalize(st);
    EXPECT_EQ(rows, 3);
    auto rs = db().openRecordset(QStringLiteral("select LastUpdated from tblPlayListDetail where ListID=") +
                                 QString::number(moved));
    // The text stamp must still read back as a date time within a minute of the local clock.
    const QDateTime read = rs->value(0).toDateTime();
    EXPECT_LE(std::abs(read.secsTo(QDateTime::currentDateTime())), 60);
}

TEST_F(PlayListDialogTest, RenumberClosesGapsKeepingTheOrder) {
    const long id = addList(QStringLiteral("Gaps"));
    // Numbers 2, 5 and 9 become 1, 2 and 3 in the same order.
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, {2, 5, 9});
    EXPECT_TRUE(PlayListStore::renumber(db(), id));
    EXPECT_EQ(stored(id), (QStringList{"1:A", "2:B", "3:C"}));
    // A list with no tracks has nothing to renumber, and renumber returns false for it.
    EXPECT_FALSE(PlayListStore::renumber(db(), addList(QStringLiteral("None"))));
}

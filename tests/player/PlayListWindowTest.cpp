// The play-list window: which commands each state enables, the track lines, dragging and the
// saved order, and the track and list commands of its menus.
#include "PlayListFixture.h"

#include "core/frmHelp.h"
#include "platform/ui/PromptService.h"
#include "player/PlayListWindows.h"
#include "songlist/OtherWindows.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <sqlite3.h>

namespace ui = platform::ui;
using player::frmPlayList;

namespace {
// A snapshot of the enabled state of seven commands, taken at one moment so a test can check them
// together.
struct Enabled {
    bool cmdOK, cmdPlay, mnuEditDelete, mnuEditAddSong, mnuAddAllSongs, mnuFilePopulate, mnuEditDeleteSong;
};
// Read straight from the window's widgets and actions; nothing is changed.
Enabled enabled(const frmPlayList *p) {
    return {p->cmdOK->isEnabled(),
            p->cmdPlay->isEnabled(),
            p->mnuEditDelete->isEnabled(),
            p->mnuEditAddSong->isEnabled(),
            p->mnuAddAllSongs->isEnabled(),
            p->mnuFilePopulate->isEnabled(),
            p->mnuEditDeleteSong->isEnabled()};
}
} // namespace

// ---------------------------------------------------------------- states

TEST_F(PlayListTest, NoListAtAllOffersOnlyANewList) {
    // Songs exist but no list does: every one of the seven commands is off, even those that need
    // only the grid.
    addSongs(2);
    openPlayLists();
    const Enabled e = enabled(pl);
    EXPECT_FALSE(e.cmdOK || e.cmdPlay || e.mnuEditDelete || e.mnuEditAddSong || e.mnuAddAllSongs || e.mnuFilePopulate ||
                 e.mnuEditDeleteSong);
    EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("There are no play lists.  Click the Add New Play List button."));
    EXPECT_FALSE(pl->lblInstructions->isVisibleTo(pl));
    EXPECT_EQ(pl->lbDetail->count(), 0);
    EXPECT_EQ(pl->windowTitle(), QStringLiteral("Play Lists"));
}

// A list exists but none is chosen: the combo shows no entry, and the list commands stay off until
// one is picked.
TEST_F(PlayListTest, ListsButNoneChosenShowTheInstructions) {
    addList(QStringLiteral("Rock"));
    openPlayLists();
    EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("Select a play list."));
    EXPECT_TRUE(pl->lblInstructions->isVisibleTo(pl));
    EXPECT_EQ(pl->cmbHeader->currentIndex(), -1);
    EXPECT_FALSE(pl->mnuEditDelete->isEnabled());
    EXPECT_FALSE(pl->cmdOK->isEnabled());
}

// The list dropped as the window opened was drawn as flat grey rows with none highlighted:
// nothing showed that the keys went to it. It shows as a list, its first entry highlighted.
TEST_F(PlayListTest, TheListDroppedAtOpeningShowsAsAListWithItsEntryHighlighted) {
    // Two lists and no remembered one: opening the window drops its list of play lists.
    addList(QStringLiteral("Evening"));
    addList(QStringLiteral("Morning"));
    openPlayLists();
    pl->show();
    pl->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(pl));
    QCoreApplication::processEvents();
    // The drop-down's own view, which holds the list's entries.
    QAbstractItemView *list = pl->cmbHeader->view();
    ASSERT_TRUE(list->isVisible()) << "the list is not dropped";
    EXPECT_EQ(list->currentIndex().row(), 0);
    // Dropping the list moves only the highlight; the combo's choice stays empty until an entry is
    // taken.
    EXPECT_EQ(pl->cmbHeader->currentIndex(), -1) << "no list is chosen by dropping";
    // A picture of the drop-down as drawn, so row colours can be compared with the palette.
    const QImage shown = list->viewport()->grab().toImage();
    const QRect first = list->visualRect(list->model()->index(0, 0));
    const QRect second = list->visualRect(list->model()->index(1, 0));
    // Beyond each entry's text: the colour its row is drawn on (the style shades it a little).
    const auto near = [&](const QRect &row, QPalette::ColorRole role) {
        // visualRect is in logical pixels and the grabbed image in device pixels, hence the
        // scaling. The sample is taken 2 px inside the row's right edge, where no text is drawn.
        const QColor c = shown.pixelColor(QPoint(row.right() - 2, row.center().y()) * shown.devicePixelRatio());
        const QColor want = list->palette().color(role);
        // The summed difference over the three channels must stay under 12, room for the style's
        // slight shading of a row.
        return std::abs(c.red() - want.red()) + std::abs(c.green() - want.green()) + std::abs(c.blue() - want.blue()) <
               12;
    };
    EXPECT_TRUE(near(first, QPalette::Highlight)) << "the first entry is not highlighted";
    EXPECT_TRUE(near(second, QPalette::Base)) << "the rows are not drawn on the list's own colour";
    // The open drop-down is closed so it does not outlive the test.
    pl->cmbHeader->hidePopup();
}

TEST_F(PlayListTest, ChosenListEnablesItsCommandsByTracksAndGrid) {
    // One catalogue song, so the grid is not empty and Add All can be enabled.
    addSongs(1);
    const long empty = addList(QStringLiteral("Empty"));
    const long full = addList(QStringLiteral("Full"));
    addTracks(full, {QStringLiteral("A")});
    // The id is not needed; only the list's name is used below.
    Q_UNUSED(empty);
    openPlayLists();
    chooseList(QStringLiteral("Empty"));
    Enabled e = enabled(pl);
    EXPECT_TRUE(e.mnuEditDelete && e.mnuEditAddSong && e.mnuAddAllSongs && e.mnuFilePopulate);
    EXPECT_FALSE(e.cmdPlay || e.mnuEditDeleteSong || e.cmdOK);
    // Outside add-song mode, the Add Song button is hidden as well as disabled.
    EXPECT_FALSE(pl->cmdOK->isVisibleTo(pl));
    EXPECT_EQ(pl->lblMsg->text(),
              QStringLiteral("Add Songs by selecting them from previous screen using the Right mouse button."));
    // Choosing a list remembers its name in the shared state.
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Empty"));
    chooseList(QStringLiteral("Full"));
    e = enabled(pl);
    // A list with tracks also enables Play and the single-track commands.
    EXPECT_TRUE(e.cmdPlay && e.mnuEditDeleteSong && pl->mnuEditEditSong->isEnabled());
}

// No song is added, so the grid is empty and Add All stays off even with a list chosen.
TEST_F(PlayListTest, EmptyGridDisablesAddAll) {
    addList(QStringLiteral("Rock"));
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    EXPECT_FALSE(pl->mnuAddAllSongs->isEnabled());
}

// With a list name remembered in the shared state, the window opens with that list already chosen
// and its tracks loaded.
TEST_F(PlayListTest, RememberedListIsChosenAtLoad) {
    const long id = addList(QStringLiteral("Rock"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B")});
    core::g().CurrentPlayList = QStringLiteral("Rock");
    openPlayLists();
    EXPECT_EQ(pl->cmbHeader->currentText(), QStringLiteral("Rock"));
    // The two tracks are followed by the blank line that always ends the track list.
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("A"), QStringLiteral("B"), QString()}));
    EXPECT_TRUE(pl->mnuEditDelete->isEnabled());
    EXPECT_TRUE(pl->lblMsg->text().isEmpty()); // not in add-song mode
}

// A remembered name that matches no list is cleared, and the window opens with nothing chosen.
TEST_F(PlayListTest, RememberedListThatIsGoneIsForgotten) {
    addList(QStringLiteral("Rock"));
    core::g().CurrentPlayList = QStringLiteral("Deleted meanwhile");
    openPlayLists();
    EXPECT_TRUE(core::g().CurrentPlayList.isEmpty());
    EXPECT_EQ(pl->cmbHeader->currentIndex(), -1);
    EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("Select a play list."));
}

// Add-song mode with a current grid song: the title quotes the song's name, and choosing a list
// shows and enables Add Song.
TEST_F(PlayListTest, AddSongModeNamesTheGridsSongAndOffersAddSong) {
    addSong({{"SongName", QStringLiteral("Blue")}});
    addList(QStringLiteral("Rock"));
    open();
    core::g().PlayListAddSongMode = true;
    openPlayLists();
    EXPECT_EQ(pl->windowTitle(), QStringLiteral("Add song: \"Blue\" to play list."));
    chooseList(QStringLiteral("Rock"));
    EXPECT_TRUE(pl->cmdOK->isEnabled());
    EXPECT_TRUE(pl->cmdOK->isVisibleTo(pl));
    EXPECT_EQ(pl->lblMsg->text(),
              QStringLiteral("Press the Add Song button to add this song, or choose another play list."));
}

// A grid song with an artist but no name: the title stays plain, and Add Song is never shown.
TEST_F(PlayListTest, AddSongModeWithoutASongNameNeverOffersAddSong) {
    addSong({{"Artist", QStringLiteral("Nobody")}});
    addList(QStringLiteral("Rock"));
    open();
    core::g().PlayListAddSongMode = true;
    openPlayLists();
    EXPECT_EQ(pl->windowTitle(), QStringLiteral("Play Lists"));
    chooseList(QStringLiteral("Rock"));
    EXPECT_FALSE(pl->cmdOK->isVisibleTo(pl));
}

// ---------------------------------------------------------------- lines

TEST_F(PlayListTest, TrackLinesCarryArtistAndNumberThenABlankLine) {
    // Tracks numbered 2, 5 and 9: one with an artist, one with none, and one whose artist is an
    // empty string. Track 12 has an artist but no title.
    const long id = addList(QStringLiteral("Mix"));
    addTracks(id, {QStringLiteral("One|Ann"), QStringLiteral("Two"), QStringLiteral("Three|")}, {2, 5, 9});
    db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, ArtistName) Values (?, 12, 'Bo')"),
                 QVariantList{qlonglong(id)});
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    // A line is "title <> artist" only when the artist has text; a missing title leaves the line
    // starting " <> ".
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("One <> Ann"), QStringLiteral("Two"), QStringLiteral("Three"),
                                    QStringLiteral(" <> Bo"), QString()}));
    // Each line carries its ListTrackID; the closing blank line carries 0.
    EXPECT_EQ(lineData(), (QList<long>{2, 5, 9, 12, 0}));
    // The count leaves out the blank line: four tracks.
    EXPECT_EQ(pl->lblNumSongs->text(), QStringLiteral("Number of songs: 4"));
}

TEST_F(PlayListTest, BlankLineClickedSelectsTheLastTrackAndStopsARun) {
    // The window's own calls first: choosing the blank line moves the choice to the last track
    // (row 1) and sets StopPlayOneByOne. Choosing a real track clears it.
    openNewList(QStringLiteral("Mix"), {QStringLiteral("A"), QStringLiteral("B")});
    pl->lbDetail->setCurrentRow(2);
    EXPECT_EQ(pl->lbDetail->currentRow(), 1);
    EXPECT_TRUE(core::g().StopPlayOneByOne);
    pl->lbDetail->setCurrentRow(0);
    EXPECT_FALSE(core::g().StopPlayOneByOne);

    // The user's ways onto the blank line: the last track is then the line shown selected, the
    // one Delete and Edit act on.
    pl->show();
    auto *list = pl->lbDetail;
    // The row of the single selected item once pending events are handled, or -1 when none or
    // several are selected.
    const auto shownSelected = [&] {
        QCoreApplication::processEvents();
        const QList<QListWidgetItem *> items = list->selectedItems();
        return items.size() == 1 ? list->row(items.first()) : -1;
    };
    list->setFocus();
    list->setCurrentRow(1);
    // Down from the last track would reach the blank line, but the choice stays on row 1.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(shownSelected(), 1);
    list->setCurrentRow(0);
    // A mouse click on the blank line ends on the last track too.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
    EXPECT_EQ(list->currentRow(), 1);
    EXPECT_EQ(shownSelected(), 1);
}

// The help window is modal. The hook sees it as it opens and reads its heading, body and font
// size.
TEST_F(PlayListTest, HelpShowsItsElevenParagraphsInEightPoint) {
    openPlayLists();
    QString body;
    int size = 0;
    ui::ScopedModalHook hook([&](QDialog *d) {
        auto *h = qobject_cast<core::frmHelp *>(d);
        ASSERT_TRUE(h);
        body = h->lblBody1->text();
        size = h->lblBody1->font().pointSize();
        EXPECT_EQ(h->lblHeading1->text(), QStringLiteral("Using Play Lists"));
    });
    pl->mnuHelp->trigger();
    EXPECT_EQ(size, 8);
    // The body is split at blank lines: eleven paragraphs.
    EXPECT_EQ(body.split(QStringLiteral("\n\n")).size(), 11);
    // The help text itself keeps its CR LF pairs and the double space after "Play List".
    EXPECT_TRUE(frmPlayList::helpText().contains(
        QStringLiteral("Press the \"Create New Play List\" button to add a new Play List  \r\n\r\nAdd a song")));
}

// ---------------------------------------------------------------- dragging

struct DragCase {
    // `from` and `to` are rows as drag() takes them (-1 is below every line). `after` is the
    // titles expected once the drop is done.
    int from, to;
    QStringList after;
};

class PlayListDragTest : public PlayListTest, public ::testing::WithParamInterface<DragCase> {};

// Each case drags over the list A, B, C. The moved track lands above the line it is dropped on,
// and leaving the list saves the new order.
TEST_P(PlayListDragTest, DropLandsAboveTheLineUnderThePointerAndIsSavedOnLeaving) {
    const DragCase c = GetParam();
    const long id = openNewList(QStringLiteral("ABC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    pl->lbDetail->setFocus();
    drag(c.from, c.to);
    QStringList expected = c.after;
    // The track list always ends with the blank line.
    expected << QString();
    EXPECT_EQ(lines(), expected);
    // Focus goes to the Close button and the lost-focus handler is called by hand.
    pl->cmdClose->setFocus();
    pl->lbDetail_LostFocus(); // the offscreen platform may not move the focus
    QStringList saved;
    for (int i = 0; i < c.after.size(); ++i)
        saved << QString::number(i + 1) + QLatin1Char(':') + c.after[i];
    // The save renumbers the tracks from 1 in their new order, with each title kept.
    EXPECT_EQ(stored(id), saved);
    // After the save each line carries its new track number.
    EXPECT_EQ(lineData(), (QList<long>{1, 2, 3, 0}));
}

// Example: {2, 0} drops C above A, giving C A B. Dropping on row 3, the blank line, moves A to the
// end. Dropping a line on itself, or below every line, leaves A B C.
INSTANTIATE_TEST_SUITE_P(Drops, PlayListDragTest,
                         ::testing::Values(DragCase{2, 0, {"C", "A", "B"}}, DragCase{0, 3, {"B", "C", "A"}},
                                           DragCase{2, 1, {"A", "C", "B"}}, DragCase{0, 2, {"B", "A", "C"}},
                                           DragCase{1, 1, {"A", "B", "C"}}, DragCase{1, -1, {"A", "B", "C"}}));

TEST_F(PlayListTest, SeveralDragsAreSavedInOnePassAndReopeningShowsThem) {
    // B has an artist, so reopening can show the artist survived the reorder.
    const long id = openNewList(QStringLiteral("ABCD"),
                                {QStringLiteral("A"), QStringLiteral("B|x"), QStringLiteral("C"), QStringLiteral("D")});
    drag(3, 0); // D A B C
    drag(3, 1); // D C A B
    // The two drops are only marked as pending.
    EXPECT_TRUE(pl->DragOrderChanged);
    EXPECT_EQ(stored(id).first(), QStringLiteral("1:A")); // a drop itself writes nothing
    pl->lbDetail_LostFocus();
    EXPECT_FALSE(pl->DragOrderChanged);
    EXPECT_EQ(stored(id), (QStringList{"1:D", "2:C", "3:A", "4:B"}));
    pl->close();
    // All windows are unloaded and `w` forgotten, so openPlayLists builds a fresh main window and
    // play-list window.
    unloadForms();
    w = nullptr;
    core::g().CurrentPlayList = QStringLiteral("ABCD");
    openPlayLists();
    // Reopened with the list remembered, the window shows the saved order and B's artist.
    EXPECT_EQ(lines(), (QStringList{"D", "C", "A", "B <> x", ""}));
}

TEST_F(PlayListTest, ClosingRightAfterADragKeepsTheNewOrder) {
    const long id = addList(QStringLiteral("ABC"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // Round 0 closes through the File menu, round 1 through the close box; each must save the drag
    // before the window goes.
    for (int way = 0; way < 2; ++way) {
        openPlayLists();
        chooseList(QStringLiteral("ABC"));
        drag(2, 0);
        if (way == 0)
            pl->mnuFileClose->trigger();
        else
            pl->close(); // the close box
        unloadForms();
        w = nullptr;
    }
    // Twice C onto the first line: C A B, then B C A.
    EXPECT_EQ(stored(id), (QStringList{"1:B", "2:C", "3:A"}));
}

// A key leaves the focus on the list, so no focus change saves the drag before the command.
TEST_F(PlayListTest, CommandsThatReloadTheListKeepADragNotYetSaved) {
    // Track commands reload the list from the table. Each must first save a drag that no focus
    // change has saved yet.
    const long id = openNewList(QStringLiteral("ABCD"),
                                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    drag(3, 0); // D A B C
    pl->lbDetail->setCurrentRow(3);
    // After D A B C, row 3 is C. The pending order is saved before the delete, then the rest are
    // renumbered.
    QTest::keyClick(pl->lbDetail, Qt::Key_Delete); // C goes
    EXPECT_EQ(stored(id), (QStringList{"1:D", "2:A", "3:B"}));
    EXPECT_EQ(lines(), (QStringList{"D", "A", "B", ""}));

    // One catalogue song, shown in the grid after the refresh, so Add All has one song to add.
    addSongs(1);
    w->Data1->refresh();
    drag(2, 0); // B D A
    prompts.answer(ui::Answer::Yes);
    pl->mnuAddAllSongs_Click();
    ASSERT_EQ(stored(id).size(), 4);
    // The drag's order B D A was saved before the new song was appended as track 4.
    EXPECT_EQ(stored(id).mid(0, 3), (QStringList{"1:B", "2:D", "3:A"}));
    // The pending flag is cleared once the order is saved.
    EXPECT_FALSE(pl->DragOrderChanged);
}

TEST_F(PlayListTest, ARowMissingDuringTheSaveChangesNothing) {
    const long id = openNewList(QStringLiteral("ABC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    drag(2, 0);                                                                        // C A B
    // Track A's row is deleted behind the window after the drag and before the save.
    db().execute(QStringLiteral("Delete from tblPlayListDetail where ListTrackID=1")); // A goes meanwhile
    pl->lbDetail_LostFocus();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("In ReOrderTracksAfterDrag routine.  Match not found on Track Title: A"));
    // When a track is not found, no row is renumbered: B and C keep 2 and 3.
    EXPECT_EQ(stored(id), (QStringList{"2:B", "3:C"}));
    EXPECT_EQ(lines(), (QStringList{"B", "C", ""})); // the stored order shown again
}

TEST_F(PlayListTest, EscapeCancelsADrag) {
    // The drag is started by hand: a press on C, then one move straight to A, well past the drag
    // distance.
    openNewList(QStringLiteral("ABC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    pl->show();
    auto *vp = pl->lbDetail->viewport();
    const QPoint a = pl->lbDetail->visualItemRect(pl->lbDetail->item(2)).center();
    const QPoint b = pl->lbDetail->visualItemRect(pl->lbDetail->item(0)).center();
    QMouseEvent press(QEvent::MouseButtonPress, a, vp->mapToGlobal(a), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &press);
    QMouseEvent move(QEvent::MouseMove, b, vp->mapToGlobal(b), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(vp, &move);
    EXPECT_TRUE(pl->lbDetail->isDragging());
    // The insert mark sits above row 0 while the button is held.
    EXPECT_EQ(pl->lbDetail->insertMarkIndex(), 0);
    // Escape before release cancels the drop, so the release moves nothing.
    QTest::keyClick(pl->lbDetail, Qt::Key_Escape);
    QMouseEvent release(QEvent::MouseButtonRelease, b, vp->mapToGlobal(b), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(vp, &release);
    EXPECT_EQ(lines(), (QStringList{"A", "B", "C", ""}));
}

TEST_F(PlayListTest, ProgramFolderNamedSourceAllowsNoDrag) {
    const long id = addList(QStringLiteral("ABC"));
    addTracks(id, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // The program folder is put under a directory named "My Source". Dragging then neither moves a
    // line nor marks the order changed.
    core::g().ProgramFolderOverride = tmp.path() + QStringLiteral("/My Source/bin");
    openPlayLists();
    chooseList(QStringLiteral("ABC"));
    drag(2, 0);
    EXPECT_EQ(lines(), (QStringList{"A", "B", "C", ""}));
    EXPECT_FALSE(pl->DragOrderChanged);
}

// ---------------------------------------------------------------- appends

TEST_F(PlayListTest, AddSongAfterAGapTakesTheHighestNumberPlusOne) {
    // The song's name holds double quotes. It is stored with single quotes, and its file name is
    // PathName followed by FileName.
    addSong({{"SongName", QStringLiteral("Say \"Hi\"")},
             {"Artist", QStringLiteral("Ann")},
             {"PathName", QStringLiteral("/m/")},
             {"FileName", QStringLiteral("hi.mp3")}});
    const long id = addList(QStringLiteral("Rock"));
    // Numbers 1 and 3: the new track takes 3 + 1 = 4, not the count plus one.
    addTracks(id, {QStringLiteral("One"), QStringLiteral("Three")}, {1, 3}); // track 2 left through the player
    open();
    core::g().PlayListAddSongMode = true;
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    pl->cmdOK->click();
    EXPECT_EQ(stored(id), (QStringList{"1:One", "3:Three", "4:Say 'Hi'"}));
    // The new track becomes the current line, shown with its artist.
    EXPECT_EQ(pl->lbDetail->currentItem()->text(), QStringLiteral("Say 'Hi' <> Ann"));
    EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("Song was added to Play List."));
    // Once the song is added, the Add Song button is hidden.
    EXPECT_FALSE(pl->cmdOK->isVisibleTo(pl));
    auto rs = db().openRecordset(QStringLiteral("select FileName from tblPlayListDetail where ListTrackID=4"));
    EXPECT_EQ(rs->value(0).toString(), QStringLiteral("/m/hi.mp3"));
}

// The last track is numbered 31999, so one add reaches 32000 quietly and the next is refused.
TEST_F(PlayListTest, AddSongStopsAtThirtyTwoThousand) {
    addSong({{"SongName", QStringLiteral("Last")}});
    const long id = addList(QStringLiteral("Big"));
    addTracks(id, {QStringLiteral("x")}, {31999});
    open();
    core::g().PlayListAddSongMode = true;
    openPlayLists();
    chooseList(QStringLiteral("Big"));
    pl->cmdOK_Click();
    EXPECT_EQ(stored(id).last(), QStringLiteral("32000:Last"));
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    pl->cmdOK_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral(
                  "The current Play List has reached maximum size of 32,000 songs.  Song not added to Play List."));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Not added"));
    // The refused add leaves the two tracks as they were.
    EXPECT_EQ(stored(id).size(), 2);
}

// The grid is sorted by SongName, so the songs are added a, b, c. They are numbered on from the
// highest track, 5: 6, 7, 8.
TEST_F(PlayListTest, AddAllAppendsInGridOrderAfterTheHighestTrack) {
    addSong({{"SongName", QStringLiteral("b")}});
    addSong({{"SongName", QStringLiteral("c")}});
    addSong({{"SongName", QStringLiteral("a")}});
    const long id = addList(QStringLiteral("Rock"));
    addTracks(id, {QStringLiteral("old1"), QStringLiteral("old5")}, {1, 5});
    open();
    w->Data1->setRecordSource(QStringLiteral("Select * From tblContacts Order By SongName"));
    w->Data1->refresh();
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    prompts.answer(ui::Answer::Yes);
    pl->mnuAddAllSongs->trigger();
    const auto *q = prompts.lastAsked();
    // The question's title and text both name the count of songs about to be added.
    EXPECT_EQ(q->title, QStringLiteral("Confirm Adding All *3* Songs To Play List"));
    EXPECT_TRUE(
        q->text.endsWith(QStringLiteral("Number of songs about to be added to Play List: 3.\r\n\r\nAre you sure?")));
    EXPECT_EQ(q->defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(stored(id), (QStringList{"1:old1", "5:old5", "6:a", "7:b", "8:c"}));
    EXPECT_EQ(pl->lblMsg->text(), QStringLiteral("3 songs were added to Play List."));
    // The last added track is made current: row 4 of the five tracks.
    EXPECT_EQ(pl->lbDetail->currentRow(), 4);
}

TEST_F(PlayListTest, AddAllRefusesWhatWouldPassTheLimitAndAddsNothingOnNo) {
    addSongs(3);
    const long id = addList(QStringLiteral("Rock"));
    // One track, but numbered 31998. The limit is checked against the highest number: 31998 + 3 =
    // 32001 is refused.
    addTracks(id, {QStringLiteral("x")}, {31998});
    open();
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    pl->mnuAddAllSongs_Click();
    EXPECT_EQ(prompts.lastMessage(), frmPlayList::limitText(31998, 3));
    // With 31997, adding 3 reaches exactly 32000 and is allowed once confirmed.
    db().execute(QStringLiteral("Update tblPlayListDetail set ListTrackID=31997"));
    prompts.answer(ui::Answer::No);
    // Answering No adds nothing.
    pl->mnuAddAllSongs_Click();
    EXPECT_EQ(stored(id).size(), 1);
    prompts.answer(ui::Answer::Yes);
    pl->mnuAddAllSongs_Click();
    // The last of the three added tracks is numbered 32000.
    EXPECT_EQ(stored(id).last().section(QLatin1Char(':'), 0, 0), QStringLiteral("32000"));
}

// The refusal's text for several counts. Numbers are formatted for the current locale, and a count
// of 1 reads "song", any other "songs".
TEST_F(PlayListTest, TheLimitsRefusalSaysWhatTheListHoldsInSingularOrPlural) {
    const QString head = QStringLiteral("You cannot add more than 32,000 songs to a single Play List.  ");
    EXPECT_EQ(frmPlayList::limitText(32000, 1), head + "The list already holds " + QLocale().toString(32000) +
                                                    " songs and you are trying to add 1 song.");
    EXPECT_EQ(frmPlayList::limitText(1, 32000), head + "The list already holds 1 song and you are trying to add " +
                                                    QLocale().toString(32000) + " songs.");
    EXPECT_EQ(frmPlayList::limitText(0, 40000), head + "The list already holds 0 songs and you are trying to add " +
                                                    QLocale().toString(40000) + " songs.");
}

// An empty grid: the question still shows, with a count of 0. Nothing is added, and no "0 songs"
// message is shown.
TEST_F(PlayListTest, AddAllWithAnEmptyGridAddsNothing) {
    const long id = addList(QStringLiteral("Rock"));
    open();
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    prompts.answer(ui::Answer::Yes);
    pl->mnuAddAllSongs_Click();
    EXPECT_TRUE(prompts.lastAsked()->title.contains(QStringLiteral("*0*")));
    EXPECT_TRUE(stored(id).isEmpty());
    EXPECT_NE(pl->lblMsg->text(), QStringLiteral("0 songs were added to Play List."));
}

// The count was a second query formed from the source's text: over the grid's view of a play
// list it dropped the DISTINCTROW, and a song the list holds twice was counted twice though added
// once. What is asked about, checked and announced is what is added.
TEST_F(PlayListTest, AddAllCountsTheSongsItAdds) {
    // Every song's artist contains the words "Order By", so those words also appear in a quoted
    // value of the second source below.
    for (int i = 1; i <= 4; ++i)
        addSong({{"SongName", QStringLiteral("S%1").arg(i)}, {"Artist", QStringLiteral("From Order By")}});
    // "Shown" holds S1 to S4, with S1 a second time as track 5, all linked by catalogue RecordID.
    const long shown = addList(QStringLiteral("Shown"));
    for (int i = 1; i <= 5; ++i) // S1 twice
        db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, ContactRecordID) "
                                    "Values (?, ?, 't', (select RecordID from tblContacts where SongName=?))"),
                     {qlonglong(shown), qlonglong(i), QStringLiteral("S%1").arg(i == 5 ? 1 : i)});
    const long id = addList(QStringLiteral("Target"));
    // Each grid source with the number of songs Add All should add. The list view gives 4 though
    // S1 is in it twice; the quoted "Order By" does not cut the WHERE short, leaving 3; the bare
    // table name gives all 4.
    const struct {
        QString source;
        int count;
    } rows[] = {
        {QStringLiteral("SELECT DISTINCTROW tblContacts.* FROM tblContacts INNER JOIN tblPlayListDetail ON "
                        "tblContacts.RecordID = tblPlayListDetail.ContactRecordID  WHERE tblPlayListDetail.ListID=%1 "
                        " order by tblContacts!SongName")
             .arg(shown),
         4},
        {QStringLiteral(
             "Select * From tblContacts Where Artist = 'From Order By' And SongName <> 'S4' Order By SongName"),
         3},
        {QStringLiteral("tblContacts"), 4},
    };
    open();
    for (const auto &row : rows) {
        // Target is emptied each round so the stored count is this round's additions alone.
        db().execute(QStringLiteral("Delete From tblPlayListDetail Where ListID=%1").arg(id));
        w->Data1->setRecordSource(row.source);
        w->Data1->refresh();
        openPlayLists();
        chooseList(QStringLiteral("Target"));
        prompts.answer(ui::Answer::Yes);
        pl->mnuAddAllSongs_Click();
        const QString n = QString::number(row.count);
        EXPECT_EQ(prompts.lastAsked()->title,
                  QStringLiteral("Confirm Adding All *") + n + QStringLiteral("* Songs To Play List"))
            << row.source.toStdString();
        EXPECT_EQ(stored(id).size(), row.count) << row.source.toStdString();
        EXPECT_EQ(pl->lblMsg->text(), n + QStringLiteral(" songs were added to Play List."))
            << row.source.toStdString();
        // The window is unloaded so the next round opens a new one over the new grid source.
        ui::unloadForm(pl);
    }
}

// ---------------------------------------------------------------- track and list commands

TEST_F(PlayListTest, DeletingATrackRenumbersTheRest) {
    const long id = openNewList(QStringLiteral("Mix"),
                                {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")});
    // Row 1 is B. The Delete key removes it, and C and D move up to 2 and 3.
    pl->lbDetail->setCurrentRow(1);
    QTest::keyClick(pl->lbDetail, Qt::Key_Delete);
    EXPECT_EQ(stored(id), (QStringList{"1:A", "2:C", "3:D"}));
    EXPECT_EQ(lines(), (QStringList{"A", "C", "D", ""}));
}

TEST_F(PlayListTest, ATrackDeleteWhoseRenumberingFailsLeavesNoGap) {
    const long id = openNewList(QStringLiteral("Mix"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // A trigger aborts every update of the track table, so the renumbering after a delete fails.
    ASSERT_EQ(sqlite3_exec(db().handle(),
                           "CREATE TRIGGER stop BEFORE UPDATE ON tblPlayListDetail BEGIN "
                           "SELECT RAISE(ABORT, 'locked'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    pl->lbDetail->setCurrentRow(1);
    QTest::keyClick(pl->lbDetail, Qt::Key_Delete);
    // The failure is reported with a message starting "Error number:".
    EXPECT_TRUE(prompts.lastMessage().startsWith(QStringLiteral("Error number:")));
    EXPECT_EQ(stored(id), (QStringList{"1:A", "2:B", "3:C"})); // the delete is undone with it
    EXPECT_EQ(lines(), (QStringList{"A", "B", "C", ""}));
    // No transaction is left open after the rollback.
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(PlayListTest, DeletingTheOnlyTrackDisablesTheTrackCommands) {
    // The list's only track is deleted through the menu; only the blank line is left.
    const long id = openNewList(QStringLiteral("One"), {QStringLiteral("A")});
    pl->lbDetail->setCurrentRow(0);
    pl->mnuEditDeleteSong_Click();
    EXPECT_TRUE(stored(id).isEmpty());
    EXPECT_EQ(lines(), QStringList{QString()});
    // With no tracks left, Delete Song, Populate and Play turn off.
    EXPECT_FALSE(pl->mnuEditDeleteSong->isEnabled());
    EXPECT_FALSE(pl->mnuFilePopulate->isEnabled());
    EXPECT_FALSE(pl->cmdPlay->isEnabled());
}

TEST_F(PlayListTest, TrackCommandsWithoutASelectionSayWhatIsMissing) {
    addList(QStringLiteral("Empty"));
    openPlayLists();
    chooseList(QStringLiteral("Empty"));
    // With no line current, Delete and Edit each say what is missing.
    pl->mnuEditDeleteSong_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must select a song to remove from the list."));
    pl->mnuEditEditSong_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must select a song to edit from the list."));
    // The blank line of an empty list is no song: Edit answers again, a third message, titled "No
    // song selected".
    pl->lbDetail->setCurrentRow(0); // the blank line of an empty list
    pl->mnuEditEditSong_Click();
    EXPECT_EQ(prompts.messageTexts().size(), 3);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("No song selected"));
    // Clearing the combo's choice makes Edit Play List ask for a list first.
    pl->cmbHeader->setCurrentIndex(-1);
    pl->mnuEditPlayList_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must select a Play List name from the list first."));

    // A click below the lines leaves none shown selected: Delete and Edit act on no track.
    const long mix = addList(QStringLiteral("Mix"));
    addTracks(mix, {QStringLiteral("A"), QStringLiteral("B")});
    // The combo is reloaded so the new list "Mix" can be chosen.
    pl->LoadHeaderCombo();
    chooseList(QStringLiteral("Mix"));
    pl->show();
    auto *list = pl->lbDetail;
    list->setFocus();
    list->setCurrentRow(1);
    // A click 2 px above the bottom of the view, below both lines, leaves no line selected.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(5, list->viewport()->height() - 2));
    ASSERT_TRUE(list->selectedItems().isEmpty());
    prompts.clear();
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must select a song to remove from the list."));
    // The Delete key on no selection removes nothing from the table.
    EXPECT_EQ(stored(mix), (QStringList{QStringLiteral("1:A"), QStringLiteral("2:B")}));
    pl->mnuEditEditSong_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("You must select a song to edit from the list."));
}

TEST_F(PlayListTest, DeletingAListAsksAndRemovesItWhole) {
    const long rock = addList(QStringLiteral("Rock"));
    addTracks(rock, {QStringLiteral("A"), QStringLiteral("B")});
    // The player's chosen list is also "Rock", so deleting the list must clear that name too.
    core::g().PlayerSelectedList = QStringLiteral("Rock");
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    // Answering No leaves both tracks.
    prompts.answer(ui::Answer::No);
    pl->mnuEditDelete_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Confirm Play List Deletion"));
    // The question's default is the second button.
    EXPECT_EQ(prompts.lastAsked()->defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(stored(rock).size(), 2);
    prompts.answer(ui::Answer::Yes);
    pl->mnuEditDelete_Click();
    EXPECT_TRUE(stored(rock).isEmpty());
    // The only list is gone, so the combo is empty and List Delete turns off.
    EXPECT_EQ(pl->cmbHeader->count(), 0);
    EXPECT_TRUE(core::g().CurrentPlayList.isEmpty());
    EXPECT_TRUE(core::g().PlayerSelectedList.isEmpty());
    EXPECT_FALSE(pl->mnuEditDelete->isEnabled());
}

TEST_F(PlayListTest, AFailedListDeleteKeepsHeaderAndTracksTogether) {
    const long rock = addList(QStringLiteral("Rock"));
    addTracks(rock, {QStringLiteral("A")});
    // The header row refuses to go: the tracks' delete must be undone too.
    ASSERT_EQ(sqlite3_exec(db().handle(),
                           "CREATE TRIGGER keep BEFORE DELETE ON tblPlayListHeader BEGIN "
                           "SELECT RAISE(ABORT, 'Could not delete the list.'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    openPlayLists();
    chooseList(QStringLiteral("Rock"));
    prompts.answer(ui::Answer::Yes);
    // The delete runs in one transaction, so a refused header delete brings back the track rows
    // too.
    pl->mnuEditDelete_Click();
    ASSERT_EQ(prompts.messageTexts().size(), 2); // the question, then the error's description
    EXPECT_FALSE(prompts.lastMessage().isEmpty());
    // The error message has no title.
    EXPECT_TRUE(prompts.lastAsked()->title.isEmpty());
    EXPECT_EQ(stored(rock).size(), 1);
    // The failed delete leaves the list remembered as current.
    EXPECT_EQ(core::g().CurrentPlayList, QStringLiteral("Rock"));
    EXPECT_FALSE(db().inTransaction());
}

TEST_F(PlayListTest, PlayListsButtonOpensTheWindowModally) {
    open();
    // installPlayLists connects the main window's PlayLists button to this window.
    player::installPlayLists();
    bool shown = false;
    // The hook records whether the modal window that opened is the play-list window.
    ui::ScopedModalHook hook([&](QDialog *d) { shown = qobject_cast<frmPlayList *>(d) != nullptr; });
    w->cmdPlayList->click();
    EXPECT_TRUE(shown);
    // Removes the registration made by installPlayLists.
    songlist::OtherWindows::clear();
}

TEST_F(PlayListTest, RightButtonOffersTheTrackItemsOfTheEditMenuOnly) {
    openNewList(QStringLiteral("Mix"), {QStringLiteral("A"), QStringLiteral("B")});
    pl->show();
    const QPoint onB = pl->lbDetail->visualItemRect(pl->lbDetail->item(1)).center();
    // A right-button release (button 2) over B makes B the current line and opens the Edit menu
    // with only its track items.
    pl->lbDetail_MouseUp(2, onB);
    EXPECT_EQ(pl->lbDetail->currentRow(), 1);
    for (QAction *a :
         {pl->mnuAddAllSongs, pl->mnuEditAddSong, pl->mnuEditDelete, pl->mnuEditPlayList, pl->mnuEditSeparator1})
        EXPECT_FALSE(a->isVisible());
    EXPECT_TRUE(pl->mnuEditDeleteSong->isVisible());
    // Once the menu is hidden, the items it hid are visible again.
    pl->mnuEdit->hide();
    for (QAction *a :
         {pl->mnuAddAllSongs, pl->mnuEditAddSong, pl->mnuEditDelete, pl->mnuEditPlayList, pl->mnuEditSeparator1})
        EXPECT_TRUE(a->isVisible());
}

TEST_F(PlayListTest, ADatabaseErrorInTheSaveUndoesItAndClosesTheWindow) {
    const long id = openNewList(QStringLiteral("ABC"), {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")});
    // After the drag the order is C A B.
    drag(2, 0);
    // The third row's update fails.
    ASSERT_EQ(sqlite3_exec(db().handle(),
                           "CREATE TRIGGER stop BEFORE UPDATE ON tblPlayListDetail WHEN old.SongTitle = 'B' BEGIN "
                           "SELECT RAISE(ABORT, 'locked'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The save meets the failing update. It is rolled back, reported as a critical "Error", and
    // the window is unloaded.
    pl->lbDetail_LostFocus();
    EXPECT_TRUE(prompts.lastMessage().startsWith(QStringLiteral("Error number:")));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Error"));
    EXPECT_EQ(prompts.lastAsked()->icon, ui::Icon::Critical);
    // The table keeps the order from before the drag.
    EXPECT_EQ(stored(id), (QStringList{"1:A", "2:B", "3:C"}));
    EXPECT_FALSE(ui::isLoaded(pl));
}

TEST_F(PlayListTest, TrackListStopsAfter32001Lines) {
    const long id = addList(QStringLiteral("Huge"));
    // 32005 tracks are inserted through SQLite directly, in one transaction with one prepared
    // statement, to keep the setup quick.
    sqlite3 *h = db().handle();
    sqlite3_exec(h, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt *s = nullptr;
    sqlite3_prepare_v2(h, "INSERT INTO tblPlayListDetail (ListID, ListTrackID, SongTitle) VALUES (?, ?, 't')", -1, &s,
                       nullptr);
    for (int i = 1; i <= 32005; ++i) {
        sqlite3_bind_int64(s, 1, id);
        sqlite3_bind_int64(s, 2, i);
        sqlite3_step(s);
        sqlite3_reset(s);
    }
    sqlite3_finalize(s);
    sqlite3_exec(h, "COMMIT", nullptr, nullptr, nullptr);
    openPlayLists();
    chooseList(QStringLiteral("Huge"));
    // The window loads at most 32001 of the 32005 tracks.
    EXPECT_EQ(pl->lbDetail->count(), 32002); // 32,001 tracks and the blank line
    // The count label counts the loaded tracks, not the rows in the table.
    EXPECT_EQ(pl->lblNumSongs->text(), QStringLiteral("Number of songs: 32001"));
}

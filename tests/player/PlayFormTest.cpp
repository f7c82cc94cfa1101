// The player window: what its load takes from the hand-over and the catalogue, where it opens,
// its resize rule, the mode boxes, the song list's click, Lyrics, the now-playing window and
// what closing it does, ending the program or not.
#include "player/PlayerFixture.h"

#include "player/frmNowPlaying.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <vector>

using core::g;
using player::frmNowPlaying;
using player::PlayForm;
using namespace platform::ui;

namespace {

// Adds a play list with only a name through a table recordset. The ListID is left to the table,
// and the load test expects it to be above zero.
void addPlayList(const QString &name) {
    auto rs = g().Db->openRecordset(QStringLiteral("tblPlayListHeader"), platform::db::RecordsetType::Table);
    rs->addNew();
    rs->setValue(QStringLiteral("ListName"), name);
    rs->update();
    rs->close();
}

// Each entry is the shown text, then '|', then the path. The text is either "song <> artist" or
// the song alone.
const QStringList kThreeSongs{QStringLiteral("Alpha <> Ann|/m/a.mp3"), QStringLiteral("Beta <> Bob|/m/b.mp3"),
                              QStringLiteral("Gamma|/m/c.mp3")};

} // namespace

// ---------------------------------------------------------------- load

TEST_F(PlayerTest, LoadWithoutPlayListsEmptiesTheChosenListNames) {
    // A name that is not in the empty header table. Load empties both names because there are no
    // lists at all.
    g().CurrentPlayList = QStringLiteral("Road");
    g().PlayerSelectedList = QStringLiteral("Road");
    PlayForm *w = load({QStringLiteral("Song|/m/song.mp3")});
    EXPECT_TRUE(g().PlayerOpen);
    EXPECT_EQ(w->cmbHeader->count(), 0);
    EXPECT_EQ(g().CurrentPlayList, QString());
    EXPECT_EQ(g().PlayerSelectedList, QString());
    EXPECT_EQ(w->lblSelectedPlaylist->text(), QStringLiteral("Road")) << "shown before the names were emptied";
    EXPECT_TRUE(w->cmdDelete->isHidden());
    // The only call sets the player's URL to the one path given.
    EXPECT_EQ(fake()->calls, QStringList{QStringLiteral("URL=/m/song.mp3")});
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Playing"));
    // The drop-down list is at least 220 pixels wide, even when the box is narrower.
    EXPECT_EQ(w->cmbHeader->view()->minimumWidth(), 220);
}

TEST_F(PlayerTest, LoadFillsThePlayListsInNameOrderAndShowsDelete) {
    for (const char *n : {"Zeta", "Alpha", "Mid"})
        addPlayList(QString::fromLatin1(n));
    // "Mid" exists among the lists, so both names are kept this time.
    g().CurrentPlayList = QStringLiteral("Mid");
    g().PlayerSelectedList = QStringLiteral("Mid");
    PlayForm *w = load();
    ASSERT_EQ(w->cmbHeader->count(), 3);
    EXPECT_EQ(w->cmbHeader->itemText(0), QStringLiteral("Alpha"));
    EXPECT_EQ(w->cmbHeader->itemText(2), QStringLiteral("Zeta"));
    // The names are sorted while the ListID rides along as item data.
    EXPECT_GT(w->cmbHeader->itemData(0).toLongLong(), 0) << "item data is the ListID";
    EXPECT_EQ(g().CurrentPlayList, QStringLiteral("Mid"));
    EXPECT_EQ(g().PlayerSelectedList, QStringLiteral("Mid"));
    // Play random starts hidden, so Delete is offered.
    EXPECT_FALSE(w->cmdDelete->isHidden());
}

TEST_F(PlayerTest, StartVisibilityAndCaptionsOfTheControls) {
    PlayForm *w = load();
    for (QWidget *c : {static_cast<QWidget *>(w->cbPlayNext), static_cast<QWidget *>(w->cbPlayRandom),
                       static_cast<QWidget *>(w->cmdDelete), static_cast<QWidget *>(w->txtSongAddedToPlaylist)})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    for (QWidget *c : {static_cast<QWidget *>(w->cbLoop), static_cast<QWidget *>(w->cbShuffle),
                       static_cast<QWidget *>(w->cbSkipDups), static_cast<QWidget *>(w->cbNowPlaying),
                       static_cast<QWidget *>(w->cmdLyrics), static_cast<QWidget *>(w->cmdExit),
                       static_cast<QWidget *>(w->cmdAddToPlaylist), static_cast<QWidget *>(w->cmbHeader),
                       static_cast<QWidget *>(w->WindowsMediaPlayer1)})
        EXPECT_FALSE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_EQ(w->cbLoop->text(), QStringLiteral("Loop (repeats all songs in list)"));
    EXPECT_EQ(w->cbPlayNext->text(), QStringLiteral("Play next song once this song ends"));
    EXPECT_EQ(w->cbNowPlaying->text(), QStringLiteral("Display current song"));
    EXPECT_EQ(w->cmdExit->text(), QStringLiteral("E&xit"));
    EXPECT_EQ(w->cmdDelete->text(), QStringLiteral("Delete from Playlist"));
    EXPECT_EQ(w->txtSongAddedToPlaylist->text(), QStringLiteral("Song added to Play List"));
    // 255 twips, one row high. The next test checks that only that row shows.
    EXPECT_EQ(w->controlRect(w->lbSongURL).Height, 255);
    // The player control can be found by its object name.
    EXPECT_EQ(w->findChild<QWidget *>(QStringLiteral("WindowsMediaPlayer1")), w->WindowsMediaPlayer1);
}

// The path list is one row high, yet the top of the next path's letters showed under the
// selected one: a row shorter than the list left room for part of another.
TEST_F(PlayerTest, ThePathListShowsTheSelectedPathAlone) {
    // As in the close test further down, a player with PlayFromMain set does not end the program
    // when it closes.
    g().PlayFromMain = true;
    PlayForm *w =
        load({QStringLiteral("A|/m/a.mp3"), QStringLiteral("B|/m/b.mp3"), QStringLiteral("C|/m/c.mp3")}, true);
    w->show();
    QCoreApplication::processEvents();
    QListWidget *list = w->lbSongURL;
    // For each selection, the selected row must cover the whole viewport and every other row must
    // lie fully outside it.
    const int shown = list->viewport()->height();
    for (int row : {0, 1, 2}) {
        list->setCurrentRow(row);
        QCoreApplication::processEvents();
        for (int other = 0; other < list->count(); ++other) {
            const QRect r = list->visualRect(list->model()->index(other, 0));
            if (other == row)
                EXPECT_TRUE(r.top() <= 0 && r.bottom() >= shown - 1) << row;
            else
                EXPECT_TRUE(r.bottom() < 0 || r.top() >= shown) << "row " << other << " shows beside " << row;
        }
    }
}

// The first player opens at 0,0. Closing stores the position in twips, and the next player opens
// there.
TEST_F(PlayerTest, OpensTopLeftFirstThenWhereTheLastOneClosed) {
    g().PlayFromMain = true;
    PlayForm *w = load();
    EXPECT_EQ(w->pos(), QPoint(0, 0));
    w->move(twipsToPixelsX(1500), twipsToPixelsY(900));
    w->close();
    // Destroys the closed window before the next load, so the new window is the one found.
    flushUnloadedForms();
    EXPECT_EQ(g().PlayerLeft, 1500);
    EXPECT_EQ(g().PlayerTop, 900);

    g().PlayFromMain = true;
    w = load();
    EXPECT_EQ(w->pos(), QPoint(twipsToPixelsX(1500), twipsToPixelsY(900)));
    w->close();
    flushUnloadedForms();

    // Once a negative position is stored, the position is neither used nor saved.
    g().PlayerTop = -15;
    g().PlayFromMain = true;
    w = load();
    w->move(twipsToPixelsX(3000), twipsToPixelsY(3000));
    w->close();
    // Neither value changes, although the window moved.
    EXPECT_EQ(g().PlayerTop, -15);
    EXPECT_EQ(g().PlayerLeft, 1500);
}

// ---------------------------------------------------------------- resize

TEST_F(PlayerTest, ResizeKeepsTheWidthAtLeast6300AndLaysTheControlsOut) {
    PlayForm *w = load();
    w->show();
    // Resizes in twips and calls Form_Resize directly, so the layout is computed without waiting
    // for a resize event.
    auto setSize = [&](int widthTw, int heightTw) {
        w->resize(twipsToPixelsX(widthTw), twipsToPixelsY(heightTw));
        w->Form_Resize();
    };
    const auto r = [&](QWidget *c) { return w->controlRect(c); };

    setSize(9000, 6000);
    // At 9000 × 6000 the player takes 35 % of the width (3150) and the song list 57 % (5130). The
    // list starts after the 120 margin and a 100 gap: 3370.
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Width, 3150); // 35 %
    EXPECT_EQ(r(w->lbSongs).Width, 5130);             // 57 %
    EXPECT_EQ(r(w->lbSongs).Left, 120 + 3150 + 100);
    // Both heights are the form height less 2400 (6000 → 3600). Exit's top is the height less 1050
    // (4950), and Exit is centred on half the width (4500).
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Height, 3600);
    EXPECT_EQ(r(w->lbSongs).Height, 3600);
    EXPECT_EQ(r(w->cmdExit).Top, 4950);
    EXPECT_EQ(r(w->cmdExit).Left, 4500 - r(w->cmdExit).Width / 2);
    EXPECT_EQ(r(w->cbShuffle).Top, 4600);
    EXPECT_EQ(r(w->cbShuffle).Left + r(w->cbShuffle).Width, r(w->lbSongs).Left + r(w->lbSongs).Width);
    // The check boxes are stacked 255 high with 5 between them: 4600, 4860, 5120.
    EXPECT_EQ(r(w->cbSkipDups).Top, 4600 + 255 + 5);
    EXPECT_EQ(r(w->cbNowPlaying).Top, r(w->cbSkipDups).Top + 255 + 5);
    // The path list sits 100 below the player (3600 + 120 + 100 = 3820) and spans both columns
    // (3150 + 5130 + 100 = 8380).
    EXPECT_EQ(r(w->lbSongURL).Top, 3600 + 120 + 100);
    EXPECT_EQ(r(w->lbSongURL).Width, 3150 + 5130 + 100);
    EXPECT_EQ(r(w->lblNumSongs).Top, 3820 + 255 + 10);
    EXPECT_EQ(r(w->cbLoop).Top, r(w->cbPlayNext).Top + 255 + 1);
    EXPECT_EQ(r(w->cbPlayRandom).Top, 4950);
    // 4950 − 372 − 150 = 4428. The play-list label is 372 below that, and the "added" text 285
    // above.
    EXPECT_EQ(r(w->cmdAddToPlaylist).Top, 4950 - 372 - 150);
    EXPECT_EQ(r(w->cmdLyrics).Top, r(w->lblNumSongs).Top + 100);
    EXPECT_EQ(r(w->lblSelectedPlaylist).Top, r(w->cmdAddToPlaylist).Top + 372);
    EXPECT_EQ(r(w->txtSongAddedToPlaylist).Top, r(w->cmdAddToPlaylist).Top - 285);
    EXPECT_EQ(r(w->cmbHeader).Left, r(w->cmdAddToPlaylist).Left + r(w->cmdAddToPlaylist).Width);
    EXPECT_EQ(r(w->cmdDelete).Top, 4950);
    EXPECT_EQ(w->WindowsMediaPlayer1->geometry(), twipsRect(120, 120, 3150, 3600));

    // Narrower than 6300: back to 6300, and the player keeps at least 2600.
    setSize(5000, 3000);
    // The width is pushed back to 6300, within rounding. 35 % would be 2205, so the player keeps
    // 2600, and the list gets what is left after 120 + 500: 3080.
    EXPECT_NEAR(pixelsToTwipsX(w->width()), 6300, 15);
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Width, 2600);
    EXPECT_EQ(r(w->lbSongs).Width, 6300 - 2600 - 120 - 500);
    // 3000 − 2400 = 600, and Exit is at 3000 − 1050 = 1950.
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Height, 600);
    EXPECT_EQ(r(w->cmdExit).Top, 1950);

    // 2100 twips high or lower: the player and Exit keep their last places.
    setSize(6990, 2100);
    // At 2100 high the heights are not recomputed, so 600 and 1950 stay.
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Height, 600);
    EXPECT_EQ(r(w->cmdExit).Top, 1950);
    EXPECT_EQ(r(w->WindowsMediaPlayer1).Width, 2600) << "35 % of 6990 is below 2600";
    // When the player is held at 2600, the list width is the remainder (3770), not 57 %.
    EXPECT_EQ(r(w->lbSongs).Width, 6990 - 2600 - 120 - 500);
    setSize(6990, 2115);
    // One twip row above 2100 and Exit follows the height again: 2115 − 1050 = 1065.
    EXPECT_EQ(r(w->cmdExit).Top, 2115 - 1050);
}

// ---------------------------------------------------------------- mode boxes

TEST_F(PlayerTest, LoopPlayNextAndPlayRandomExcludeEachOther) {
    PlayForm *w = load();
    fake()->calls.clear();
    QCheckBox *loop = w->cbLoop, *next = w->cbPlayNext, *random = w->cbPlayRandom;
    struct Step {
        QCheckBox *tick;
        bool loop, next, random;
        QStringList calls;
    };
    // Ticking one of the three clears the other two. setMode(loop,…) is called only when Loop
    // itself changes, so moving from Random to Next, or from Next to Random, makes no call.
    const Step steps[] = {
        {loop, true, false, false, {"setMode(loop,true)"}},
        {random, false, false, true, {"setMode(loop,false)"}},
        {next, false, true, false, {}},
        {loop, true, false, false, {"setMode(loop,true)"}},
        {next, false, true, false, {"setMode(loop,false)"}},
        {random, false, false, true, {}},
    };
    for (const Step &s : steps) {
        fake()->calls.clear();
        s.tick->setChecked(true);
        EXPECT_EQ(loop->isChecked(), s.loop) << s.tick->objectName().toStdString();
        EXPECT_EQ(next->isChecked(), s.next) << s.tick->objectName().toStdString();
        EXPECT_EQ(random->isChecked(), s.random) << s.tick->objectName().toStdString();
        EXPECT_EQ(fake()->calls, s.calls) << s.tick->objectName().toStdString();
    }
    EXPECT_FALSE(fake()->loop());

    // Shuffle and Skip duplicates go with any of them.
    fake()->calls.clear();
    w->cbShuffle->setChecked(true);
    w->cbSkipDups->setChecked(true);
    w->cbShuffle->setChecked(false);
    // Skip duplicates makes no call on the player, and neither box clears Play random.
    EXPECT_EQ(fake()->calls, (QStringList{"setMode(shuffle,true)", "setMode(shuffle,false)"}));
    EXPECT_TRUE(random->isChecked());
}

// ---------------------------------------------------------------- the song list

TEST_F(PlayerTest, SelectionByTheProgramDoesNotRestartPlaying) {
    PlayForm *w = load(kThreeSongs, true);
    // The list is opened first, so any call afterwards would be a real jump.
    fake()->open();
    fake()->deliver();
    fake()->calls.clear();
    // The focus is away from the song list, so these selections count as the program's and not the
    // user's.
    w->cmdExit->setFocus();
    w->lbSongs->setCurrentRow(2);
    w->lbSongURL->setCurrentRow(2);
    EXPECT_TRUE(fake()->calls.isEmpty()) << fake()->calls.join(", ").toStdString();
}

TEST_F(PlayerTest, TabbingIntoTheSongListDoesNotPlay) {
    PlayForm *w = load(kThreeSongs, true);
    fake()->open();
    fake()->deliver();
    w->show();
    QApplication::setActiveWindow(w);
    fake()->calls.clear();
    w->cmdExit->setFocus();
    QTest::keyClick(w->cmdExit, Qt::Key_Tab);
    // The focus arrives by Tab without a row change, and that must not be taken for a click.
    w->lbSongs->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(w->focusWidget(), w->lbSongs);
    EXPECT_TRUE(fake()->calls.isEmpty()) << fake()->calls.join(", ").toStdString();
    // The next key press is the user's.
    QTest::keyClick(w->lbSongs, Qt::Key_Down);
    // value(1) is empty when there are fewer calls, so a missing jump fails the check instead of
    // reading past the list.
    EXPECT_EQ(fake()->calls.value(1), QStringLiteral("currentItem=1"));
}

TEST_F(PlayerTest, UserClickJumpsToTheSongWithLoopCleared) {
    PlayForm *w = load(kThreeSongs, true);
    fake()->open();
    fake()->deliver();
    w->cbLoop->setChecked(true);
    fake()->calls.clear();
    w->lbSongs->setFocus();
    ASSERT_EQ(w->focusWidget(), w->lbSongs);
    w->lbSongs->setCurrentRow(1);
    // Loop is cleared first, then the player stops, moves to the row, plays, and sets the row
    // again. The path list follows, and the focus goes to the player.
    EXPECT_EQ(fake()->calls, (QStringList{"setMode(loop,false)", "stop", "currentItem=1", "play", "currentItem=1"}));
    EXPECT_FALSE(w->cbLoop->isChecked());
    EXPECT_EQ(w->lbSongURL->currentRow(), 1);
    EXPECT_EQ(w->focusWidget(), w->WindowsMediaPlayer1);
    EXPECT_EQ(fake()->currentItem().sourceURL, QStringLiteral("/m/b.mp3"));

    // A click on the song already selected plays it again; a mouse click on another song runs
    // the handler once.
    w->show();
    QApplication::setActiveWindow(w);
    // Clicks the centre of the row's rectangle in viewport coordinates, the way a mouse would.
    auto clickRow = [&](int row) {
        const QRect r = w->lbSongs->visualItemRect(w->lbSongs->item(row));
        QTest::mouseClick(w->lbSongs->viewport(), Qt::LeftButton, {}, r.center());
    };
    fake()->calls.clear();
    clickRow(1);
    EXPECT_EQ(fake()->calls, (QStringList{"stop", "currentItem=1", "play", "currentItem=1"}));
    fake()->calls.clear();
    clickRow(2);
    EXPECT_EQ(fake()->calls, (QStringList{"stop", "currentItem=2", "play", "currentItem=2"}));
    EXPECT_EQ(w->lbSongURL->currentRow(), 2);
}

TEST_F(PlayerTest, UserClickWhileTheListItselfIsCurrentPlaysAndSelectsTheFirstSong) {
    PlayForm *w = load(kThreeSongs, true);
    // Before the open finishes, the current item is the play list itself, not one of its songs.
    ASSERT_EQ(fake()->currentItem().name, QStringLiteral("OVPlayList"));
    fake()->calls.clear();
    w->lbSongs->setFocus();
    w->lbSongs->setCurrentRow(2);
    // The list has no entry 2 yet ("invalid argument"): the first song is selected, and that
    // selection, made while the list has the focus, is a click of its own.
    EXPECT_EQ(fake()->calls, (QStringList{"stop", "play", "stop", "play"}));
    EXPECT_EQ(w->lbSongs->currentRow(), 0);
    EXPECT_EQ(w->lbSongURL->currentRow(), 0);
    // Once open, the list plays from its first entry.
    fake()->open();
    fake()->deliver();
    // After the open is delivered, the first entry plays.
    EXPECT_EQ(fake()->currentItem().index, 0);
    EXPECT_EQ(fake()->playState(), platform::media::Playing);
}

TEST_F(PlayerTest, SongOutsideThePlayersListSelectsTheFirstSong) {
    PlayForm *w = load({QStringLiteral("One|/m/one.mp3"), QStringLiteral("Two|/m/two.mp3")});
    // Without the list flag, the player was given one file, so only row 0 exists for it.
    fake()->open(); // a single file: one entry
    fake()->deliver();
    fake()->calls.clear();
    w->lbSongs->setFocus();
    w->lbSongs->setCurrentRow(1);
    // Row 1 is outside the player's single entry, so the window moves back to row 0 and plays
    // that.
    EXPECT_EQ(fake()->calls, (QStringList{"stop", "stop", "currentItem=0", "play", "currentItem=0"}));
    EXPECT_EQ(w->lbSongs->currentRow(), 0);
    EXPECT_EQ(w->lbSongURL->currentRow(), 0);
}

TEST_F(PlayerTest, FocusCannotMoveFromThePlayerToThePathList) {
    PlayForm *w = load(kThreeSongs);
    w->show();
    QApplication::setActiveWindow(w);
    w->WindowsMediaPlayer1->setFocus();
    w->lbSongURL->setFocus();
    // Moving from the player to the path list is refused, while moving from Exit to it is allowed.
    EXPECT_EQ(w->focusWidget(), w->WindowsMediaPlayer1);
    w->cmdExit->setFocus();
    w->lbSongURL->setFocus();
    EXPECT_EQ(w->focusWidget(), w->lbSongURL);
}

// ---------------------------------------------------------------- lyrics and now playing

TEST_F(PlayerTest, LyricsSearchCarriesSongAndArtistAsTyped) {
    struct Case {
        QStringList songs;
        int selected;
        const char *query;
    };
    // The query is form-encoded. Spaces become '+'; '&', '/', '#', '%' and '+' are escaped; ö
    // becomes its UTF-8 bytes; and " <> " turns into a single space. One song is searched even
    // with no row chosen, but two songs with none selected leave the query empty after "for+".
    const Case cases[] = {
        {{"Rock & Roll <> AC/DC|/m/1.mp3"}, -1, "song+lyrics+for+Rock+%26+Roll+AC%2FDC"},
        {{"a|/m/a.mp3", "#1 Crush <> Garbage|/m/2.mp3"}, 1, "song+lyrics+for+%231+Crush+Garbage"},
        {{"100% + more <> Björk|/m/3.mp3"}, -1, "song+lyrics+for+100%25+%2B+more+Bj%C3%B6rk"},
        {{"Only A Song|/m/4.mp3"}, -1, "song+lyrics+for+Only+A+Song"},
        {{"a|/m/a.mp3", "b|/m/b.mp3"}, -1, "song+lyrics+for+"}, // several songs, none selected
    };
    for (const Case &c : cases) {
        prompts.openedUrls.clear();
        PlayForm *w = load(c.songs);
        // The focus is on Exit, so choosing the row does not start it playing.
        w->cmdExit->setFocus();
        w->lbSongs->setCurrentRow(c.selected);
        w->cmdLyrics->click();
        ASSERT_EQ(prompts.openedUrls.size(), 1);
        // Fully encoded, so the escapes are compared exactly as sent.
        const QString url = prompts.openedUrls.first().toString(QUrl::FullyEncoded);
        EXPECT_TRUE(url.endsWith(QStringLiteral("/search?newwindow=1&q=") + QString::fromUtf8(c.query)))
            << url.toStdString();
        // Set before closing, so the close does not end the program between cases.
        g().PlayFromMain = true;
        w->close();
        flushUnloadedForms();
    }
}

TEST_F(PlayerTest, NowPlayingShowsTheSongWithItsAmpersandOnce) {
    PlayForm *w = load({QStringLiteral("Tom & Jerry <> Cats && Dogs|/m/t.mp3")});
    w->lbSongs->setCurrentRow(0);
    w->cbNowPlaying->setChecked(true);
    auto *now = findForm<frmNowPlaying>();
    ASSERT_TRUE(now);
    EXPECT_TRUE(now->isVisible());
    EXPECT_EQ(now->parentWidget(), w) << "owned by the player";
    EXPECT_EQ(now->windowTitle(), QStringLiteral("Now Playing"));
    // The caption doubles each ampersand, while the label keeps the song text unchanged.
    EXPECT_EQ(now->caption(), QStringLiteral("Tom && Jerry <> Cats &&&& Dogs"));
    EXPECT_EQ(now->lblNowPlaying->text(), QStringLiteral("Tom & Jerry <> Cats && Dogs"));
    EXPECT_EQ(now->lblNowPlaying->font().family(), QStringLiteral("Arial"));

    now->resize(twipsToPixelsX(6000), now->height());
    now->Form_Resize();
    // The label is the form's width less 100 twips, each converted to pixels.
    EXPECT_EQ(now->lblNowPlaying->width(), twipsToPixelsX(6000) - twipsToPixelsX(100));

    // Closing it clears the box; clearing the box closes it.
    now->close();
    EXPECT_FALSE(w->cbNowPlaying->isChecked());
    EXPECT_FALSE(isLoaded(QStringLiteral("frmNowPlaying")));
    w->cbNowPlaying->setChecked(true);
    ASSERT_TRUE(findForm<frmNowPlaying>());
    w->cbNowPlaying->setChecked(false);
    EXPECT_FALSE(isLoaded(QStringLiteral("frmNowPlaying")));
}

// ---------------------------------------------------------------- unload

TEST_F(PlayerTest, ClosingEndsTheProgramOnlyWhenNothingElseKeepsItRunning) {
    struct Case {
        bool fromMain, fromFolder, reopening, otherWindow, ends;
    };
    // Laid out by hand: the cases, a row a case, each sets one flag.
    // clang-format off
    const Case cases[] = {
        {false, false, false, false, true},
        {true, false, false, false, false},
        {false, true, false, false, false},
        {false, false, true, false, false},
        {false, false, false, true, false},
    };
    // clang-format on
    for (const Case &c : cases) {
        endCodes.clear();
        QWidget *other = nullptr;
        if (c.otherWindow) {
            // A further registered form, which keeps the program running when the player closes.
            other = new QWidget;
            other->setObjectName(QStringLiteral("Other"));
            registerForm(other);
        }
        auto &s = g();
        s.PlayFromMain = c.fromMain;
        s.PlayFromFolder = c.fromFolder;
        s.ReopeningDatabase = c.reopening;
        PlayForm *w = load(kThreeSongs, true);
        ASSERT_TRUE(QFile::exists(s.DataFolder + "OVPlayList.m3u"));
        w->cbNowPlaying->setChecked(true);
        // The form holds an open recordset while it closes.
        w->PlayerRecordset = s.Db->openRecordset(QStringLiteral("tblContacts"));
        w->cmdExit->click();
        EXPECT_FALSE(isLoaded(QStringLiteral("PlayForm")));
        EXPECT_FALSE(isLoaded(QStringLiteral("frmNowPlaying")));
        // Closing deletes the temporary list file and clears PlayerOpen in every case.
        EXPECT_FALSE(QFile::exists(s.DataFolder + "OVPlayList.m3u"));
        EXPECT_FALSE(s.PlayerOpen);
        // As a vector: Qt 6.4 compares two empty QLists with a memcmp of null pointers.
        const std::vector<int> ended(endCodes.cbegin(), endCodes.cend());
        EXPECT_EQ(ended, c.ends ? std::vector<int>{0} : std::vector<int>{})
            << c.fromMain << c.fromFolder << c.reopening;
        // When the program goes on, both flags and the path and caption are reset for the next
        // player.
        if (!c.ends) {
            EXPECT_FALSE(s.PlayFromMain);
            EXPECT_FALSE(s.PlayFromFolder);
            EXPECT_EQ(s.PlayPath, QString());
            EXPECT_EQ(s.PlayCaption, QString());
        }
        // Cleared by hand before the next case.
        s.ReopeningDatabase = false;
        flushUnloadedForms();
        if (other) {
            unloadForm(other); // destroyed by the flush
            flushUnloadedForms();
        }
    }
}

TEST_F(PlayerTest, EventsQueuedWhenTheWindowClosesDoNotReachIt) {
    PlayForm *w = load(kThreeSongs, true);
    int events = 0;
    // Counts state changes delivered to the window, with the window as the connection's context.
    QObject::connect(fake(), &platform::media::MediaPlayer::playStateChange, w, [&] { ++events; });
    fake()->open();
    g().PlayFromMain = true;
    w->close();
    // The queued open is delivered only after the window has closed, and the count stays at zero.
    fake()->deliver();
    EXPECT_EQ(events, 0);
}

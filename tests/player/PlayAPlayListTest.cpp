// Playing a play list from the play-list window: whole in the player through the temporary
// list (which tracks go in, the captions, the window closing itself, the messages), and one
// track at a time in the small player (how far a run goes, the user's stop, gaps in the
// numbers).
#include "PlayListFixture.h"

#include "common/FakeMediaPlayer.h"
#include "core/StartupHooks.h"
#include "player/PlayCommands.h"
#include "player/PlayForm.h"
#include "player/frmPlay.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>

using core::g;
using player::frmPlay;
using player::PlayForm;
namespace ui = platform::ui;

namespace {

// Fixture with a music folder under the temporary directory; the startup hooks are saved and
// endProgram made to do nothing, so code that would end the program leaves the test process
// running.
class PlayAPlayListTest : public PlayListTest {
protected:
    void SetUp() override {
        PlayListTest::SetUp();
        music = tmp.path() + QStringLiteral("/music/");
        QDir().mkpath(music);
        saved = core::hooks();
        core::hooks().endProgram = [](int) {};
    }
    void TearDown() override {
        unloadForms();
        // Forms are unloaded before the hooks are restored.
        core::hooks() = saved;
        PlayListTest::TearDown();
    }
    // A track row; `file` relative to the music folder, created when `present`.
    void track(long list, long number, const QString &title, const QString &artist, const QString &file,
               bool present = true) {
        // An empty file name is stored as NULL.
        const QString path = file.isEmpty() ? QString() : music + file;
        // A file is created only when present, named, and not ending in '/', so "./" stays a
        // folder path.
        if (present && !file.isEmpty() && !file.endsWith(QLatin1Char('/')))
            testenv::writeFile(path, "x");
        db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, ArtistName, "
                                    "FileName) Values (?, ?, ?, ?, ?)"),
                     {qlonglong(list), qlonglong(number), title, artist.isEmpty() ? QVariant() : QVariant(artist),
                      path.isEmpty() ? QVariant() : QVariant(path)});
    }
    QByteArray tempList() const {
        QFile f(g().DataFolder + QStringLiteral("OVPlayList.m3u"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    PlayForm *playerWindow() const { return ui::findForm<PlayForm>(); }
    const ui::ScriptedPrompts::Asked &lastBox() const { return *prompts.lastAsked(); }

    // Plays one at a time; each frmPlay shown records its file and its track ends, except the
    // one numbered `closeAt` (from 1), which the user closes.
    QStringList playOneByOne(int closeAt = 0) {
        QStringList played;
        // Runs for each modal dialog; any that is not a frmPlay is left alone.
        ui::ScopedModalHook hook([&](QDialog *d) {
            auto *p = qobject_cast<frmPlay *>(d);
            if (!p)
                return;
            auto *f = qobject_cast<testenv::FakeMediaPlayer *>(p->WMPlayer);
            // The URL without the music folder, so results read as "1.mp3".
            played << f->URL().mid(music.size());
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Play"));
            // closeAt counts from 1; the default 0 never matches, since played already holds one
            // entry here.
            if (played.size() == closeAt) {
                p->close();
                return;
            }
            // Opening, ending and delivering drive the track to its end so the run can move on to
            // the next one.
            f->open();
            f->endMedia();
            f->deliver();
        });
        // Returns once the run is over, each frmPlay having gone through the hook.
        pl->cmdPlay1->click();
        return played;
    }

    QString music;
    core::StartupHooks saved;
    testenv::FakeMediaPlayers fakes;
};

} // namespace

// ---------------------------------------------------------------- the whole list

TEST_F(PlayAPlayListTest, PlayAllHandsThePlayableTracksToThePlayerAndClosesTheWindow) {
    const long mix = addList(QStringLiteral("Mix"));
    track(mix, 1, QStringLiteral("Alpha"), QStringLiteral("Ann"), QStringLiteral("a.mp3"));
    // Beta's file is missing.
    track(mix, 2, QStringLiteral("Beta"), QStringLiteral("Bob"), QStringLiteral("b.mp3"), false);
    track(mix, 3, QStringLiteral("Gamma"), {}, QStringLiteral("c.mp3"));
    // NoFile has no path at all, and Folder names a folder.
    track(mix, 4, QStringLiteral("NoFile"), {}, {});
    track(mix, 5, QStringLiteral("Folder"), {}, QStringLiteral("./"));
    // A file whose name holds a line break.
    track(mix, 6, QStringLiteral("Two lines"), {}, QStringLiteral("line\nbreak.mp3"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    pl->cmdPlay->click();

    // The track whose file is there but whose path no line of the list can hold is named.
    ASSERT_EQ(prompts.asked().size(), 1);
    // Only one box: the missing, fileless and folder tracks are dropped without a word.
    EXPECT_EQ(lastBox().title, QStringLiteral("Songs not played"));
    EXPECT_EQ(lastBox().text, QStringLiteral("Not played because their paths hold a line break, which a play list "
                                             "cannot hold (rename them to play them): 1 music file\r\n    ") +
                                  music + QStringLiteral("line\\x0Abreak.mp3"));
    // Only Alpha and Gamma, one CRLF-ended line each, in UTF-8.
    EXPECT_EQ(tempList(), (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("c.mp3\r\n")).toUtf8());
    PlayForm *p = playerWindow();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("PlayList: Mix"));
    EXPECT_EQ(g().PlayCaption, QStringLiteral("PlayList Mix"));
    EXPECT_EQ(g().PlayPath, g().DataFolder + QStringLiteral("OVPlayList.m3u"));
    ASSERT_EQ(p->lbSongs->count(), 2);
    // Title and artist joined by " <> "; Gamma, with no artist, shows its title alone.
    EXPECT_EQ(p->lbSongs->item(0)->text(), QStringLiteral("Alpha <> Ann"));
    EXPECT_EQ(p->lbSongs->item(1)->text(), QStringLiteral("Gamma"));
    EXPECT_EQ(p->lbSongURL->item(1)->text(), music + QStringLiteral("c.mp3"));
    EXPECT_EQ(p->lbSongs->currentRow(), 0);
    EXPECT_EQ(p->lbSongURL->currentRow(), 0);
    EXPECT_EQ(p->lblNumSongs->text(), QStringLiteral("Number of songs: 2"));
    EXPECT_FALSE(ui::isLoaded(pl)) << "the play-list window closed itself";
    // Neither the main-window nor the folder play flag is set.
    EXPECT_FALSE(g().PlayFromMain || g().PlayFromFolder);
    EXPECT_FALSE(p->cmdDelete->isHidden()) << "left as the load set it";
}

TEST_F(PlayAPlayListTest, PlayAllKeepsAPatternThatMatchesAFileAndDropsAFolderNamedWithoutASlash) {
    // Neither path names a regular file: a pattern matching one plays, a folder does not.
    const long mix = addList(QStringLiteral("Mix"));
    track(mix, 1, QStringLiteral("Alpha"), {}, QStringLiteral("a.mp3"));
    track(mix, 2, QStringLiteral("Pattern"), {}, QStringLiteral("a*.mp3"), false);
    QDir().mkpath(music + QStringLiteral("sub"));
    track(mix, 3, QStringLiteral("Folder"), {}, QStringLiteral("sub"), false);
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    pl->cmdPlay->click();

    // The pattern line is kept although no file has that exact name; the folder sub is dropped.
    EXPECT_EQ(tempList(), (music + QStringLiteral("a.mp3\r\n") + music + QStringLiteral("a*.mp3\r\n")).toUtf8());
    PlayForm *p = playerWindow();
    ASSERT_TRUE(p);
    ASSERT_EQ(p->lbSongs->count(), 2);
    EXPECT_EQ(p->lbSongs->item(1)->text(), QStringLiteral("Pattern"));
}

TEST_F(PlayAPlayListTest, PlayAllWithNothingToPlaySaysWhyAndOpensNoPlayer) {
    const long names = addList(QStringLiteral("NoNames"));
    track(names, 1, QStringLiteral("A"), {}, {});
    const long gone = addList(QStringLiteral("Gone"));
    track(gone, 1, QStringLiteral("A"), {}, QStringLiteral("missing.mp3"), false);
    const long broken = addList(QStringLiteral("Broken"));
    // A carriage return in the name.
    track(broken, 1, QStringLiteral("A"), {}, QStringLiteral("a\rb.mp3"));
    const QString notFound = QStringLiteral("No music files found for the songs in this Play List.  They may have "
                                            "changed folder locations or been deleted from this machine.");
    const struct {
        const char *list;
        QString text;
    } cases[] = {
        {"NoNames", QStringLiteral("No music files were associated with any of the songs in this Play List, so there "
                                   "is nothing to play.")},
        {"Gone", notFound},
        {"Broken", notFound +
                       QStringLiteral("\r\n\r\nNot played because their paths hold a line break, which a play list "
                                      "cannot hold (rename them to play them): 1 music file\r\n    ") +
                       music + QStringLiteral("a\\x0Db.mp3")},
    };
    for (const auto &c : cases) {
        openPlayLists();
        chooseList(QString::fromLatin1(c.list));
        prompts.clear();
        pl->cmdPlay->click();
        ASSERT_EQ(prompts.asked().size(), 1);
        EXPECT_EQ(lastBox().text, c.text);
        EXPECT_EQ(lastBox().title, QStringLiteral("No music files found for these songs"));
        EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
        EXPECT_FALSE(playerWindow());
        // No temporary list is written when nothing can play.
        EXPECT_EQ(tempList(), QByteArray("<none>"));
        // The play-list window stays open.
        EXPECT_TRUE(ui::isLoaded(pl));
    }
}

TEST_F(PlayAPlayListTest, ATemporaryListThatVanishesBeforeThePlayerShowsIsReported) {
    const long mix = addList(QStringLiteral("Mix"));
    track(mix, 1, QStringLiteral("Alpha"), {}, QStringLiteral("a.mp3"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    const QString listPath = g().DataFolder + QStringLiteral("OVPlayList.m3u");
    // The list is removed while the player loads.
    platform::media::ScopedMediaPlayerFactory vanish([&](QWidget *parent) {
        QFile::remove(listPath);
        return new testenv::FakeMediaPlayer(parent);
    });
    pl->cmdPlay->click();
    EXPECT_EQ(lastBox().text, QStringLiteral("File ") + listPath + QStringLiteral(" cannot be found to play."));
    EXPECT_EQ(lastBox().title, QStringLiteral("File not found"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Critical);
    EXPECT_FALSE(playerWindow());
    // The player is not counted as open.
    EXPECT_FALSE(g().PlayerOpen);
}

// ---------------------------------------------------------------- one at a time

TEST_F(PlayAPlayListTest, OneAtATimePlaysFromTheSelectedTrackToTheLast) {
    const long mix = addList(QStringLiteral("Mix"));
    // Numbers with a gap, as a removal from the player leaves them.
    track(mix, 1, QStringLiteral("A"), {}, QStringLiteral("1.mp3"));
    track(mix, 3, QStringLiteral("C"), {}, QStringLiteral("3.mp3"));
    track(mix, 4, QStringLiteral("D"), {}, QStringLiteral("4.mp3"));
    openPlayLists();
    chooseList(QStringLiteral("Mix"));
    // With no row selected the run starts at the first track and passes over the gap at 2.
    EXPECT_EQ(playOneByOne(), (QStringList{"1.mp3", "3.mp3", "4.mp3"})) << "none selected: from the first";
    // Row 2 is track 4, the last row.
    EXPECT_EQ(pl->lbDetail->currentRow(), 2) << "the selection ends on the last track";
    EXPECT_FALSE(g().StopPlayOneByOne);

    // Starting from the last row plays only that one.
    EXPECT_EQ(playOneByOne(), QStringList{"4.mp3"}) << "from the last: it alone";

    pl->lbDetail->setCurrentRow(0);
    // The second frmPlay is recorded, then closed, so 3.mp3 counts as played and the run stops.
    EXPECT_EQ(playOneByOne(2), (QStringList{"1.mp3", "3.mp3"})) << "closed during the second";
    // The selection stays on the track that was closed.
    EXPECT_EQ(pl->lbDetail->currentRow(), 1);
    // The stop from that close does not remain set.
    EXPECT_FALSE(g().StopPlayOneByOne);
    EXPECT_EQ(playOneByOne(), (QStringList{"3.mp3", "4.mp3"})) << "the next run starts normally";
}

TEST_F(PlayAPlayListTest, OneAtATimeOnAnEmptyListOrAVanishedRowPlaysNothing) {
    const long empty = addList(QStringLiteral("Empty"));
    const long mix = addList(QStringLiteral("Mix"));
    track(mix, 1, QStringLiteral("A"), {}, QStringLiteral("1.mp3"));
    track(mix, 2, QStringLiteral("B"), {}, QStringLiteral("2.mp3"));
    openPlayLists();
    chooseList(QStringLiteral("Empty"));
    EXPECT_TRUE(playOneByOne().isEmpty());
    chooseList(QStringLiteral("Mix"));
    // Track 2's row is removed after the list was shown, so the window still lists it.
    db().execute(QStringLiteral("Delete From tblPlayListDetail Where ListTrackID = 2"));
    EXPECT_EQ(playOneByOne(), QStringList{"1.mp3"}) << "the line without its row ends the run";
    // The empty list stays empty.
    EXPECT_EQ(stored(empty).size(), 0);
}

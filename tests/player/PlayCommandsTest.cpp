// The main window's Play and Play All: which songs reach the player, in which order and with
// which texts, the temporary play list they write, the flags and boxes they set, and their
// messages.
#include "player/PlayCommands.h"
#include "common/Deadline.h"
#include "common/FakeMediaPlayer.h"
#include "core/MsgForm.h"
#include "core/StartFolders.h"
#include "core/StartupHooks.h"
#include "platform/db/Database.h"
#include "platform/ui/DataControl.h"
#include "player/PlayForm.h"
#include "player/PlayListFile.h"
#include "songlist/OtherWindows.h"
#include "songlist/SongListFixture.h"
#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using core::g;
using player::PlayForm;
using songlist::OtherWindows;

namespace {

class PlayCommandsTest : public SongListTest {
protected:
    void SetUp() override {
        SongListTest::SetUp();
        player::registerPlayCommands();
        music = tmp.path() + QStringLiteral("/music/");
        QDir().mkpath(music);
        // Copy every hook before endProgram is replaced, so TearDown can put all of them back as
        // they were.
        saved = core::hooks();
        // Records each code the program would end with, instead of ending the test run; replacing
        // one player with another must leave this list empty.
        core::hooks().endProgram = [this](int code) { ended << code; };
    }
    // Forms are unloaded before the hooks are restored, so a player closing here still reports to
    // `ended` and not to the program's own end hook.
    void TearDown() override {
        unloadForms();
        OtherWindows::clear();
        core::hooks() = saved;
        SongListTest::TearDown();
    }
    // Writes a one-byte file only when the song is present and has a file name. It then adds a
    // catalogue row whose PathName is the music folder, ending in '/', and whose FileName is the
    // name. The returned path is the one the player is expected to receive. With an empty file
    // name the result is the folder itself, which is what the missing-file message quotes.
    QString song(const QString &file, const QString &name, const QString &artist, bool present = true) {
        if (present && !file.isEmpty())
            testenv::writeFile(music + file, "x");
        addSong({{"SongName", name}, {"Artist", artist}, {"PathName", music}, {"FileName", file}});
        return music + file;
    }
    // Null when no player window is loaded, which is how the tests tell that a command opened
    // nothing.
    PlayForm *player() const { return platform::ui::findForm<PlayForm>(); }
    QStringList entries(QListWidget *list) const {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    QByteArray tempList() const {
        QFile f(g().DataFolder + QStringLiteral("OVPlayList.m3u"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
    }
    // Rows with a song name only (S0, S1, …) and no path or file, added in one transaction
    // committed at the end. Play All finds nothing playable among them, so a run that asks no
    // question ends with the "No music files found" message.
    void addPlainSongs(int n) {
        platform::db::Transaction t(*g().Db);
        for (int i = 0; i < n; ++i)
            g().Db->execute(QStringLiteral("Insert Into tblContacts (SongName) Values ('S%1')").arg(i));
        t.commit();
    }

    QString music;
    core::StartupHooks saved;
    QList<int> ended;
    // The media players made during the test: last() is the newest one and count() is how many
    // have been made.
    testenv::FakeMediaPlayers fakes;
};

} // namespace

// ---------------------------------------------------------------- the current song

TEST_F(PlayCommandsTest, PlayHandsTheCurrentSongAloneToThePlayer) {
    // The name holds '#', '&' and double quotes. These characters have meaning in URLs, and the
    // player must still get the path unchanged.
    const QString path = song(QStringLiteral("a #1 & \"b\".mp3"), QStringLiteral("Alpha"), QStringLiteral("Ann"));
    open();
    // With 6 the Play next and Play random boxes show. Played again with 5 further down, both stay
    // hidden.
    g().WinMajorVersion = 6;
    w->cmdPlay->click();
    PlayForm *p = player();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(entries(p->lbSongURL), QStringList{path});
    // The song name and the artist are joined with " <> ".
    EXPECT_EQ(entries(p->lbSongs), QStringList{QStringLiteral("Alpha <> Ann")});
    EXPECT_EQ(g().PlayPath, path);
    EXPECT_EQ(p->windowTitle(), QStringLiteral("a #1 & \"b\".mp3"));
    EXPECT_TRUE(g().PlayFromMain);
    // A single song goes to the player as its own file. That is why no temporary list file is
    // written.
    EXPECT_EQ(fakes.last()->URL(), path) << "the file itself, no list";
    EXPECT_EQ(tempList(), QByteArray("<none>"));
    // Shuffle, Skip duplicates, Now playing and Delete are hidden when only one song is played.
    for (QWidget *c : {static_cast<QWidget *>(p->cbShuffle), static_cast<QWidget *>(p->cbSkipDups),
                       static_cast<QWidget *>(p->cbNowPlaying), static_cast<QWidget *>(p->cmdDelete)})
        EXPECT_TRUE(c->isHidden()) << c->objectName().toStdString();
    EXPECT_FALSE(p->cbPlayNext->isHidden());
    EXPECT_FALSE(p->cbPlayRandom->isHidden());

    // Played again, from the menu: the old player closes and a new one opens.
    g().WinMajorVersion = 5;
    // The menu command does the same as the button. A second fake player shows that the first
    // player window was replaced, and `ended` stays empty because that replacement does not end
    // the program.
    w->mnuPlayCurrentSong->trigger();
    ASSERT_TRUE(player());
    EXPECT_EQ(fakes.count(), 2);
    EXPECT_EQ(player()->lbSongs->count(), 1);
    EXPECT_TRUE(player()->cbPlayNext->isHidden());
    EXPECT_TRUE(player()->cbPlayRandom->isHidden());
    EXPECT_TRUE(ended.isEmpty());
}

// A song the player cannot open (or no sound output at all) is said, and the window stays.
TEST_F(PlayCommandsTest, ASongThePlayerCannotOpenIsSaidWithItsReason) {
    const QString path = song(QStringLiteral("broken.mp3"), QStringLiteral("Alpha"), QStringLiteral("Ann"));
    open();
    w->cmdPlay->click();
    ASSERT_TRUE(player());
    // Cleared after the player opens, so the single message counted is the one caused by the
    // failed open.
    prompts.clear();
    fakes.last()->failOpen();
    // The failure reaches the window through the event loop, so the message is only there after
    // events are processed.
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File cannot be played"));
    // The path is quoted, followed by CR LF and the player's reason.
    EXPECT_EQ(prompts.lastMessage(), QLatin1Char('"') + path + QStringLiteral("\"\r\nCould not open file."));
    EXPECT_TRUE(player());
}

// Without a sound output the file is not blamed, and each Play tries again.
TEST_F(PlayCommandsTest, WithoutASoundOutputThePlayerSaysSoAndEachPlayTriesAgain) {
    song(QStringLiteral("fine.mp3"), QStringLiteral("Alpha"), QStringLiteral("Ann"));
    open();
    w->cmdPlay->click();
    ASSERT_TRUE(player());
    testenv::FakeMediaPlayer *wmp = fakes.last();
    // A first successful open, so each later failure comes from a player that was already working.
    wmp->open();
    wmp->deliver();
    const QString said = QStringLiteral("No sound output was found.\r\nPress Play to try again once there is one.");
    // Two rounds show that the message is given every time and that Play recovers each time, not
    // only the first.
    for (int attempt = 0; attempt < 2; ++attempt) {
        prompts.clear();
        // Each round clears the prompts first, so the count of one is per round.
        wmp->failNoSoundOutput();
        wmp->deliver();
        ASSERT_EQ(prompts.messageTexts().size(), 1) << attempt;
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("No sound output"));
        EXPECT_EQ(prompts.lastMessage(), said);
        ASSERT_TRUE(player());
        wmp->play(); // the transport's Play
        wmp->deliver();
        EXPECT_EQ(wmp->playState(), platform::media::Playing) << attempt;
    }
    EXPECT_TRUE(player());
}

TEST_F(PlayCommandsTest, PlayOnAnEmptyGridDoesNothingAndOnAMissingFileSaysSo) {
    open();
    prompts.clear();
    // With no rows there is no current song. Nothing opens and nothing is said.
    w->mnuPopupPlay->trigger();
    EXPECT_FALSE(player());
    EXPECT_TRUE(prompts.asked().isEmpty()) << prompts.lastMessage().toStdString();

    // The main window is closed so that it opens again on the catalogue with the new row.
    unloadForms();
    // No file name, so song() writes no file and returns just the music folder, which the message
    // below quotes.
    song(QString(), QStringLiteral("No file"), QString());
    open();
    prompts.clear();
    w->cmdPlay->click();
    EXPECT_FALSE(player());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("File not found to play"));
    EXPECT_EQ(prompts.asked()[0].text,
              QStringLiteral("\"") + music +
                  QStringLiteral("\"\r\nnot found.\r\nIt may have been deleted or moved to a new location.  You can "
                                 "globally change music file locations by choosing:\r\n\"Change Music File "
                                 "Locations\" from the Edit menu."));
    EXPECT_EQ(prompts.asked()[0].icon, platform::ui::Icon::Exclamation);
    // PlayFromMain ends up set even though no player opened.
    EXPECT_TRUE(g().PlayFromMain) << "set whatever the test gave";
}

// ---------------------------------------------------------------- every displayed song

TEST_F(PlayCommandsTest, PlayAllListsThePlayableSongsInGridOrderAndWritesThemAsTheTemporaryList) {
    // In song-name order the rows are Ay, Bee, Cee, Dee and Eee. Bee's file is missing and Dee has
    // no file name, so both are passed over without a word. Eee's file exists but its name holds a
    // line break, so it is named in a message. Only Ay and Cee are played.
    const QString c = song(QStringLiteral("c.mp3"), QStringLiteral("Cee"), QString());
    song(QStringLiteral("gone.mp3"), QStringLiteral("Bee"), QStringLiteral("Gone"), false);
    const QString a = song(QStringLiteral("ä ö.flac"), QStringLiteral("Ay"), QStringLiteral("Ann"));
    song(QString(), QStringLiteral("Dee"), QString());
    song(QStringLiteral("line\nbreak.mp3"), QStringLiteral("Eee"), QString());
    open();
    // Sorting by song name puts Cee after Ay, so the list must follow the grid and not the order
    // the rows were added.
    w->Data1->setRecordSource(QStringLiteral("Select * from tblContacts Order By SongName"));
    w->Data1->refresh();
    w->cmdPlayAll->click();
    PlayForm *p = player();
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(entries(p->lbSongs), (QStringList{QStringLiteral("Ay <> Ann"), QStringLiteral("Cee")}));
    EXPECT_EQ(entries(p->lbSongURL), (QStringList{a, c}));
    // UTF-8, with every path, the last one too, followed by CR LF.
    EXPECT_EQ(tempList(), (a + QStringLiteral("\r\n") + c + QStringLiteral("\r\n")).toUtf8());
    // PlayPath points at the temporary list, not at a song.
    EXPECT_EQ(g().PlayPath, g().DataFolder + QStringLiteral("OVPlayList.m3u"));
    EXPECT_EQ(p->windowTitle(), QStringLiteral("All Songs"));
    EXPECT_EQ(p->lblNumSongs->text(), QStringLiteral("Number of songs: 2"));
    EXPECT_TRUE(p->cmdDelete->isHidden());
    // The song whose file is there but whose path no line of the list can hold is named.
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Songs not played"));
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("Not played because their paths hold a line break, which a play "
                                                      "list cannot hold (rename them to play them): 1 music file\r\n"
                                                      "    ") +
                                           music + QStringLiteral("line\\x0Abreak.mp3"));
    EXPECT_FALSE(platform::ui::findForm<core::MsgForm>()) << "the progress window is gone";
}

TEST_F(PlayCommandsTest, PlayAllWithNoPlayableSongSaysSoAndShowsNoPlayer) {
    song(QStringLiteral("gone.mp3"), QStringLiteral("Gone"), QString(), false);
    open();
    w->cmdPlayAll->click();
    EXPECT_FALSE(player());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("No music files found for these songs"));
    EXPECT_EQ(prompts.asked()[0].text, QStringLiteral("No music files found for the displayed songs.  They may have "
                                                      "changed folder locations or been deleted from this machine."));
    // Neither flag nor path is set, and no list is written, when nothing is found to play.
    EXPECT_FALSE(g().PlayFromMain);
    EXPECT_EQ(g().PlayPath, QString());
    EXPECT_EQ(tempList(), QByteArray("<none>"));
}

TEST_F(PlayCommandsTest, PlayAllAsksFromAThousandSongsAndRefusesAboveThirtyTwoThousand) {
    const struct {
        int songs;
        bool asks;
        bool refuses;
    } rows[] = {{999, false, false}, {1000, true, false}, {32000, true, false}, {32001, false, true}};
    int added = 0;
    open();
    for (const auto &row : rows) {
        // Adds only the difference, so the catalogue grows 999 → 1000 → 32000 → 32001 without
        // starting over.
        addPlainSongs(row.songs - added);
        added = row.songs;
        w->Data1->refresh();
        prompts.clear();
        // Every question is answered No, so a run that asks ends right there with one prompt.
        prompts.answer(platform::ui::Answer::No);
        w->mnuPlayAllSongs->trigger();
        const auto *last = prompts.lastAsked();
        ASSERT_TRUE(last) << row.songs;
        if (row.refuses) {
            EXPECT_EQ(last->title, QStringLiteral("Too many songs to play"));
            EXPECT_EQ(last->text, QStringLiteral("There are 32001 songs in the current list.  The maximum number of "
                                                 "songs you can put in a Play List is 32000."));
        } else if (row.asks) {
            EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Play All Confirmation")) << row.songs;
            EXPECT_EQ(prompts.asked()[0].text,
                      QStringLiteral("There are %1 songs in the current list.\r\n\r\nAre you sure you want to play "
                                     "all of them?")
                          .arg(row.songs));
            // The second button (No) is the default, so pressing Enter does not start thousands of
            // songs.
            EXPECT_EQ(prompts.asked()[0].defaultButton, platform::ui::DefaultButton::Second);
            EXPECT_EQ(prompts.asked().size(), 1) << "No ends the command";
        } else {
            // These rows have no files, so a run that asks nothing goes on to find nothing to
            // play.
            EXPECT_EQ(last->title, QStringLiteral("No music files found for these songs")) << "no question first";
        }
    }
}

TEST_F(PlayCommandsTest, PlayAllIntoADataFolderThatCannotBeWrittenReportsTheReason) {
    song(QStringLiteral("a.mp3"), QStringLiteral("A"), QString());
    open();
    // A folder that does not exist, so writing the temporary list fails while a playable song is
    // there.
    g().DataFolder = tmp.path() + QStringLiteral("/no such folder/");
    w->cmdPlayAll->click();
    EXPECT_FALSE(player());
    ASSERT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Play All Error"));
    EXPECT_TRUE(prompts.asked()[0].text.contains(QStringLiteral("no such folder")))
        << prompts.asked()[0].text.toStdString();
    EXPECT_EQ(prompts.asked()[0].icon, platform::ui::Icon::Critical);
}

// ---------------------------------------------------------------- folders

TEST_F(PlayCommandsTest, PlayFolderTakesTheMusicFilesOfOneFolderAndTheTreeCommandThoseBelowToo) {
    const QString root = tmp.path() + QStringLiteral("/tree/");
    QDir().mkpath(root + QStringLiteral("sub/deeper"));
    // A folder whose name ends in .mp3 must not be taken for a song.
    QDir().mkpath(root + QStringLiteral("only.mp3")); // a folder named like a music file
    // A file with real tags, so its title comes from the tag and not from the file name.
    QFile::copy(QStringLiteral(ORVALIS_TEST_DATA_DIR "/id3v24-utf8.mp3"), root + QStringLiteral("tagged.mp3"));
    // The names test a capital extension, a dot file, a non-music file, a file without an
    // extension, and a subfolder name with quotes, '#' and '&'. Neither .dot.mp3, picture.jpg nor
    // noext appears in either list.
    for (const char *name : {"plain.mp3", "Loud.FLAC", "clip.aac", ".dot.mp3", "picture.jpg", "noext",
                             "sub/deeper/x.ogg", "sub/y \"#&.wav"})
        testenv::writeFile(root + QString::fromUtf8(name), "x");
    open();
    g().WinMajorVersion = 6;
    // The one-folder command stores the folder it played here, and the tree command leaves it
    // alone. Both are checked.
    g().LastCopyFolder = QStringLiteral("/start/");

    prompts.clear();
    // Scripts the folder dialog's answer. The first prompt asked must be that dialog.
    prompts.answerFolder(root);
    w->mnuPlayFolder->trigger();
    EXPECT_EQ(prompts.asked()[0].kind, platform::ui::ScriptedPrompts::Asked::Kind::Folder);
    PlayForm *p = player();
    ASSERT_TRUE(p);
    const QStringList oneFolder = entries(p->lbSongURL);
    // Sorted by name without regard to case, so Loud.FLAC comes before plain.mp3.
    EXPECT_EQ(oneFolder, (QStringList{root + QStringLiteral("Loud.FLAC"), root + QStringLiteral("plain.mp3"),
                                      root + QStringLiteral("tagged.mp3")}));
    // A file without tags shows its file name and the artist "Unknown".
    EXPECT_EQ(entries(p->lbSongs)[1], QStringLiteral("plain.mp3 <> Unknown")) << "title and artist fall back";
    EXPECT_FALSE(entries(p->lbSongs)[2].startsWith(QStringLiteral("tagged.mp3"))) << "the tag's title";
    // The paths are written in list order, each followed by CR LF.
    EXPECT_EQ(tempList(), (oneFolder.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    EXPECT_EQ(p->windowTitle(), QStringLiteral("All Songs in Folder"));
    EXPECT_EQ(g().PlayCaption, root);
    EXPECT_EQ(p->lblNumSongs->text(), QStringLiteral("Number of songs: 3"));
    EXPECT_EQ(g().LastCopyFolder, root);
    EXPECT_FALSE(g().PlayFromFolder) << "cleared by the closing of the player it loads first";

    // The tree walk below still finds every file, so a leftover CancelScan must not cut it short.
    g().CancelScan = true; // as an earlier progress window leaves it
    g().LastCopyFolder = QStringLiteral("/start/");
    prompts.answerFolder(root);
    w->mnuPlayFolderAndSubfolders->trigger();
    p = player();
    ASSERT_TRUE(p);
    // A folder's own files come before those of its subfolders, and sub before sub/deeper.
    EXPECT_EQ(entries(p->lbSongURL),
              (QStringList{root + QStringLiteral("clip.aac"), root + QStringLiteral("Loud.FLAC"),
                           root + QStringLiteral("plain.mp3"), root + QStringLiteral("tagged.mp3"),
                           root + QStringLiteral("sub/y \"#&.wav"), root + QStringLiteral("sub/deeper/x.ogg")}));
    EXPECT_EQ(p->lbSongs->currentRow(), 0);
    // The tree command's title is the folder path, not "All Songs in Folder".
    EXPECT_EQ(p->windowTitle(), root);
    EXPECT_EQ(g().LastCopyFolder, QStringLiteral("/start/")) << "not changed by the tree command";
}

// A link named like a music file that leads to a device or a pipe is no music file: reading its
// tags would never end, or wait for a writer.
TEST_F(PlayCommandsTest, PlayFolderCancelledOrEmptyPlaysNothing) {
    const QString root = tmp.path() + QStringLiteral("/empty/");
    QDir().mkpath(root + QStringLiteral("sub"));
    testenv::writeFile(root + QStringLiteral("cover.jpg"), "x");
    // A named pipe, reached below through a link named fifo.mp3.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(tmp.file("pipe"), root + QStringLiteral("sub/fifo.mp3")));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), root + QStringLiteral("dev.mp3")));
    // Sixty seconds for the rest of the test, which expects neither link ever to be read as a
    // song.
    const testenv::Deadline deadline(std::chrono::seconds(60), "playing a folder of links to a device and a pipe");
    open();
    // Emptied, so the test can see what the command falls back to.
    g().LastCopyFolder.clear();
    prompts.clear();
    // The dialog is cancelled. Nothing plays, and the only prompt is the dialog itself.
    prompts.answerFolder(std::nullopt);
    w->mnuPlayFolder->trigger();
    EXPECT_FALSE(player());
    // Even when cancelled, an empty last folder becomes the music start folder followed by '/'.
    EXPECT_EQ(g().LastCopyFolder, core::StartFolders::music() + QLatin1Char('/'));
    EXPECT_EQ(prompts.asked().size(), 1);

    // The folder holds only a picture, an empty subfolder and the two links. Both commands must
    // find no song, set no flag and write no list.
    for (QAction *command : {w->mnuPlayFolder, w->mnuPlayFolderAndSubfolders}) {
        prompts.clear();
        prompts.answerFolder(root);
        command->trigger();
        EXPECT_FALSE(player());
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("No songs found to play"));
        EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("No music files found in this folder."));
        EXPECT_FALSE(g().PlayFromFolder);
        EXPECT_EQ(tempList(), QByteArray("<none>"));
    }
}

// A name that is not valid UTF-8 (an older system's, a share mounted without UTF-8) cannot be
// played from a text path, nor a path holding a line break from a line of the play list: the
// folder commands say which music files they passed over and why, also when nothing else is
// left to play.
TEST_F(PlayCommandsTest, PlayFolderNamesTheMusicFilesItCannotPlayForTheirNames) {
    const QString root = tmp.path() + QStringLiteral("/latin1/");
    QDir().mkpath(root + QStringLiteral("sub"));
    // Creates names from raw bytes that are not valid UTF-8, which QString paths cannot produce.
    testenv::RawNames raw(root);
    raw.put("caf\xe9.mp3");
    raw.put("cover \xe9.jpg"); // no music: not named
    // A trailing '/' makes a folder. The tree message names it once, as "1 folder with all it
    // holds", and not what it contains.
    raw.put("Caf\xe9/");
    raw.put("sub/d\xfc.flac");
    testenv::writeFile(root + QStringLiteral("ok.ogg"), "x");
    // The line break is only reached by the tree command, so only its message has the second
    // section.
    testenv::writeFile(root + QStringLiteral("sub/two\nlines.mp3"), "x");
    open();
    const QString lead = QStringLiteral("Not played because their names are not valid UTF-8 (rename them to play "
                                        "them): ");
    // The one-folder command does not descend, so it names only the file at the top. The byte is
    // shown in upper-case hex.
    const QString oneFolder = lead + QStringLiteral("1 music file\r\n    caf\\xE9.mp3");
    // The two reasons are separate sections, divided by a blank line (CR LF CR LF).
    const QString tree = lead +
                         QStringLiteral("2 music files, 1 folder with all it holds\r\n    Caf\\xE9/\r\n    "
                                        "caf\\xE9.mp3\r\n    sub/d\\xFC.flac\r\n\r\n") +
                         QStringLiteral("Not played because their paths hold a line break, which a play list cannot "
                                        "hold (rename them to play them): 1 music file\r\n    sub/two\\x0Alines.mp3");
    for (const auto &[command, text] :
         {std::pair{w->mnuPlayFolder, oneFolder}, std::pair{w->mnuPlayFolderAndSubfolders, tree}}) {
        SCOPED_TRACE(command->text().toStdString());
        // Closes any player from the previous round, so player() below finds this round's window.
        player::closePlayer(false);
        prompts.clear();
        prompts.answerFolder(root);
        command->trigger();
        // The folder dialog first, then the message.
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("Songs not played"));
        EXPECT_EQ(prompts.asked()[1].text, text);
        EXPECT_EQ(prompts.asked()[1].icon, platform::ui::Icon::Exclamation);
        ASSERT_TRUE(player());
        EXPECT_EQ(entries(player()->lbSongURL), QStringList{root + QStringLiteral("ok.ogg")});
    }
    // With ok.ogg gone, nothing playable is left in either command's reach.
    QFile::remove(root + QStringLiteral("ok.ogg"));
    for (const auto &[command, text] :
         {std::pair{w->mnuPlayFolder, oneFolder}, std::pair{w->mnuPlayFolderAndSubfolders, tree}}) {
        SCOPED_TRACE(command->text().toStdString());
        player::closePlayer(false);
        prompts.clear();
        prompts.answerFolder(root);
        command->trigger();
        EXPECT_FALSE(player());
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("No songs found to play"));
        // The "nothing found" text comes first, then a blank line, then the same names as before.
        EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("No music files found in this folder.\r\n\r\n") + text);
    }
}

// ---------------------------------------------------------------- the play-list file

TEST(PlayListFileTest, WritesEveryLineEndedByCrLfInUtf8AndReplacesTheOldFile) {
    testenv::TempFolder tmp;
    const QString file = tmp.path() + QStringLiteral("/list.m3u");
    // An old file of 5000 bytes. The result must be exactly the new lines, with no old bytes left
    // after them.
    testenv::writeFile(file, QByteArray(5000, 'x'));
    player::PlayListFile::write(file, {QStringLiteral("/m/é.mp3"), QStringLiteral("/m/b.mp3")});
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // é is written as two UTF-8 bytes, and each line ends in CR LF.
    EXPECT_EQ(f.readAll(), QByteArray("/m/\xc3\xa9.mp3\r\n/m/b.mp3\r\n"));
    f.close();
    // An empty list leaves an empty file, not the old content.
    player::PlayListFile::write(file, {});
    EXPECT_EQ(QFileInfo(file).size(), 0);
    // fits() rejects CR, LF and the empty string. Quotes, '#' and '&' are allowed.
    EXPECT_FALSE(player::PlayListFile::fits(QStringLiteral("/m/a\r.mp3")));
    EXPECT_FALSE(player::PlayListFile::fits(QStringLiteral("/m/a\n.mp3")));
    EXPECT_FALSE(player::PlayListFile::fits(QString()));
    EXPECT_TRUE(player::PlayListFile::fits(QStringLiteral("/m/\"#&.mp3")));
}

// A character beyond sixteen bits is one UTF-8 sequence of four bytes, also as the last of its
// line and among many lines.
TEST(PlayListFileTest, CharactersBeyondSixteenBitsAreWrittenAsOneUtf8Sequence) {
    testenv::TempFolder tmp;
    const QString file = tmp.path() + QStringLiteral("/list.m3u");
    QStringList lines;
    // 3000 lines, each ending in a character beyond sixteen bits.
    for (int i = 0; i < 3000; ++i)
        lines << QStringLiteral("/m/%1 \U0001F3B5").arg(i);
    player::PlayListFile::write(file, lines);
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Each line is its UTF-8 bytes plus two for CR LF. For example "/m/0 " is 5 bytes, the
    // character 4 and CR LF 2, giving 11. A character written as two halves would take 6 bytes and
    // change the total.
    EXPECT_EQ(bytes.size(), lines.join(QString()).toUtf8().size() + 2 * lines.size());
    EXPECT_TRUE(bytes.startsWith("/m/0 \xf0\x9f\x8e\xb5\r\n/m/1 \xf0\x9f\x8e\xb5\r\n"));
    EXPECT_TRUE(bytes.endsWith("/m/2999 \xf0\x9f\x8e\xb5\r\n"));
}

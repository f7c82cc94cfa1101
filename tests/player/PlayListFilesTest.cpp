// Play lists and text files: saving a list as an .m3u file (the prefix answers, the extension,
// replacing an old file, a failed write), and filling a list from a text file of "song, artist"
// lines (both orders, number prefixes, line ends, Latin-1, the track limit, a long file's
// progress and its stop).
#include "PlayListFixture.h"
#include "common/FileSizeLimit.h"

#include "core/MsgForm.h"
#include "core/StartFolders.h"
#include "platform/media/M3uList.h"
#include "platform/ui/MousePointer.h"
#include "player/PlayListFiles.h"
#include "player/PlayListImport.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTest>

#include <time.h>

namespace ui = platform::ui;
using player::PlayListFiles;
using player::PlayListImport;

namespace {
// Returns the marker "<missing>" when the file cannot be opened, so a file that was never written
// fails a byte comparison with that visible text instead of with empty bytes.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Fixture for saving the chosen list as an .m3u file: mixWith builds and selects the list, and
// save drives the menu command with scripted answers.
class M3uFileTest : public PlayListTest {
protected:
    // A list "Mix" of tracks with these stored paths ("" = no file name), chosen in the window.
    long mixWith(const QStringList &paths) {
        // Tracks get ListTrackID 1, 2, 3... in the order of paths, and an empty path is stored as
        // NULL, so a test can mix tracks with and without a file.
        const long id = addList(QStringLiteral("Mix"));
        for (int i = 0; i < paths.size(); ++i)
            db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, FileName) "
                                        "Values (?, ?, ?, ?)"),
                         {qlonglong(id), qlonglong(i + 1), QStringLiteral("T%1").arg(i),
                          paths[i].isEmpty() ? QVariant() : QVariant(paths[i])});
        // Opening the window and choosing "Mix" makes it the list mnuFileMakePlayListFile_Click
        // writes out.
        openPlayLists();
        chooseList(QStringLiteral("Mix"));
        return id;
    }
    // The answers are scripted in the order the command asks: the save dialog first, then the
    // prefix prompt. A nullopt prefix stands for a cancelled prompt, as the blank-prefix test
    // shows. The return value is the text of the last message shown.
    QString save(const QString &file, const std::optional<QString> &prefix) {
        prompts.answerFile(file);
        prompts.answerInput(prefix);
        pl->mnuFileMakePlayListFile_Click();
        return prompts.lastMessage();
    }
};

// ---------------------------------------------------------------- .m3u files

TEST_F(M3uFileTest, TracksWithFilesBecomeCrLfLinesInTrackOrder) {
    // The middle track has no file name, so it writes no line. The lines follow ListTrackID
    // ("/music/b" before "/music/a"), not the order of the paths.
    mixWith({QStringLiteral("/music/b/Two.mp3"), QString(), QStringLiteral("/music/a/One.flac")});
    const QString file = tmp.file(QStringLiteral("out.m3u"));
    // "this machine" leaves each stored path whole, and every line ends in CR LF, the last one
    // too.
    save(file, QStringLiteral("this machine"));
    EXPECT_EQ(readAll(file), QByteArray("/music/b/Two.mp3\r\n/music/a/One.flac\r\n"));

    // asked() holds every prompt in the order shown: the save dialog, the prefix input, then the
    // finishing message.
    const auto &asked = prompts.asked();
    ASSERT_GE(asked.size(), 3);
    EXPECT_EQ(asked[0].file.title, QStringLiteral("Save Play List as"));
    // The proposed file name is the list's name plus ".m3u".
    EXPECT_EQ(asked[0].file.fileName, QStringLiteral("Mix.m3u"));
    EXPECT_EQ(asked[0].file.filter, QStringLiteral("Playlist (*.m3u)|*.m3u|All Files (*.*)|*.*"));
    EXPECT_TRUE(asked[0].file.overwritePrompt);
    EXPECT_EQ(asked[1].inputRequest.title, QStringLiteral("File location prefix?"));
    EXPECT_EQ(asked[1].inputRequest.defaultText, QStringLiteral("this machine"));
    // The prefix prompt's text holds exactly two blank-line breaks.
    EXPECT_EQ(asked[1].inputRequest.prompt.count(QStringLiteral("\r\n\r\n")), 2);
    // The count in the title and in the text is the number of lines written (2), not the number of
    // tracks (3).
    EXPECT_EQ(asked[2].title, QStringLiteral("Finished - Record Count: 2"));
    EXPECT_EQ(asked[2].text, QStringLiteral("Number of song file names written to play list file\r\n   \"") + file +
                                 QStringLiteral("\"\r\n      2"));
}

// Traced cases: "  this machine" and " none" still count as the keywords, but "this machine " and
// "none " with a trailing blank do not. Nor does "This Machine", so the match is case-sensitive. A
// literal prefix keeps its leading blank. It gets a "/" only when it does not already end in "/"
// or "\\": "This Machine" gives "This Machine/One.mp3", while "E:\\Music\\" gives
// "E:\\Music\\One.mp3". Line breaks at either end of an answer are dropped.
TEST_F(M3uFileTest, PrefixAnswersDecideEachLine) {
    // Players trim the blanks and tabs in front of a line: a bare name starting with one gets
    // "./", while a full path or a prefix already stands before it.
    const QStringList paths{QStringLiteral("/music/a/One.mp3"), QStringLiteral("/x/Tw\"o #2 é.mp3"),
                            QStringLiteral("/m/ Three.mp3"), QStringLiteral("/m/\tFour.mp3")};
    // Each case pairs one prefix answer with the lines expected for the four paths, in order.
    const struct {
        const char *answer;
        QStringList lines;
    } cases[] = {
        {"this machine", paths},
        {"  this machine", paths},
        {"this machine ",
         {"this machine /One.mp3", "this machine /Tw\"o #2 é.mp3", "this machine / Three.mp3",
          "this machine /\tFour.mp3"}},
        {"This Machine",
         {"This Machine/One.mp3", "This Machine/Tw\"o #2 é.mp3", "This Machine/ Three.mp3", "This Machine/\tFour.mp3"}},
        {"none", {"One.mp3", "Tw\"o #2 é.mp3", "./ Three.mp3", "./\tFour.mp3"}},
        {" none", {"One.mp3", "Tw\"o #2 é.mp3", "./ Three.mp3", "./\tFour.mp3"}},
        {"none ", {"none /One.mp3", "none /Tw\"o #2 é.mp3", "none / Three.mp3", "none /\tFour.mp3"}},
        {"/media/usb/Music",
         {"/media/usb/Music/One.mp3", "/media/usb/Music/Tw\"o #2 é.mp3", "/media/usb/Music/ Three.mp3",
          "/media/usb/Music/\tFour.mp3"}},
        {" /media/usb/Music",
         {" /media/usb/Music/One.mp3", " /media/usb/Music/Tw\"o #2 é.mp3", " /media/usb/Music/ Three.mp3",
          " /media/usb/Music/\tFour.mp3"}},
        {"/media/usb/Music/",
         {"/media/usb/Music/One.mp3", "/media/usb/Music/Tw\"o #2 é.mp3", "/media/usb/Music/ Three.mp3",
          "/media/usb/Music/\tFour.mp3"}},
        {"E:\\Music\\",
         {"E:\\Music\\One.mp3", "E:\\Music\\Tw\"o #2 é.mp3", "E:\\Music\\ Three.mp3", "E:\\Music\\\tFour.mp3"}},

        // A path pasted from a terminal or a file brings its line break along: no line may hold one.
        {"/media/usb/Music/\n",
         {"/media/usb/Music/One.mp3", "/media/usb/Music/Tw\"o #2 é.mp3", "/media/usb/Music/ Three.mp3",
          "/media/usb/Music/\tFour.mp3"}},
        {"\r\nnone\r\n", {"One.mp3", "Tw\"o #2 é.mp3", "./ Three.mp3", "./\tFour.mp3"}},
    };
    // The file's text is those lines each ended by CR LF, a "#" name's "./" included.
    const QStringList withHash = paths + QStringList{QStringLiteral("/m/ #x")};
    // Each answer is checked twice: entries gives the per-track lines, and text must equal those
    // lines joined and ended by CR LF. withHash adds a name starting with a blank and "#", so text
    // cannot drop the "./" that entries gives it.
    for (const auto &c : cases) {
        const QString answer = QString::fromUtf8(c.answer);
        // The raw answer is streamed into the failure message so a failing case names itself.
        EXPECT_EQ(PlayListFiles::entries(paths, answer), c.lines) << c.answer;
        EXPECT_EQ(PlayListFiles::text(withHash, answer),
                  PlayListFiles::entries(withHash, answer).join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))
            << c.answer;
    }
}

// Two paths hold a line break (CR LF and LF alone) and one ends in "/", so three of the five
// tracks are skipped. Only One and Five are written.
TEST_F(M3uFileTest, PathsWithALineBreakAndFoldersAreLeftOutAndCounted) {
    mixWith({QStringLiteral("/music/One.mp3"), QStringLiteral("/music/Two\r\nThree.mp3"), QStringLiteral("/music/"),
             QStringLiteral("/music/Four\n.mp3"), QStringLiteral("/music/Five.mp3")});
    const QString file = tmp.file(QStringLiteral("out.m3u"));
    save(file, QStringLiteral("none"));
    // With "none" only the bare file names remain.
    EXPECT_EQ(readAll(file), QByteArray("One.mp3\r\nFive.mp3\r\n"));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Finished - Record Count: 2"));
    // The left-out count is added after a blank line, separate from the written count of 2.
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Number of song file names written to play list file\r\n   \"") +
                                         file +
                                         QStringLiteral("\"\r\n      2\r\n\r\nSongs left out (their stored file name "
                                                        "holds a line break or names a folder): 3"));
}

// In M3U a line starting with "#" is a directive or comment. With "none", "#9 Dream.mp3" therefore
// becomes "./#9 Dream.mp3", and " #1.mp3" gets "./" because it starts with a blank. With "this
// machine" each line starts with "/" and needs nothing.
TEST_F(M3uFileTest, ANameStartingWithAHashIsWrittenAsAFileAndReadBackAsOne) {
    const QStringList paths{QStringLiteral("/music/#9 Dream.mp3"), QStringLiteral("/music/ #1.mp3")};
    EXPECT_EQ(PlayListFiles::entries(paths, QStringLiteral("none")),
              QStringList({QStringLiteral("./#9 Dream.mp3"), QStringLiteral("./ #1.mp3")}));
    EXPECT_EQ(PlayListFiles::entries(paths, QStringLiteral("this machine")), paths);

    mixWith(paths);
    const QString file = tmp.file(QStringLiteral("hash.m3u"));
    save(file, QStringLiteral("none"));
    // Reading the saved file back must give two entries, each resolving against the .m3u file's
    // own folder to a file beside it. This shows the "./" lines read as files, not as comments.
    const QStringList read = platform::media::M3uList::read(file);
    ASSERT_EQ(read.size(), 2);
    EXPECT_EQ(platform::media::M3uList::resolve(file, read[0]), tmp.file(QStringLiteral("#9 Dream.mp3")));
    EXPECT_EQ(platform::media::M3uList::resolve(file, read[1]), tmp.file(QStringLiteral(" #1.mp3")));
}

// The extension test ignores case: "upper.M3U" is kept as it is. "notes.txt" does not end in .m3u,
// so it becomes "notes.txt.m3u".
TEST_F(M3uFileTest, ExtensionIsAddedUnlessPresentInAnyCase) {
    mixWith({QStringLiteral("/m/One.mp3")});
    save(tmp.file(QStringLiteral("upper.M3U")), QStringLiteral("none"));
    save(tmp.file(QStringLiteral("notes.txt")), QStringLiteral("none"));
    EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("upper.M3U"))));
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("upper.M3U.m3u"))));
    EXPECT_EQ(readAll(tmp.file(QStringLiteral("notes.txt.m3u"))), QByteArray("One.mp3\r\n"));
}

// With the single track lacking a file, the command reports that no file was created, and no file
// appears.
TEST_F(M3uFileTest, BlankPrefixCancelAndNoFilesWriteNothing) {
    mixWith({QString()});
    const QString file = tmp.file(QStringLiteral("x.m3u"));
    prompts.answerFile(file);
    pl->mnuFileMakePlayListFile_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("No sound files for these songs"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("No music files were associated with any of the songs in this "
                                                    "Play List, so Play List file was not created."));
    EXPECT_FALSE(QFile::exists(file));

    // Every track now has a file, so the prefix prompt is reached.
    db().execute(QStringLiteral("Update tblPlayListDetail Set FileName='/m/a.mp3'"));
    // A blank-only prefix and a cancelled prompt each stop quietly: only the dialog and the prompt
    // are recorded.
    for (const std::optional<QString> &answer :
         {std::optional<QString>(QStringLiteral("   ")), std::optional<QString>()}) {
        prompts.clear();
        save(file, answer);
        EXPECT_EQ(prompts.asked().size(), 2); // no message after the prompt
        EXPECT_FALSE(QFile::exists(file));
    }
    // A line break inside the prefix would split every line of the file in two.
    prompts.clear();
    // This break sits inside the prefix, unlike the trailing ones dropped in the prefix-answer
    // cases, so the save is refused.
    save(file, QStringLiteral("/media/usb\nMusic/"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("The prefix holds a line break, which no line of a play list file "
                                                    "can hold, so Play List file was not created."));
    EXPECT_FALSE(QFile::exists(file));
    prompts.clear();
    // No file answer is scripted here, and only the dialog itself is recorded.
    pl->mnuFileMakePlayListFile_Click(); // the save dialog cancelled
    EXPECT_EQ(prompts.asked().size(), 1);
}

// There are 200 lines of about 41 characters each, plus CR LF: roughly 8,800 bytes. The old file
// is 50 × 10 = 500 bytes.
TEST_F(M3uFileTest, ReplacingWritesTheWholeFileAndAFailedWriteKeepsTheOld) {
    QStringList many;
    for (int i = 0; i < 200; ++i)
        many << QStringLiteral("/music/long/folder/name/Song number %1.mp3").arg(i);
    mixWith(many);
    const QString file = tmp.file(QStringLiteral("Mix.m3u"));
    const QByteArray old = QByteArray("old line\r\n").repeated(50);
    testenv::writeFile(file, old);
    {
        // The limit lasts only inside this block, so the second save below runs without it.
        FileSizeLimit full(1024);
        save(file, QStringLiteral("this machine"));
    }
    // The failed write reports an error naming the file. The old bytes stay unchanged.
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Make PlayList Error"));
    EXPECT_TRUE(prompts.lastMessage().contains(file)) << prompts.lastMessage().toStdString();
    EXPECT_EQ(readAll(file), old);
    // Hidden files are included, and the pattern still finds one match. So no partial or temporary
    // copy is left beside Mix.m3u.
    EXPECT_EQ(QDir(tmp.path()).entryList({QStringLiteral("Mix.m3u*")}, QDir::Files | QDir::Hidden).size(), 1);

    // Outside the limit the replacement holds every line, not just the part of the file that fits.
    save(file, QStringLiteral("none"));
    EXPECT_EQ(readAll(file),
              PlayListFiles::entries(many, QStringLiteral("none")).join(QStringLiteral("\r\n")).toUtf8() + "\r\n");
}

// There are three runs: a cancelled dialog, a save into "lists", then another cancel. The expected
// folders (music, music, lists) show that a cancel changes nothing and a completed save becomes
// the next proposal.
TEST_F(M3uFileTest, SaveDialogProposesTheListsNameInTheMusicFolderThenWhereTheLastListWentThisRun) {
    mixWith({QStringLiteral("/m/One.mp3")});
    const QString lists = tmp.file(QStringLiteral("lists"));
    QDir().mkpath(lists);
    prompts.answerFile(std::nullopt);
    pl->mnuFileMakePlayListFile_Click();
    prompts.answerFile(lists + QStringLiteral("/Mix.m3u"));
    pl->mnuFileMakePlayListFile_Click();
    prompts.answerFile(std::nullopt);
    pl->mnuFileMakePlayListFile_Click();
    QList<ui::FileDialogRequest> files;
    // Only save-file requests are kept, skipping the prefix prompts and messages between them.
    for (const auto &a : prompts.asked())
        if (a.kind == ui::ScriptedPrompts::Asked::Kind::SaveFile)
            files << a.file;
    ASSERT_EQ(files.size(), 3);
    EXPECT_EQ(files[0].initialDir, core::StartFolders::music());
    EXPECT_EQ(files[1].initialDir, core::StartFolders::music());
    EXPECT_EQ(files[2].initialDir, lists);
    EXPECT_EQ(files[0].fileName, QStringLiteral("Mix.m3u"));

    // A name the folder can hold: a "/" would make a folder of what stands before it, and a name
    // over 255 bytes is one the dialog refuses to save.
    const long acdc = addList(QStringLiteral("AC/DC Hits"));
    addTracks(acdc, {QStringLiteral("Thunder")});
    pl->LoadHeaderCombo();
    chooseList(QStringLiteral("AC/DC Hits"));
    prompts.answerFile(std::nullopt);
    pl->mnuFileMakePlayListFile_Click();
    ASSERT_TRUE(prompts.lastAsked());
    // The "/" in the list's name is proposed as "-".
    EXPECT_EQ(prompts.lastAsked()->file.fileName, QStringLiteral("AC-DC Hits.m3u"));
    EXPECT_EQ(PlayListFiles::proposedName(QStringLiteral("Two\nlines")), QStringLiteral("Two lines.m3u"));
    // Each "é" is 2 UTF-8 bytes, so 300 of them are 600 bytes. Keeping 125 gives 250 + 4 for
    // ".m3u" = 254 ≤ 255, while 126 would give 256.
    const QString longName = PlayListFiles::proposedName(QString(300, QChar(0xE9)));
    EXPECT_LE(longName.toUtf8().size(), 255);
    EXPECT_EQ(longName, QString(125, QChar(0xE9)) + QStringLiteral(".m3u"));
}

// ---------------------------------------------------------------- populate

class PopulateTest : public PlayListTest {
protected:
    // Three catalogue songs are added. Moon River has a path, a file, an album and a year. St.
    // Elmo Road has only a file name. Café Noir has non-ASCII names and no file. Prompts are
    // cleared so each test sees only its own.
    void SetUp() override {
        PlayListTest::SetUp();
        addSong({{"SongName", "Moon River"},
                 {"Artist", "Andy Blue"},
                 {"PathName", "/m/"},
                 {"FileName", "moon.mp3"},
                 {"AlbumName", "Blue"},
                 {"Year", "1961"}});
        addSong({{"SongName", "St. Elmo Road"}, {"Artist", "Harbour Lights"}, {"FileName", "elmo.mp3"}});
        addSong({{"SongName", QStringLiteral("Café Noir")}, {"Artist", QStringLiteral("Zoë")}});
        list = addList(QStringLiteral("Mix"));
        openPlayLists();
        chooseList(QStringLiteral("Mix"));
        prompts.clear();
    }
    // Writes the file and scripts the answers that choose it for the next Populate.
    void answerPopulate(const QByteArray &bytes) {
        // The answers follow the command's own order: Yes to the confirmation, then the file
        // dialog.
        const QString file = tmp.file(QStringLiteral("songs.txt"));
        testenv::writeFile(file, bytes);
        prompts.answer(ui::Answer::Yes);
        prompts.answerFile(file);
    }
    void populate(const QByteArray &bytes) {
        answerPopulate(bytes);
        pl->mnuFilePopulate_Click();
    }
    long list = 0;
};

TEST_F(PopulateTest, LinesMatchInEitherOrderWithPrefixesParenthesesAndQuotes) {
    // All three line-end styles must give the same tracks. The rows are deleted on each pass so
    // numbering restarts at 1.
    const char *ends[] = {"\r\n", "\n", "\r"};
    for (const char *end : ends) {
        db().execute(QStringLiteral("Delete From tblPlayListDetail"));
        QByteArray text;
        // Traced lines: the reversed, differently-cased line still matches. The empty line, the
        // line without a comma, and the unknown song add nothing. "12." and "(live, 1962)" are
        // stripped. The period in "St." is kept. Quotes and the blank before the comma are
        // ignored. That gives five tracks.
        for (const char *line : {"Moon River, Andy Blue", "andy blue, MOON RIVER", "", "no comma here",
                                 "Nobody Knows, Unknown Band", "  12. Moon River, Andy Blue (live, 1962)",
                                 "St. Elmo Road, Harbour Lights", "\"Moon River\" , \"Andy Blue\""})
            text += QByteArray(line) + end;
        populate(text);
        EXPECT_EQ(stored(list),
                  QStringList({"1:Moon River", "2:Moon River", "3:Moon River", "4:St. Elmo Road", "5:Moon River"}))
            << QByteArray(end).toHex().constData();
        // Lines that found nothing produce no message of their own.
        EXPECT_EQ(prompts.messageTexts().size(), 1); // the confirmation only: no summary
        prompts.clear();
    }
    auto rs = db().openRecordset(QStringLiteral("select * from tblPlayListDetail where ListTrackID=1"));
    // The track's FileName joins the song's PathName and FileName: "/m/" + "moon.mp3".
    EXPECT_EQ(rs->value(QStringLiteral("FileName")).toString(), QStringLiteral("/m/moon.mp3"));
    EXPECT_EQ(rs->value(QStringLiteral("AlbumName")).toString(), QStringLiteral("Blue"));
    // Each added track keeps a link to its catalogue record.
    EXPECT_FALSE(rs->value(QStringLiteral("ContactRecordID")).isNull());
    EXPECT_EQ(pl->lbDetail->count(), 6); // reloaded: five tracks and the blank line
}

// A line that names one song with its artist and another, added earlier, with the two names
// the other way round: the song-artist match is the one added.
TEST_F(PopulateTest, TheSongArtistMatchWinsOverAnEarlierArtistSongMatch) {
    // Both added songs swap the names of songs from SetUp, so each line can be read both ways.
    addSong({{"SongName", "Andy Blue"}, {"Artist", "Moon River"}, {"FileName", "swapped.mp3"}});
    addSong({{"SongName", "Harbour Lights"}, {"Artist", "St. Elmo Road"}, {"FileName", "other.mp3"}});
    // "moon river, andy blue" stores Moon River, the song-artist reading. "Harbour Lights, St.
    // Elmo Road" now has a song-artist match in the song from 311. "Zoë, Café Noir" only matches
    // artist-song.
    populate("moon river, andy blue\r\nHarbour Lights, St. Elmo Road\r\nZoë, Café Noir\r\n");
    EXPECT_EQ(stored(list), QStringList({"1:Moon River", "2:Harbour Lights", QStringLiteral("3:Café Noir")}));
}

TEST_F(PopulateTest, Latin1AndUtf8FilesBothMatchAndBinaryOrEmptyFilesAddNothing) {
    populate(QByteArray());
    // The length is given explicitly because the bytes hold NULs, which would end a C string
    // early.
    populate(QByteArray("\0\x01,\xff\xfe\n\0,\0", 8));
    // Latin-1 bytes and UTF-8 with a byte-order mark both decode to Café Noir. Each file adds one
    // track.
    populate(QStringLiteral("Zoë, Café Noir\r\n").toLatin1());
    populate(QByteArray("\xEF\xBB\xBF") + QStringLiteral("Café Noir, Zoë").toUtf8());
    EXPECT_EQ(stored(list), QStringList({QStringLiteral("1:Café Noir"), QStringLiteral("2:Café Noir")}));
    // Four populates mean four confirmations. The empty and binary files add no message of their
    // own.
    EXPECT_EQ(prompts.messageTexts().size(), 4); // the confirmations alone
}

TEST_F(PopulateTest, NumberPrefixIsDigitsAndAPeriodOnly) {
    const struct {
        const char *line;
        const char *first, *second;
    } cases[] = {
        {"1. A, B", "A", "B"},
        {"  007.A,B", "A", "B"},
        {"St. Elmo Road, Harbour Lights", "St. Elmo Road", "Harbour Lights"},
        {"A.1, B", "A.1", "B"},
        {"A (x, y), B", "A", ""},
    };
    for (const auto &c : cases) {
        // parseLine returns the two names split at the comma, with a leading "digits and period"
        // prefix removed.
        const auto names = PlayListImport::parseLine(QString::fromLatin1(c.line));
        ASSERT_TRUE(names) << c.line;
        // "A.1" keeps its period because letters come before it, and "St." is not digits. A
        // parenthesis in the line leaves "A" and an empty second name.
        EXPECT_EQ(names->first, QString::fromLatin1(c.first)) << c.line;
        EXPECT_EQ(names->second, QString::fromLatin1(c.second)) << c.line;
    }
    // A number prefix with no comma after it still gives no result.
    EXPECT_FALSE(PlayListImport::parseLine(QStringLiteral("12. no comma")));
}

TEST_F(PopulateTest, TrackLimitStopsTheImportAndKeepsWhatWasAdded) {
    // One existing track at number 31999 leaves room for exactly one more under the 32,000 limit.
    addTracks(list, {QStringLiteral("Old")}, {31999});
    populate("Moon River, Andy Blue\r\nSt. Elmo Road, Harbour Lights\r\nMoon River, Andy Blue\r\n");
    // The first line takes 32000. The second line meets the limit, and the import stops, so the
    // third line, a valid match, is never added.
    EXPECT_EQ(stored(list), QStringList({"31999:Old", "32000:Moon River"}));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Not added"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("The current Play List has reached maximum size of 32,000 songs.  "
                                                    "Song not added to Play List."));
    // There are two messages: the confirmation and the limit notice.
    EXPECT_EQ(prompts.messageTexts().size(), 2);
}

TEST_F(PopulateTest, ALongFileShowsItsProgressAndAClickStopsItAfterTheLineInHand) {
    QByteArray text;
    for (int i = 0; i < 1001; ++i)
        text += i % 2 ? "Moon River, Andy Blue\r\n" : "Harbour Lights, St. Elmo Road\r\n";
    answerPopulate(text);
    // The import is built directly so a yield hook can replace the point where the window lets
    // input through.
    PlayListImport job(*pl);
    int yields = 0;
    QString caption;
    int bar = 0;
    // A fatal ASSERT inside this lambda leaves only the lambda, not the test.
    job.setInputYield([&] {
        auto *m = ui::findForm<core::MsgForm>();
        ASSERT_TRUE(m && m->isVisible());
        caption = m->windowTitle();
        bar = m->label1Width();
        // The click on the fifth yield ends the run after the fifth line, which is already stored.
        if (++yields == 5)
            QTest::mouseClick(m->Msg, Qt::LeftButton); // the user's stop
    });
    job.mnuFilePopulate_Click();
    EXPECT_EQ(yields, 5);
    EXPECT_EQ(caption, QStringLiteral("Adding songs to the Play List..."));
    // The bar width is the fraction read times the full width: 5 of 1001 lines.
    EXPECT_EQ(bar, int(5.0 / 1001 * core::MsgForm::BarFullWidth));
    // The five lines read stay, each found in its own order first, and the list shows them.
    EXPECT_EQ(stored(list),
              QStringList({"1:St. Elmo Road", "2:Moon River", "3:St. Elmo Road", "4:Moon River", "5:St. Elmo Road"}));
    EXPECT_EQ(pl->lbDetail->count(), 6);
    // After the stop, the progress form is unloaded and the mouse pointer is back to default.
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("MsgForm")));
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);

    // A thousand lines run without it.
    db().execute(QStringLiteral("Delete From tblPlayListDetail"));
    // This file has 1 + 999 = 1000 lines and gets no yields, while the 1001-line file does.
    text = "Moon River, Andy Blue\r\n" + QByteArray("no comma\r\n").repeated(999);
    answerPopulate(text);
    yields = 0;
    job.mnuFilePopulate_Click();
    EXPECT_EQ(yields, 0);
    EXPECT_EQ(stored(list), QStringList{"1:Moon River"});
}

// Each line is written on its own before the window lets the user act: a stop, a crash or
// another program's write at that moment never meets an open transaction.
TEST_F(PopulateTest, NoTransactionIsOpenWhenTheWindowYieldsToInput) {
    QByteArray text;
    for (int i = 0; i < 1001; ++i)
        text += i % 3 ? "Moon River, Andy Blue\r\n" : "Nobody, Unknown\r\n";
    answerPopulate(text);
    PlayListImport job(*pl);
    int yields = 0, open = 0, behind = 0;
    job.setInputYield([&] {
        ++yields;
        if (db().inTransaction())
            ++open;
        // After k lines have been read, (k + 2) / 3 of them are misses. For k = 1 that gives 0
        // matched, for k = 2 it gives 1, and for k = 4 it gives 2.
        const int matched = yields - (yields + 2) / 3; // lines 1, 4, 7, ... find nothing
        if (stored(list).size() != matched)
            ++behind;
    });
    job.mnuFilePopulate_Click();
    // One yield per line, so every line is followed by a check.
    EXPECT_EQ(yields, 1001);
    EXPECT_EQ(open, 0);
    EXPECT_EQ(behind, 0) << "a line's track is stored before the next yield";
    EXPECT_FALSE(db().inTransaction());
    EXPECT_EQ(stored(list).size(), 667);
}

// Every field an append takes from the catalogue reaches its own track column, whether the
// song is read by field names or by the fixed column order populate reads it in.
TEST_F(PopulateTest, EveryCatalogueFieldLandsInItsTrackColumn) {
    // Laid out by hand: the song's fields, as many as fit a line.
    // clang-format off
    addSong({{"SongName", "Say Yes"}, {"Artist", "Artist A"}, {"AlbumName", "Album B"}, {"TrackText", "Track C"},
             {"PathName", "/path/d/"}, {"FileName", "file e.mp3"}, {"Duration", "Duration F"}, {"Year", "Year G"},
             {"Rating", "Rating H"}, {"Composer", "Not taken"}, {"Notes", "Not taken"}});
    // clang-format on
    auto id = db().openRecordset(QStringLiteral("select Max(RecordID) from tblContacts"));
    // The highest RecordID is the song just added, the record the track should link to.
    const QString recordId = id->value(0).toString();
    id->close();
    // Composer and Notes hold values in the catalogue, but the expected track Notes is empty and
    // Composer has no column, so neither is copied.
    populate("Say Yes, Artist A\r\n");
    // Laid out by hand: the expected columns, in columns.
    // clang-format off
    const struct {
        const char *column, *value;
    } cases[] = {
        {"SongTitle", "Say Yes"},   {"ArtistName", "Artist A"},    {"AlbumName", "Album B"},
        {"Track", "Track C"},       {"FileName", "/path/d/file e.mp3"}, {"Duration", "Duration F"},
        {"Year", "Year G"},         {"Rating", "Rating H"},        {"Notes", ""},
    };
    // clang-format on
    auto rs = db().openRecordset(QStringLiteral("select * from tblPlayListDetail where ListID=%1").arg(list));
    ASSERT_EQ(rs->recordCount(), 1);
    for (const auto &c : cases)
        EXPECT_EQ(rs->value(QString::fromLatin1(c.column)).toString(), QString::fromLatin1(c.value)) << c.column;
    EXPECT_EQ(rs->value(QStringLiteral("ContactRecordID")).toString(), recordId);
    rs->close();

    // The ten fields are gathered in one fixed order so two reads of the same song compare as a
    // single list.
    const auto fieldsOf = [](const player::TrackFields &f) {
        return QVariantList{f.SongTitle, f.ArtistName, f.AlbumName, f.Track,           f.FileName,
                            f.Duration,  f.Year,       f.Rating,    f.ContactRecordID, f.Notes};
    };
    auto byName = db().openRecordset(QStringLiteral("select * from tblContacts where RecordID=") + recordId);
    // selectList supplies the column order that catalogueTrackInOrder reads by position. Equal
    // results show the order and the positions agree.
    auto inOrder = db().openRecordset(QStringLiteral("select ") + player::CatalogueColumns::selectList() +
                                      QStringLiteral(" from tblContacts where RecordID=") + recordId);
    EXPECT_EQ(fieldsOf(player::PlayListStore::catalogueTrackInOrder(*inOrder)),
              fieldsOf(player::PlayListStore::catalogueTrack(*byName)));
}

// A track's LastUpdated is the wall-clock time where the user is, not UTC.
TEST_F(PopulateTest, AddedTracksAreStampedWithTheLocalTime) {
    // The guard saves TZ and whether it was set, then restores or unsets it and calls tzset again
    // on exit. This keeps the zone change inside this test.
    struct Zone {
        QByteArray saved = qgetenv("TZ");
        bool had = qEnvironmentVariableIsSet("TZ");
        Zone() {
            // In POSIX TZ form, "-5:30" means 5½ hours ahead of UTC. tzset makes the C library
            // reread it.
            qputenv("TZ", "ORV-5:30"); // half an hour off any whole-hour zone
            tzset();
        }
        ~Zone() {
            had ? qputenv("TZ", saved) : qunsetenv("TZ");
            tzset();
        }
    } zone;
    // Both bounds are local time with a second of slack. A UTC stamp would be 5½ hours away and
    // fall outside them.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    populate("Moon River, Andy Blue\r\n");
    const QDateTime after = QDateTime::currentDateTime().addSecs(1);
    auto rs = db().openRecordset(QStringLiteral("select LastUpdated from tblPlayListDetail where ListID=%1").arg(list));
    ASSERT_FALSE(rs->eof());
    const QDateTime stamp = rs->value(0).toDateTime();
    EXPECT_GE(stamp, before) << stamp.toString(Qt::ISODate).toStdString();
    EXPECT_LE(stamp, after) << stamp.toString(Qt::ISODate).toStdString();
}

TEST_F(PopulateTest, RefusalsEndBeforeTheFileIsRead) {
    // A No at the confirmation ends the command before any file dialog.
    prompts.answer(ui::Answer::No);
    pl->mnuFilePopulate_Click();
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.asked()[0].title, QStringLiteral("Confirmation"));
    EXPECT_TRUE(prompts.asked()[0].text.endsWith(QStringLiteral("\r\nProceed?")));

    prompts.clear();
    // A current list name with no matching list is reported by name, using the title shown.
    core::g().CurrentPlayList = QStringLiteral("Gone");
    prompts.answer(ui::Answer::Yes);
    prompts.answerFile(tmp.file(QStringLiteral("any.txt")));
    pl->mnuFilePopulate_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Sub mnuPopupAddToPlaylist_Click"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("\"Gone\" Play list name not found."));

    prompts.clear();
    // With no current list the command stops after the confirmation.
    core::g().CurrentPlayList.clear();
    prompts.answer(ui::Answer::Yes);
    pl->mnuFilePopulate_Click();
    EXPECT_EQ(prompts.asked().size(), 1); // no file dialog

    prompts.clear();
    core::g().CurrentPlayList = QStringLiteral("Mix");
    prompts.answer(ui::Answer::Yes);
    prompts.answerFile(tmp.file(QStringLiteral("missing.txt")));
    pl->mnuFilePopulate_Click();
    // A missing file is reported by its name, and the pointer is restored after the failure.
    EXPECT_TRUE(prompts.lastMessage().contains(QStringLiteral("missing.txt"))) << prompts.lastMessage().toStdString();
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

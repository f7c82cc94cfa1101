// The music import on generated folder trees: what it stores, what it skips, what it counts,
// how it ends (normally, cancelled, with failures), and its small rules.
#include "ImportFixture.h"

#include "common/Deadline.h"

#include "import/ScanDriveForm.h"
#include "import/ScanFolderForm.h"
#include "platform/shell/DetailColumns.h"
#include "platform/ui/MousePointer.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <csignal>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace importtest;
namespace ui = platform::ui;

namespace {

// Builds the two count lines every Done box must start with, each ended by "\r\n" as
// import::doneText writes them, so tests can compare with startsWith and ignore the elapsed-time
// tail.
QString done(long added, long present) {
    return QStringLiteral("Number of songs added to database: %1\r\n"
                          "Number of songs not added because they were already in database: %2\r\n")
        .arg(added)
        .arg(present);
}

} // namespace

// Fixture whose makeTree lays out a mixed folder tree under music/; only the files with an
// accepted extension count as songs.
class ImportTreeTest : public ImportTest {
protected:
    // Music of every kind in nested folders, with things the import must pass over.
    void makeTree() {
        put("id3v24-utf8.mp3", "a.mp3");
        put("untagged.mp3", "Track.MP3");
        put("empty.mp3", "empty.mp3");     // no audio, no tags
        put("zeros.flac", "damaged.flac"); // a FLAC file that is all zeros
        putText("notes.txt");
        putText("cover.jpg");
        // Stored as FLAC although it holds text: acceptedExtension judges the last four
        // characters, as "xflac" gives ".flac" in the rules test.
        putText("flac");                    // a name whose tail only looks like an extension
        QDir().mkpath(music + "album.mp3"); // a folder named like a music file
        put("flac-utf8.flac", "sub/b.flac");
        put("vorbis-utf8.ogg", "sub/c.ogg");
        put("m4a-faststart.m4a", "sub/deeper/d.m4a");
        put("wav-id3-info.wav", "sub/deeper/e.wav");
        put("id3v24-utf8.mp3", ".hidden/x.mp3"); // hidden folders are not walked
        put("id3v24-utf8.mp3", "sub/.y.mp3");    // nor hidden files listed
        // music/sub/loop points back at music/, so a walk that followed links without a guard
        // would meet every file again under a longer path.
        QFile::link(music, music + "sub/loop");  // a link back up the tree
    }
    // Nine of the files put above qualify: the four at the top (including the all-zero and empty
    // ones), the text file named "flac", and the four under sub/. Skipped are notes.txt,
    // cover.jpg, album.mp3 (a folder), the hidden folder, the hidden file and anything reached
    // through loop.
    static constexpr long TreeSongs = 9; // a, Track, empty, damaged, flac, b, c, d, e
};

TEST_F(ImportTreeTest, FolderTreeStoresEveryMusicFileOnceWithItsFields) {
    makeTree();
    const auto r = importFolder(music);

    EXPECT_FALSE(r.cancelled);
    EXPECT_EQ(r.added, TreeSongs);
    // The catalogue count is checked as well as r.added, so a song stored twice under loop/ would
    // show up here even if the counter were right.
    EXPECT_EQ(songCount(), TreeSongs); // the link loop added nothing twice
    const auto all = songs();
    EXPECT_EQ(all.size(), TreeSongs);
    // Keys are PathName + FileName, as songs() builds them, so a stored path under loop/ or
    // .hidden shows in the key.
    for (const QString &p : all.keys())
        EXPECT_FALSE(p.contains("/loop/") || p.contains(".hidden") || p.endsWith(".txt") || p.endsWith(".y.mp3"))
            << p.toStdString();

    const QVariantMap a = all.value(music + "a.mp3");
    EXPECT_EQ(a.value("PathName").toString(), music);
    EXPECT_EQ(a.value("FileName").toString(), "a.mp3");
    EXPECT_EQ(a.value("FileType").toString(), "MP3");
    EXPECT_EQ(a.value("SongName").toString(), QString::fromUtf8("Żółw tańczy"));
    EXPECT_EQ(a.value("Artist").toString(), QString::fromUtf8("Sigrún Ødegård"));
    EXPECT_EQ(a.value("AlbumName").toString(), QString::fromUtf8("Café 東京"));
    const qint64 bytes = QFileInfo(music + "a.mp3").size();
    // FileSizeNum is the size in mebibytes: a 2,097,152-byte file gives 2.0.
    EXPECT_DOUBLE_EQ(a.value("FileSizeNum").toDouble(), double(bytes) / 1048576.0);
    EXPECT_EQ(a.value("FileSize").toString(), platform::shell::sizeText(bytes));
    EXPECT_TRUE(a.value("DateUpdated").toDateTime().isValid());
    const QString bitRate = a.value("bitRate").toString();
    // A bit rate is either absent, at least 99, or zero-padded to three digits by finishedBitRate
    // (96kbps becomes 096kbps), so a value like "96kbps" unpadded would fail here.
    EXPECT_TRUE(bitRate.isEmpty() || import::leadingNumber(bitRate) >= 99 || bitRate.startsWith(QLatin1Char('0')))
        << bitRate.toStdString();

    const QVariantMap upper = all.value(music + "Track.MP3");
    EXPECT_EQ(upper.value("FileType").toString(), "MP3");
    EXPECT_EQ(upper.value("SongName").toString(), "Track.MP3"); // untagged: the file name
    EXPECT_EQ(upper.value("Artist").toString(), "Unknown");

    // Damaged files are stored with what could be read.
    EXPECT_EQ(all.value(music + "empty.mp3").value("SongName").toString(), "empty.mp3");
    EXPECT_EQ(all.value(music + "empty.mp3").value("Duration").toString(), ""); // no length, not 00:00:00
    EXPECT_EQ(all.value(music + "damaged.flac").value("Duration").toString(), "");
    EXPECT_EQ(all.value(music + "damaged.flac").value("FileType").toString(), "FLAC");
    EXPECT_EQ(all.value(music + "flac").value("FileType").toString(), "FLAC");

    EXPECT_EQ(all.value(music + "sub/b.flac").value("Artist").toString(), QString::fromUtf8("Sigrún Ødegård"));
    EXPECT_EQ(all.value(music + "sub/deeper/d.m4a").value("FileType").toString(), "M4A");
    EXPECT_EQ(all.value(music + "sub/deeper/e.wav").value("PathName").toString(), music + "sub/deeper/");

    // Exactly one message box: the summary, with no error box before it.
    ASSERT_EQ(prompts.messageTexts().size(), 1);
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(TreeSongs, 0))) << prompts.lastMessage().toStdString();
    EXPECT_EQ(prompts.lastAsked()->title, "Done");
}

TEST_F(ImportTreeTest, SecondImportAddsNothingAndCountsEverySongAsPresent) {
    makeTree();
    importFolder(music);
    // Clears the first run's prompts so lastMessage below is the second run's summary.
    prompts.clear();

    const auto r = importFolder(music);
    EXPECT_EQ(r.added, 0);
    EXPECT_EQ(r.present, TreeSongs);
    EXPECT_EQ(songCount(), TreeSongs);
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(0, TreeSongs)));
}

TEST_F(ImportTreeTest, FileCataloguedBeforeIsCountedNotAdded) {
    put("id3v24-utf8.mp3", "a.mp3");
    put("untagged.mp3", "b.mp3");
    // A row for a.mp3 put in by hand with its own SongName; the import must count it as present
    // and leave 'mine' in place rather than overwrite it.
    core::g().Db->execute(
        QStringLiteral("Insert Into tblContacts (PathName, FileName, SongName) Values ('%1', 'a.mp3', 'mine')")
            .arg(music));

    const auto r = importFolder(music);
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(r.present, 1);
    EXPECT_EQ(songs().value(music + "a.mp3").value("SongName").toString(), "mine");
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(1, 1)));
}

TEST_F(ImportTreeTest, CatalogueWithoutThePathFileIndexStillAddsEachNewFileOnce) {
    put("id3v24-utf8.mp3", "a.mp3");
    put("untagged.mp3", "b.mp3");
    put("untagged.mp3", "sub/c.mp3");
    // Without the index on path and file name, the lookup for an existing row must still find
    // a.mp3, and the second run must find all three.
    ASSERT_EQ(sqlite3_exec(core::g().Db->handle(), "DROP INDEX tblContacts__PathFile", nullptr, nullptr, nullptr),
              SQLITE_OK);
    core::g().Db->execute(
        QStringLiteral("Insert Into tblContacts (PathName, FileName, SongName) Values (?, 'a.mp3', 'mine')"), {music});

    auto r = importFolder(music);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(r.present, 1);
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(2, 1))) << prompts.lastMessage().toStdString();

    r = importFolder(music);
    EXPECT_EQ(r.added, 0);
    // All three files, the hand-made row and the two added, are now found as present.
    EXPECT_EQ(r.present, 3);
    EXPECT_EQ(songCount(), 3);
}

TEST_F(ImportTreeTest, EndsWithMainWindowShownAndAllSongsInTheGrid) {
    makeTree();
    importFolder(music);
    // The main window is hidden once when the scan starts and shown once at its end.
    EXPECT_EQ(host.visibility, (QList<bool>{false, true}));
    EXPECT_EQ(host.showAll, 1);
    // showAllSongs reads the count when called, so 9 here means the grid was refreshed only after
    // every song was stored.
    EXPECT_EQ(host.songsAtShowAll, TreeSongs);
    EXPECT_EQ(host.artistButton, 1);
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanFolderForm")));
    EXPECT_FALSE(core::g().CancelScan);
    EXPECT_EQ(core::g().LastCopyFolder, music);
    EXPECT_FALSE(core::g().Db->inTransaction());
}

TEST_F(ImportTreeTest, WhileItRunsTheFolderScanWindowShowsTheScanItsCountsAndItsBarUnderTheNormalPointer) {
    for (int i = 0; i < 24; ++i)
        put("untagged.mp3", QStringLiteral("f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
    QStringList seen;
    // The host's yield takes the place of the import's input yield, so this lambda runs inside the
    // scan; it records the window only once, when 20 items have been read.
    host.yield = [&] {
        auto *f = ui::findForm<import::ScanFolderForm>();
        if (!f || !seen.isEmpty() || f->lblRecsRead->text() != QLatin1String("20"))
            return;
        seen << f->windowTitle() << f->Msg->text() << f->Msg->font().family()
             << QString::number(f->Msg->font().pointSize()) << f->lblRecsReadLabel->text() << f->lblRecsRead->text()
             << f->lblRecsAddedLabel->text() << f->lblRecsAdded->text() << QString::number(f->label1Width());
        EXPECT_TRUE(f->isVisible());
        EXPECT_TRUE(f->Frame1->isVisible() && f->Label1->isVisible());
        // The Cancel button must not look busy.
        EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    };
    // Worked number for the bar: 6300 × 20 / 24 = 5250.
    importFolder(music);
    // The bar: 20 of the 24 items the listing announced, of its full 6300 twips.
    EXPECT_EQ(seen, (QStringList{"Add a Folder of Music Files", "Scanning in progress...\nPlease wait...", "Arial",
                                 "20", "Files read:", "20", "Songs found:", "10", "5250"}));
}

TEST_F(ImportTreeTest, EmptyTreeReportsZeroes) {
    putText("readme.txt");
    const auto r = importFolder(music);
    EXPECT_EQ(r.added, 0);
    // The text file is still one item read, though no song.
    EXPECT_EQ(r.read, 1);
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(0, 0)));
}

TEST_F(ImportTreeTest, LongPathIsStoredWholeSoTheNextImportFindsIt) {
    QString deep;
    // Each segment is 36 characters, so the loop stops after nine of them, at 324 characters of
    // folders, before the file name is added.
    while (deep.size() < 300)
        deep += QStringLiteral("a-rather-long-folder-name-for-music/");
    put("id3v24-utf8.mp3", deep + "song-with-a-long-name.mp3");

    importFolder(music);
    const auto all = songs();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all.first().value("PathName").toString(), music + deep);
    // The stored path plus file name must name the real file, so nothing was cut short.
    EXPECT_TRUE(QFileInfo::exists(all.firstKey()));

    importFolder(music);
    EXPECT_EQ(songCount(), 1);
    EXPECT_EQ(host.last.present, 1);
}

TEST_F(ImportTreeTest, NamesThatAreNotValidUtf8AreCountedAndShownInTheDoneBox) {
    // Latin-1 names, as an older system or a share mounted without UTF-8 writes them.
    QFile fixture(QStringLiteral(ORVALIS_TEST_DATA_DIR "/untagged.mp3"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const QByteArray song = fixture.readAll();
    // RawNames writes names as raw bytes under music/, bypassing Qt's encoding of file names.
    testenv::RawNames raw(music);
    put("id3v24-utf8.mp3", "a.mp3");
    put("untagged.mp3", QString::fromUtf8("Café.mp3")); // valid UTF-8: stored
    put("untagged.mp3", "sub/b.mp3");
    // Each Latin-1 name below is counted as undecodable and listed in the Done box with its bad
    // bytes shown as \xNN escapes.
    raw.put("Chanson \xe9t\xe9.mp3", song);
    raw.put("cover \xe9.jpg", song); // no music: not counted
    // A folder with an undecodable name counts once, with everything inside it, and its own files
    // are not counted again.
    raw.put("Caf\xe9/");
    raw.put("Caf\xe9/inside.mp3", song);
    raw.put("sub/d\xfc.flac", song);
    const QString skipped = QStringLiteral("Not added because their names are not valid UTF-8 (rename them to add "
                                           "them): ");
    struct Case {
        const char *what;
        QString fileName;
        bool drive;
        long added;
        QString text;
    };
    // The same tree read three ways: walking the folder, as a volume, and asking for one
    // undecodable file by name.
    const Case cases[] = {
        {"folder tree",
         {},
         false,
         3,
         skipped + "2 music files, 1 folder with all it holds\r\n    Caf\\xE9/\r\n    Chanson \\xE9t\\xE9.mp3\r\n"
                   "    sub/d\\xFC.flac"},
        {"whole drive",
         {},
         true,
         3,
         skipped + "2 music files, 1 folder with all it holds\r\n    Caf\\xE9/\r\n    Chanson \\xE9t\\xE9.mp3\r\n"
                   "    sub/d\\xFC.flac"},
        {"one file", QString::fromUtf8(QByteArray("Chanson \xe9t\xe9.mp3")), false, 0,
         skipped + "1 music file\r\n    Chanson \\xE9t\\xE9.mp3"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty catalogue so its added count stands alone.
        core::g().Db->execute(QStringLiteral("Delete From tblContacts"));
        prompts.clear();
        const auto r = importFolder(music, c.fileName, c.drive);
        EXPECT_EQ(r.added, c.added);
        // A whole tree gives two files and one folder; the one-file case counts only the file
        // asked for.
        EXPECT_EQ(r.undecodableFiles + r.undecodableFolders, c.fileName.isEmpty() ? 3 : 1);
        EXPECT_EQ(prompts.lastAsked()->title, "Done");
        EXPECT_TRUE(
            prompts.lastMessage().startsWith(done(c.added, 0) + "\r\n" + c.text + "\r\n\r\nTotal elapsed time: "))
            << prompts.lastMessage().toStdString();
    }
    // Only the last case's rows remain, and it added none.
    EXPECT_EQ(songCount(), 0); // the one file asked for could not be added
}

TEST_F(ImportTreeTest, RefusedRecordIsNotCountedAndTheScanGoesOn) {
    put("id3v24-utf8.mp3", "a.mp3");
    put("untagged.mp3", "b.mp3");
    put("untagged.mp3", "sub/c.mp3");
    char *error = nullptr;
    // The trigger aborts only b.mp3's insert; the scan must drop that one song from the counts and
    // go on to sub/c.mp3.
    ASSERT_EQ(sqlite3_exec(core::g().Db->handle(),
                           "CREATE TRIGGER refuse BEFORE INSERT ON tblContacts WHEN NEW.FileName = 'b.mp3' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END",
                           nullptr, nullptr, &error),
              SQLITE_OK);

    const auto r = importFolder(music);
    EXPECT_EQ(r.added, 2);
    EXPECT_EQ(songCount(), 2);
    EXPECT_TRUE(songs().contains(music + "sub/c.mp3"));
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(2, 0)));
}

TEST_F(ImportTreeTest, FolderThatVanishesOrCannotBeReadIsPassedOver) {
    put("untagged.mp3", "a/1.mp3");
    put("untagged.mp3", "b/2.mp3");
    put("untagged.mp3", "c/3.mp3");
    put("untagged.mp3", "z.mp3");
    // Root reads b/ regardless of its mode bits, so the expectations for b/2.mp3 and the added
    // count depend on this.
    const bool root = ::geteuid() == 0; // permissions do not stop root
    if (!root)
        QFile::setPermissions(music + "b", QFileDevice::Permissions());
    int yields = 0;
    host.yield = [&] {
        // On the first yield c/ is deleted, after the walk has listed it but before its files are
        // read.
        if (++yields == 1)
            QDir(music + "c").removeRecursively(); // gone between the walk and its turn
    };

    const auto r = importFolder(music);
    // Restores b/ so the temporary tree can be read and removed again whatever the outcome.
    QFile::setPermissions(music + "b", QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    EXPECT_FALSE(songs().contains(music + "c/3.mp3"));
    EXPECT_TRUE(songs().contains(music + "a/1.mp3"));
    EXPECT_TRUE(songs().contains(music + "z.mp3"));
    EXPECT_EQ(songs().contains(music + "b/2.mp3"), root);
    EXPECT_EQ(r.added, root ? 3 : 2);
    EXPECT_FALSE(core::g().Db->inTransaction());
}

// A link named like a music file that leads to a device or a pipe is no music file: reading the
// device never ends and opening the pipe waits for a writer, on the thread that Cancel needs.
TEST_F(ImportTreeTest, LinksToADeviceOrAPipeArePassedOverAndTheScanEnds) {
    put("untagged.mp3", "a.mp3");
    // The pipe is made outside music/, so it is reached only through the fifo.mp3 link.
    ASSERT_EQ(::mkfifo(QFile::encodeName(tmp.file("pipe")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link("/dev/zero", music + "dev.mp3"));
    ASSERT_TRUE(QFile::link(tmp.file("pipe"), music + "fifo.mp3"));
    // pipe.mp3 is a named pipe lying directly in music/, with a music file's name.
    ASSERT_EQ(::mkfifo(QFile::encodeName(music + "pipe.mp3").constData(), 0600), 0);
    // Turns a scan that blocks on the device or a pipe into a failure after 60 seconds instead of
    // a hang.
    const testenv::Deadline deadline(std::chrono::seconds(60), "an import of links to a device and a pipe");
    struct Case {
        const char *fileName;
        bool drive;
        long added;
    };
    for (const Case &c :
         {Case{"", false, 1}, Case{"", true, 1}, Case{"dev.mp3", false, 0}, Case{"fifo.mp3", false, 0}}) {
        SCOPED_TRACE(c.fileName);
        core::g().Db->execute(QStringLiteral("Delete From tblContacts"));
        const auto r = importFolder(music, QString::fromLatin1(c.fileName), c.drive);
        EXPECT_FALSE(r.cancelled);
        EXPECT_EQ(r.added, c.added);
        EXPECT_EQ(r.read, 1) << "only the music file is an item";
        // A volume scan announces no expected item count; a folder scan announces one, the lone
        // music file.
        EXPECT_EQ(r.expected, c.drive ? 0 : 1);
        EXPECT_TRUE(prompts.lastMessage().startsWith(done(c.added, 0)));
    }
}

TEST_F(ImportTreeTest, CancelInAFolderKeepsWhatWasStoredThereAndBefore) {
    // music/ holds its two subfolders and 12 files (items 1-14), s1/ and s2/ 12 files each.
    for (int i = 0; i < 12; ++i) {
        // Items in music/ are the 12 files and the two subfolders, 14 in all; s1/'s files follow
        // as items 15 to 26, so the 20th item is s1's sixth file.
        put("untagged.mp3", QStringLiteral("f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        put("untagged.mp3", QStringLiteral("s1/f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        put("untagged.mp3", QStringLiteral("s2/f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
    }
    host.yield = [] {
        auto *f = ui::findForm<import::ScanFolderForm>();
        // Clicking Cancel at the yield of the 20th item; that item is still stored, so 12 + 6
        // songs remain.
        if (f && f->lblRecsRead->text() == QLatin1String("20"))
            f->cmdCancel->click();
    };

    const auto r = importFolder(music);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.read, 20);
    EXPECT_EQ(songCount(), 12 + 6);                // the 20th item (s1's 6th file) was still taken
    EXPECT_TRUE(prompts.messageTexts().isEmpty()); // no summary
    EXPECT_EQ(host.showAll, 1);
    EXPECT_TRUE(host.visible);
    // The cancel flag is cleared again at the end, so a later import does not start already
    // cancelled.
    EXPECT_FALSE(core::g().CancelScan);
    EXPECT_FALSE(core::g().Db->inTransaction());
    ui::flushUnloadedForms();
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanFolderForm")));
}

// A kill while a folder's songs wait for their commit: the catalogue holds the folders committed
// before it, each whole, with every index in step with the songs, and a second import adds the
// rest. Folders are committed one by one, or together while the import is young.
TEST_F(ImportTreeTest, KillInAFolderLeavesTheFoldersCommittedBeforeWholeAndEveryIndexSound) {
    for (int i = 0; i < 12; ++i) {
        put("untagged.mp3", QStringLiteral("f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
        put("untagged.mp3", QStringLiteral("s1/f%1.mp3").arg(i, 2, 10, QLatin1Char('0')));
    }
    const QString path = core::g().DatabasePath;
    // Counts rows through a given connection, returning -1 when the statement cannot be prepared
    // or stepped.
    const auto count = [](sqlite3 *h) {
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(h, "SELECT count(*) FROM tblContacts", -1, &s, nullptr);
        const int n = s && sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int(s, 0) : -1;
        sqlite3_finalize(s);
        return n;
    };
    struct Case {
        int commitEveryMs;
        int kept;
    };
    // With commits after every folder, the 12 top-level songs are committed before s1 begins; with
    // a 60-second batch nothing is committed yet, so a second connection sees 0.
    for (const Case c : {Case{0, 12}, Case{60000, 0}}) {
        SCOPED_TRACE(c.commitEveryMs);
        // EXPECT_EXIT runs the lambda in a child process, which must open its own connection to
        // the same file.
        core::g().Db.reset(); // the child opens the catalogue for itself
        const auto killedInS1 = [&] {
            core::g().Db = platform::db::Database::open(path);
            sqlite3 *other = nullptr;
            // A second, read-only connection sees only committed rows, which is how the lambda
            // tells stored from committed.
            sqlite3_open_v2(QFile::encodeName(path).constData(), &other, SQLITE_OPEN_READONLY, nullptr);
            host.commitEveryMs = c.commitEveryMs;
            host.yield = [&] {
                // Songs of s1 stored and not committed yet.
                if (count(core::g().Db->handle()) > 12 && count(other) == c.kept)
                    ::raise(SIGKILL);
            };
            importFolder(music);
        };
        EXPECT_EXIT(killedInS1(), ::testing::KilledBySignal(SIGKILL), "");

        core::g().Db = platform::db::Database::open(path);
        // After the kill the file holds only what was committed: 12 or 0 rows, none from s1.
        EXPECT_EQ(songCount(), c.kept);
        for (const QString &key : songs().keys())
            EXPECT_FALSE(key.contains(QLatin1String("/s1/"))) << key.toStdString();
        sqlite3_stmt *s = nullptr;
        sqlite3_prepare_v2(core::g().Db->handle(), "PRAGMA integrity_check", -1, &s, nullptr);
        ASSERT_EQ(sqlite3_step(s), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char *>(sqlite3_column_text(s, 0)), "ok");
        sqlite3_finalize(s);
        host.yield = nullptr;
        // 24 - 12 = 12 added in the first case, 24 in the second.
        EXPECT_EQ(importFolder(music).added, 24 - c.kept);
        EXPECT_EQ(songCount(), 24);
        core::g().Db->execute(QStringLiteral("Delete * from tblContacts"));
    }
}

TEST_F(ImportTreeTest, CancelWhileListingFoldersAddsNothing) {
    makeTree();
    // Closing the scan window as soon as it is shown: the walk stops at once.
    QTimer::singleShot(0, [] {
        if (auto *f = ui::findForm<import::ScanFolderForm>())
            f->close();
    });
    const auto r = importFolder(music);
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(songCount(), 0);
    EXPECT_TRUE(prompts.messageTexts().isEmpty());
    EXPECT_TRUE(host.visible);
    EXPECT_EQ(host.showAll, 1);
}

TEST_F(ImportTreeTest, OneFileModeAddsOnlyThatFileOfTheFolder) {
    put("id3v24-utf8.mp3", "a.mp3");
    put("untagged.mp3", "b.mp3");
    put("untagged.mp3", "sub/a.mp3");
    // The text files are items read after a.mp3, so the scan is still writing progress after the
    // one file was taken.
    for (int i = 0; i < 8; ++i) // enough items for a progress write after the file was taken
        putText(QStringLiteral("z%1.txt").arg(i));
    QString title;
    host.yield = [&] {
        if (auto *f = ui::findForm<import::ScanFolderForm>())
            title = f->windowTitle();
    };
    // One-file mode: only music/a.mp3 matches, not sub/a.mp3 nor b.mp3.
    const auto r = importFolder(music, "a.mp3");
    EXPECT_EQ(r.added, 1);
    EXPECT_EQ(songs().keys(), QStringList{music + "a.mp3"});
    EXPECT_EQ(title, "Add One Music File");
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(1, 0)));
    // The name is compared exactly.
    importFolder(music, "B.mp3");
    EXPECT_EQ(songCount(), 1);
}

TEST_F(ImportTreeTest, VolumeModeUsesTheDriveWindowAndLeavesItOpenWithExit) {
    makeTree();
    auto *drive = ui::form<import::ScanDriveForm>();
    // Set to "Cancel" before the scan, so the check below shows the import puts "Exit" back on the
    // button.
    drive->cmdExit->setText("Cancel");
    const auto r = importFolder(music, {}, true);
    EXPECT_EQ(r.added, TreeSongs);
    EXPECT_EQ(r.expected, 0);
    EXPECT_EQ(drive->lblRecsAddedLabel->text(), "Songs found:");
    EXPECT_EQ(drive->lblRecsReadLabel->text(), "Files read:");
    EXPECT_EQ(drive->cmdExit->text(), "Exit");
    // The drive window stays loaded after a volume scan; the folder window is not loaded at all.
    EXPECT_TRUE(ui::isLoaded(drive));
    EXPECT_GE(drive->progressWidth(), 100);
    EXPECT_FALSE(ui::isLoaded(QStringLiteral("ScanFolderForm")));
    EXPECT_TRUE(prompts.lastMessage().startsWith(done(TreeSongs, 0)));
}

// ---- the small rules

TEST(ImportRules, AcceptedExtensionsAreJudgedByTheLastFourCharacters) {
    // Laid out by hand: the cases in columns.
    // clang-format off
    const std::pair<const char *, const char *> cases[] = {
        {"a.mp3", ".mp3"}, {"A.MP3", ".mp3"}, {"b.Flac", ".flac"}, {"xflac", ".flac"}, {"c.ogg", ".ogg"},
        {"d.mp4", ".mp4"}, {"e.aac", ".aac"},  {"f.wma", ".wma"},   {"g.wav", ".wav"},   {"h.m4a", ".m4a"},
        {"i.txt", ""},     {"mp3", ""},        {"j.mp3.bak", ""},   {"k.opus", ""}};
    // clang-format on
    for (const auto &[name, ext] : cases)
        EXPECT_EQ(import::acceptedExtension(QString::fromUtf8(name)), QString::fromUtf8(ext)) << name;
}

TEST(ImportRules, TypeTextGivesTheExtensionWhenNamesHideIt) {
    // The last two arguments name a folder and file; these cases give their result from the type
    // text alone.
    EXPECT_EQ(import::extensionFromTypeText("MP3 Format Sound", "/nowhere/", "Song"), ".mp3");
    EXPECT_EQ(import::extensionFromTypeText("MPEG-4 Audio", "/nowhere/", "Song"), ".m4a");
    EXPECT_EQ(import::extensionFromTypeText("Windows Media Audio file", "/nowhere/", "Song"), ".wma");
    EXPECT_EQ(import::extensionFromTypeText("Text Document", "/nowhere/", "Song"), "");
    EXPECT_EQ(import::extensionFromTypeText("Video clip", "/nowhere/", "Song"), "");
}

TEST(ImportRules, LeadingNumberAndBitRatePadding) {
    // Spaces inside the leading number are skipped (" 1 28kbps" gives 128), and reading stops at
    // the first other character: the comma in "1,234" gives 1, the second dot in "-2.5.1" gives
    // -2.5; no digits give 0.
    const std::pair<const char *, double> numbers[] = {{"96kbps", 96},  {" 1 28kbps", 128}, {"4.35 MB", 4.35},
                                                       {"1,234 KB", 1}, {"-2.5.1", -2.5},   {"kbps", 0},
                                                       {"", 0},         {"+7", 7}};
    for (const auto &[text, value] : numbers)
        EXPECT_DOUBLE_EQ(import::leadingNumber(QString::fromUtf8(text)), value) << text;

    EXPECT_EQ(import::finishedBitRate(QVariant()), "");
    EXPECT_EQ(import::finishedBitRate(QString("96kbps")), "096kbps");
    EXPECT_EQ(import::finishedBitRate(QString("98kbps")), "098kbps");
    // Padding stops at 99: values under it get a leading zero, values from 99 up are kept as they
    // are.
    EXPECT_EQ(import::finishedBitRate(QString("99kbps")), "99kbps");
    EXPECT_EQ(import::finishedBitRate(QString("128kbps")), "128kbps");
    EXPECT_EQ(import::finishedBitRate(QString("")), "");
}

TEST(ImportRules, DoneTextCountsAndElapsedTime) {
    EXPECT_EQ(import::doneText(3, 2, 1),
              "Number of songs added to database: 3\r\n"
              "Number of songs not added because they were already in database: 2\r\n\r\n"
              "Total elapsed time: 1 second (about 0 min.)\r\n\r\n"
              "After loading many songs, it is a good idea to choose Compact Database from the File menu.  "
              "This will remove unused space from your database file.");
    // Whole minutes are rounded down: 61 seconds gives about 1 min., and 1 second about 0 min.
    EXPECT_TRUE(import::doneText(0, 0, 61).contains("Total elapsed time: 61 seconds (about 1 min.)"));
    // A start late in one day and an end early in the next wrap around: 86400 - 86390 + 5 = 15.
    EXPECT_EQ(import::elapsedSeconds(86390, 5), 15); // past midnight
    EXPECT_EQ(import::elapsedSeconds(100, 161), 61);
    // 62.6 seconds rounds to 63.
    EXPECT_EQ(import::secondsSinceMidnight(QTime(0, 1, 2, 600)), 63);
}

TEST(ImportRules, ANameThatIsNotUtf8ShowsItsBadBytesAsEscapes) {
    const std::pair<QByteArray, const char *> names[] = {
        {"Caf\xe9", "Caf\\xE9"},
        {"Caf\xc3\xa9 \xe9", "Café \\xE9"},                   // the valid part as characters
        {"\xf0\x9f\x8e\xb5\xf0\x9f\x8e", "🎵\\xF0\\x9F\\x8E"}, // a sequence cut short
        {"\xc0\xaf", "\\xC0\\xAF"},                           // an overlong "/"
        {"\xed\xa0\x80", "\\xED\\xA0\\x80"},                  // a surrogate
        {"\xf4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},         // above U+10FFFF
        {"two\nlines\x7f", "two\\x0Alines\\x7F"},             // control characters would break the box's lines
    };
    for (const auto &[bytes, shown] : names)
        EXPECT_EQ(import::escapedName(bytes), QString::fromUtf8(shown)) << shown;

    EXPECT_EQ(import::undecodableText(0, 0, {}), "");
    // Six files and one folder make seven names, five are listed and the rest shown as "... and 2
    // more".
    EXPECT_EQ(import::undecodableText(6, 1, {"1", "2", "3", "4", "5"}),
              "Not added because their names are not valid UTF-8 (rename them to add them): 6 music files, 1 folder "
              "with all it holds\r\n    1\r\n    2\r\n    3\r\n    4\r\n    5\r\n    ... and 2 more");
    // Two folders take the plural wording, "folders with all they hold".
    EXPECT_TRUE(import::undecodableText(0, 2, {"a/", "b/"}).contains(": 2 folders with all they hold\r\n    a/\r\n"));
}

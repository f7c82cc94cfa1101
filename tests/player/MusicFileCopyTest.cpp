// Copying music files to a folder: the displayed songs (each file name once, never over a file
// already there), one song (overwrite question, refusal onto itself by any spelling, replace
// through a temporary name), and a play list's files; a failed copy keeps what was copied and
// gives the windows back.
#include "PlayListFixture.h"
#include "common/FatMount.h"
#include "common/FileSizeLimit.h"
#include "common/ScopedSystemCalls.h"

#include "core/CopiesUnderWay.h"
#include "core/FileError.h"
#include "core/MsgForm.h"
#include "core/StartFolders.h"
#include "platform/ui/MousePointer.h"
#include "player/MusicFileCopy.h"
#include "songlist/OtherWindows.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>
#include <unistd.h>
#include <vector>

namespace ui = platform::ui;
using player::MusicFileCopy;

namespace {
// Returns the file's bytes, or the marker "<missing>" when it cannot be opened, so an absent file
// fails any comparison with expected contents and shows plainly in the failure output.
QByteArray readAll(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
} // namespace

// Fixture over PlayListTest that gives each test a music source folder and an empty target folder
// under the test's temporary directory; both paths end in a slash so file names can be appended
// directly.
class MusicFileCopyTest : public PlayListTest {
protected:
    void SetUp() override {
        PlayListTest::SetUp();
        // Called after the base SetUp and before any test clicks a copy menu item.
        MusicFileCopy::registerCommands();
        // The trailing slash matters: expected messages are built as target + file name and must
        // match the text the copy shows.
        music = tmp.file(QStringLiteral("music")) + QLatin1Char('/');
        target = tmp.file(QStringLiteral("stick")) + QLatin1Char('/');
        // Only the target is created here; folders under music appear when song() writes a file
        // into them.
        QDir().mkpath(target);
    }
    void TearDown() override {
        // OtherWindows is emptied before the base fixture tears down, so nothing it holds carries
        // into the next test.
        songlist::OtherWindows::clear();
        PlayListTest::TearDown();
    }
    // A catalogue song whose file lies in music/<folder>/ with `bytes` (no file for null bytes).
    void song(const QString &name, const QString &folder, const QString &fileName, const QByteArray &bytes) {
        // The catalogue keeps the folder with its trailing slash in PathName and the bare name in
        // FileName.
        const QString path = music + folder + QLatin1Char('/');
        // A null QByteArray catalogues the song with no file behind it; an empty but non-null
        // array would still create an empty file.
        if (!bytes.isNull())
            testenv::writeFile(path + fileName, bytes);
        addSong({{"SongName", name}, {"PathName", path}, {"FileName", fileName}});
    }
    // Counts only regular files that are not hidden, so a hidden temporary name left by a copy is
    // not counted here.
    long copied() const { return QDir(target).entryList(QDir::Files).size(); }

    QString music, target;
};

// ---------------------------------------------------------------- the displayed songs

TEST_F(MusicFileCopyTest, DisplayedSongsCopyEachFileNameOnceAndNeverReplace) {
    // A, B and C differ only in folder and contents; since each file name is copied once, just one
    // same.mp3 can reach the target.
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("same.mp3"), "first");
    song(QStringLiteral("B"), QStringLiteral("two"), QStringLiteral("same.mp3"), "second");
    song(QStringLiteral("C"), QStringLiteral("three"), QStringLiteral("same.mp3"), "third");
    // D has no file, so nothing can be copied for it, yet it still counts among the displayed
    // songs.
    song(QStringLiteral("D"), QStringLiteral("one"), QStringLiteral("gone.mp3"), QByteArray());
    // A name with a space, '#', double quotes and a non-ASCII letter, checked byte for byte below.
    song(QStringLiteral("E"), QStringLiteral("one"), QStringLiteral("kept #1 \"é\".flac"), "new");
    song(QStringLiteral("F"), QStringLiteral("one"), QStringLiteral("there.mp3"), "new");
    // there.mp3 already sits in the target: the displayed-songs copy must leave it alone and not
    // count it.
    testenv::writeFile(target + QStringLiteral("there.mp3"), "already");
    open();
    // Cleared after open() so that asked() holds only the prompts of the copy.
    prompts.clear();
    // Scripted answers: the folder choice returns target, and the confirmation gets Yes.
    prompts.answerFolder(target);
    prompts.answer(ui::Answer::Yes);
    w->mnuFileCopy_Click();

    // Exactly three prompts: folder, confirmation, done; no question is asked about the existing
    // there.mp3.
    ASSERT_EQ(prompts.asked().size(), 3);
    EXPECT_EQ(prompts.asked()[0].folder.prompt, QStringLiteral("Select a Folder"));
    EXPECT_EQ(prompts.asked()[0].folder.caption, QStringLiteral("Copy Music Files"));
    // 6 is the count of songs A to F on the grid, including the fileless D and all three same.mp3
    // rows.
    EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("Confirmation.  Number of files to copy: 6"));
    EXPECT_EQ(prompts.asked()[1].text, QStringLiteral("This will copy all 6 files displayed on the Grid to:\r\n") +
                                           target +
                                           QStringLiteral(" except any duplicate file names will only be copied "
                                                          "once.\r\n\r\nProceed?"));
    EXPECT_EQ(prompts.asked()[2].title, QStringLiteral("Done"));
    EXPECT_EQ(prompts.asked()[2].text,
              QStringLiteral("Number of files copied to folder\r\n") + target + QStringLiteral(" = 2"));
    EXPECT_EQ(readAll(target + QStringLiteral("there.mp3")), QByteArray("already"));
    EXPECT_EQ(readAll(target + QStringLiteral("kept #1 \"é\".flac")), QByteArray("new"));
    // 3 = the two copied files + the there.mp3 that was already there.
    EXPECT_EQ(copied(), 3);
    // The chosen folder is remembered for the next copy.
    EXPECT_EQ(core::g().LastCopyFolder, target);
    // No message form stays open once the copy has finished.
    EXPECT_EQ(ui::findForm<core::MsgForm>(), nullptr);
}

TEST_F(MusicFileCopyTest, NoCancelAndAnEmptyGrid) {
    open();
    prompts.clear();
    // On an empty grid the copy stops at once with a single message.
    w->mnuFileCopy_Click();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("No files to copy"));

    // The song is added after open(); ShowAllMenu_Click refreshes the grid so it appears.
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("a.mp3"), "a");
    w->ShowAllMenu_Click();
    prompts.clear();
    const QString before = QDir::currentPath();
    // The working directory and the program folder are both moved elsewhere, so neither can pass
    // for the folder the copy starts from.
    QDir::setCurrent(tmp.path());
    core::g().ProgramFolderOverride = tmp.file(QStringLiteral("elsewhere"));
    w->mnuFileCopy_Click(); // the folder choice cancelled: silent
    // Restored straight after the click, before any assertion can end the test early.
    QDir::setCurrent(before);
    // Only the folder prompt: once it is cancelled no confirmation follows.
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(core::g().LastCopyFolder, core::StartFolders::music()); // not the process's folder

    prompts.answerFolder(target);
    // Answering No to the confirmation still ends with the count message, here 0, and copies
    // nothing.
    prompts.answer(ui::Answer::No);
    w->mnuFileCopy_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("Number of files copied to folder\r\n") + target + QStringLiteral(" = 0"));
    EXPECT_EQ(copied(), 0);
}

TEST_F(MusicFileCopyTest, AFullTargetStopsWithTheReasonAndKeepsWhatWasCopied) {
    // b.mp3 is copied whole but still waits for its name when the disk fills up.
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("a.mp3"), "small");
    song(QStringLiteral("B"), QStringLiteral("one"), QStringLiteral("b.mp3"), "also small");
    // c.mp3 is 3 << 20 bytes, larger than both the 16 * 1024 byte limit below and the 2 << 20
    // given to the FAT mount, so it is the file that fails.
    song(QStringLiteral("C"), QStringLiteral("one"), QStringLiteral("c.mp3"), QByteArray(3 << 20, 'x'));
    open();
    // A FAT stick through FUSE that fills up says "Operation not permitted", not that it is full.
    testenv::FatMount fat(tmp.path(), 2 << 20);
    // Each case names itself for the trace, gives the folder to copy into, and says whether the
    // full disk comes from a per-process file size limit.
    struct Case {
        const char *what;
        QString folder;
        bool sizeLimit;
    };
    // The size-limit case always runs; the FAT case is added only when the mount succeeded.
    std::vector<Case> cases{{"a disk that takes no more", target, true}};
    if (fat.mounted())
        cases.push_back({"a FAT stick that fills up", fat.path() + QLatin1Char('/'), false});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        prompts.answerFolder(c.folder);
        prompts.answer(ui::Answer::Yes);
        {
            // Optional so the limit applies only when the case asks for it; leaving the block
            // lifts it, so it covers just the click.
            std::optional<FileSizeLimit> full;
            // 16 * 1024 bytes: a.mp3 (5 bytes) and b.mp3 (10 bytes) fit, c.mp3 does not.
            if (c.sizeLimit)
                full.emplace(16 * 1024);
            w->mnuFileCopy_Click();
        }
        // The cause, the file, and how many files the folder got before the copy stopped.
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Could not copy \"c.mp3\" to \"") + c.folder +
                                             QStringLiteral("c.mp3\": the disk is full\r\n\r\n"
                                                            "Number of files copied to folder\r\n") +
                                             c.folder + QStringLiteral(" = 2"));
        EXPECT_EQ(readAll(c.folder + QStringLiteral("a.mp3")), QByteArray("small"));
        EXPECT_EQ(readAll(c.folder + QStringLiteral("b.mp3")), QByteArray("also small"));
        // Hidden files are listed too, so neither a partial c.mp3 nor a temporary name may remain.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden),
                  (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
        EXPECT_EQ(ui::findForm<core::MsgForm>(), nullptr);
        // The pointer is back to the default even though the copy ended in failure.
        EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
    }
    // The skip is reported after the size-limit case has run, so that case is still checked
    // without FAT.
    if (!fat.mounted())
        GTEST_SKIP() << "no FAT file system: " << fat.whyNot().toStdString();
}

// What the syncs of a batch do: at the `appearAt`th a file of another program takes the name
// `appearing`; the `failAt`th fails.
struct BatchSyncs {
    // Statics, because the fsync hook is a lambda without captures and can reach its settings only
    // this way.
    static inline int count = 0, appearAt = 0, failAt = 0;
    static inline QString appearing;
};

TEST_F(MusicFileCopyTest, ABatchNamesOnlyItsSyncedCopiesAndNeverReplacesAFileThatAppeared) {
    // The copies go in batches of one file, then two: a.mp3, then b.mp3 and c.mp3 together.
    for (const char *name : {"a", "b", "c", "d"})
        song(QString::fromLatin1(name), QStringLiteral("one"), QString::fromLatin1(name) + QStringLiteral(".mp3"),
             QByteArray(name) + " copied");
    open();
    ScopedSystemCalls calls;
    // Trace: sync 1 is a.mp3's batch; sync 2 belongs to b.mp3, and another file takes the name
    // b.mp3 at that moment; sync 3 belongs to c.mp3 and fails with EIO; d.mp3 is never reached.
    BatchSyncs::count = 0;
    BatchSyncs::appearAt = 2;
    BatchSyncs::failAt = 3;
    BatchSyncs::appearing = target + QStringLiteral("b.mp3");
    calls->fsync = [](int fd) {
        ++BatchSyncs::count;
        if (BatchSyncs::count == BatchSyncs::appearAt)
            testenv::writeFile(BatchSyncs::appearing, "appeared");
        if (BatchSyncs::count == BatchSyncs::failAt) {
            // Failing the way a real fsync does, -1 with errno set, so the message carries the
            // system's text for EIO.
            errno = EIO;
            return -1;
        }
        // Every other sync goes to the real call.
        return ::fsync(fd);
    };
    prompts.answerFolder(target);
    prompts.answer(ui::Answer::Yes);
    w->mnuFileCopy_Click();
    // The copy stops at the file whose sync failed; of the rest of its batch nothing is left.
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Could not copy \"c.mp3\" to \"") + target +
                                         QStringLiteral("c.mp3\": ") + QString::fromLocal8Bit(std::strerror(EIO)) +
                                         QStringLiteral("\r\n\r\nNumber of files copied to folder\r\n") + target +
                                         QStringLiteral(" = 1"));
    // a.mp3, from the first batch, is kept under its name.
    EXPECT_EQ(readAll(target + QStringLiteral("a.mp3")), QByteArray("a copied"));
    // b.mp3 keeps the other program's contents: its copy was not put over the file that appeared,
    // and the count of 1 leaves it out.
    EXPECT_EQ(readAll(target + QStringLiteral("b.mp3")), QByteArray("appeared"));
    // With hidden files listed, nothing of b's or c's copy and nothing of d.mp3 remains.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("a.mp3"), QStringLiteral("b.mp3")}));
}

// ---------------------------------------------------------------- one song

TEST_F(MusicFileCopyTest, OneSongAsksBeforeReplacingAndReplacesWhole) {
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("a.mp3"), "fresh");
    // The copy, new or replacing, keeps its source's permission bits, as the many-file copies do.
    const QString source = music + QStringLiteral("one/a.mp3");
    // Owner read and write plus group read: bits the copy must carry over.
    ASSERT_TRUE(QFile::setPermissions(source, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
    open();
    prompts.clear();
    prompts.answerFolder(target);
    // No overwrite answer is scripted; none is needed while the target has no a.mp3.
    w->mnuPopupCopyFile_Click();
    // The one-song copy uses its own folder prompt wording, not the displayed-songs one.
    EXPECT_EQ(prompts.asked()[0].folder.prompt, QStringLiteral("Select Destination Folder"));
    EXPECT_EQ(prompts.asked()[0].folder.caption, QStringLiteral("Copy to:"));
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File Copied"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("File \"a.mp3\"\r\ncopied to folder\r\n") + target);
    EXPECT_EQ(QFile::permissions(target + QStringLiteral("a.mp3")), QFile::permissions(source));

    // A longer file with other permission bits (ReadOther added): a replace must leave no tail of
    // it and must take the source's bits.
    testenv::writeFile(target + QStringLiteral("a.mp3"), "older and longer");
    ASSERT_TRUE(QFile::setPermissions(target + QStringLiteral("a.mp3"),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
    prompts.clear();
    prompts.answerFolder(target);
    // No to the overwrite question leaves the old file as it was.
    prompts.answer(ui::Answer::No);
    w->mnuPopupCopyFile_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Replace existing file?"));
    EXPECT_EQ(prompts.lastAsked()->defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Copying to selected folder:\r\n") + target +
                                         QStringLiteral("\r\nA file with the same name already exists in the "
                                                        "selected folder.\r\nOverwrite?"));
    EXPECT_EQ(readAll(target + QStringLiteral("a.mp3")), QByteArray("older and longer"));

    prompts.answerFolder(target);
    prompts.answer(ui::Answer::Yes);
    w->mnuPopupCopyFile_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File Copied"));
    // Exactly "fresh", shorter than the old contents, so the file was replaced whole and not
    // written over in place.
    EXPECT_EQ(readAll(target + QStringLiteral("a.mp3")), QByteArray("fresh"));
    EXPECT_EQ(QFile::permissions(target + QStringLiteral("a.mp3")), QFile::permissions(source));
    // One file even with hidden ones listed: the temporary name used for the replace is gone.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

TEST_F(MusicFileCopyTest, AFailedReplaceKeepsTheOldFileWhole) {
    // Both sizes, 8 * 1024 and 3 * 1024 * 1024, exceed the 4 * 1024 byte limit below.
    for (const int size : {8 * 1024, 3 * 1024 * 1024}) { // through the write buffer, and past it
        testenv::writeFile(music + QStringLiteral("big.mp3"), QByteArray(size, 'n'));
        testenv::writeFile(target + QStringLiteral("big.mp3"), "old");
        {
            // With the limit set, copyReplacing has to fail, and it does so by throwing FileError.
            FileSizeLimit full(4 * 1024);
            EXPECT_THROW(
                MusicFileCopy::copyReplacing(music + QStringLiteral("big.mp3"), target + QStringLiteral("big.mp3")),
                core::FileError);
        }
        // The old contents survive the failed replace.
        EXPECT_EQ(readAll(target + QStringLiteral("big.mp3")), QByteArray("old"));
        // No temporary file is left next to it.
        EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }
}

// A copy that fails says why (a folder the user may not write, a full stick), and the file
// already there, if any, is kept.
TEST_F(MusicFileCopyTest, OneSongIntoAFolderItCannotWriteSaysWhy) {
    // 64 * 1024 bytes exceeds the 16 * 1024 limit of the full-stick case.
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("a.mp3"), QByteArray(64 * 1024, 'a'));
    const QString locked = tmp.file(QStringLiteral("locked")) + QLatin1Char('/');
    QDir().mkpath(locked);
    // Owner read and execute but no write, so no file can be created in it.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    const bool root = ::geteuid() == 0; // permissions do not stop root
    open();
    struct Case {
        const char *what;
        QString folder;
        QString reason;
        rlim_t sizeLimit;
    };
    // The system says why in the user's language.
    const auto reason = [](int error) { return QString::fromLocal8Bit(std::strerror(error)); };
    // The size limit makes the write fail with EFBIG, and the message carries the system's text
    // for that error.
    std::vector<Case> cases{{"a full stick", target, reason(EFBIG), 16 * 1024}};
    // Added only when not running as root.
    if (!root)
        cases.push_back({"a folder without the right to write", locked, reason(EACCES), RLIM_INFINITY});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        prompts.answerFolder(c.folder);
        {
            // Built for every case, with RLIM_INFINITY in the locked one; the block ends the limit
            // right after the click.
            FileSizeLimit full(c.sizeLimit);
            w->mnuPopupCopyFile_Click();
        }
        // Two prompts: the folder choice and the error message.
        ASSERT_EQ(prompts.asked().size(), 2);
        EXPECT_EQ(prompts.lastMessage(),
                  QStringLiteral("Could not write \"") + c.folder + QStringLiteral("a.mp3\": ") + c.reason);
        // Not even a hidden file is left behind in either folder.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden), QStringList());
    }
    // Gives the owner the write right again so files in locked can be removed.
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST_F(MusicFileCopyTest, OneSongIsNeverCopiedOntoItselfByAnySpelling) {
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("a.mp3"), "the only copy");
    // A symbolic link to music/one, a second spelling of the song's own folder.
    const QString link = tmp.file(QStringLiteral("linked"));
    ASSERT_TRUE(QFile::link(music + QStringLiteral("one"), link));
    open();
    // Three spellings of one folder: direct, through the link, and with a "./" inside.
    for (const QString &folder :
         {music + QStringLiteral("one/"), link + QLatin1Char('/'), music + QStringLiteral("./one/")}) {
        prompts.clear();
        prompts.answerFolder(folder);
        // Yes to the replace question lets the copy go on, so the refusal that follows comes from
        // finding the two files are one.
        prompts.answer(ui::Answer::Yes);
        w->mnuPopupCopyFile_Click();
        // a.mp3 exists at the destination, so the replace question comes first and the refusal
        // after it.
        EXPECT_EQ(prompts.asked()[1].title, QStringLiteral("Replace existing file?")) << folder.toStdString();
        EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Source and destination folders are the same"))
            << folder.toStdString();
        EXPECT_EQ(prompts.lastMessage(), QStringLiteral("File can not be copied onto itself."));
        // The song's only copy is untouched.
        EXPECT_EQ(readAll(music + QStringLiteral("one/a.mp3")), QByteArray("the only copy")) << folder.toStdString();
    }
}

TEST_F(MusicFileCopyTest, OneSongWithoutItsFileSaysSo) {
    song(QStringLiteral("A"), QStringLiteral("one"), QStringLiteral("gone.mp3"), QByteArray());
    open();
    prompts.clear();
    // No folder is scripted: the missing file is found before any folder is asked for, so one
    // prompt in all.
    w->mnuPopupCopyFile_Click();
    EXPECT_EQ(prompts.asked().size(), 1);
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("File does not exist"));
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("File not found to copy.  It may have been moved or deleted since last cataloged."));
}

// ---------------------------------------------------------------- a play list

TEST_F(MusicFileCopyTest, PlayListCopiesInTrackOrderOnceByName) {
    // Two files with the same name in different folders.
    testenv::writeFile(music + QStringLiteral("x/song.mp3"), "x");
    testenv::writeFile(music + QStringLiteral("y/song.mp3"), "y");
    // Bits of its own, neither a new file's usual ones nor those of a temporary file.
    QFile::setPermissions(music + QStringLiteral("y/song.mp3"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    // Track order: y/song.mp3, a track with no file name, x/song.mp3, then a file that does not
    // exist.
    const long id = addList(QStringLiteral("Trip"));
    const QStringList files{music + QStringLiteral("y/song.mp3"), QString(), music + QStringLiteral("x/song.mp3"),
                            music + QStringLiteral("missing.mp3")};
    for (int i = 0; i < files.size(); ++i)
        db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, FileName) "
                                    "Values (?, ?, 'T', ?)"),
                     {qlonglong(id), qlonglong(i + 1), files[i].isEmpty() ? QVariant() : QVariant(files[i])});
    openPlayLists();
    w->show();
    pl->show();
    chooseList(QStringLiteral("Trip"));
    prompts.clear();
    prompts.answerFolder(target);
    // y/song.mp3 comes first in track order and is copied; x/song.mp3 has the same name and is
    // skipped, and the NULL and missing tracks give nothing, hence a count of 1 and contents "y".
    pl->mnuFileCopyMusic_Click();
    EXPECT_EQ(prompts.lastAsked()->title, QStringLiteral("Done"));
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("Number of files copied to folder\r\n") + target + QStringLiteral(" = 1"));
    EXPECT_EQ(readAll(target + QStringLiteral("song.mp3")), QByteArray("y"));
    // The copy carries the source's permission bits.
    EXPECT_EQ(QFile::permissions(target + QStringLiteral("song.mp3")),
              QFile::permissions(music + QStringLiteral("y/song.mp3")));
    // Both windows are visible again after a successful copy.
    EXPECT_TRUE(w->isVisible() && pl->isVisible());

    // A failure part way: the windows show again and the progress window is gone.
    QFile::remove(target + QStringLiteral("song.mp3"));
    // y's file grows to 64 * 1024 bytes, beyond the 16 * 1024 limit below.
    testenv::writeFile(music + QStringLiteral("y/song.mp3"), QByteArray(64 * 1024, 'y'));
    prompts.clear();
    prompts.answerFolder(target);
    {
        FileSizeLimit full(16 * 1024);
        pl->mnuFileCopyMusic_Click();
    }
    // Only that the message names the file is checked, not its full wording.
    EXPECT_TRUE(prompts.lastMessage().contains(QStringLiteral("song.mp3"))) << prompts.lastMessage().toStdString();
    EXPECT_TRUE(w->isVisible() && pl->isVisible());
    EXPECT_EQ(ui::findForm<core::MsgForm>(), nullptr);
    // No song.mp3 under its real name.
    EXPECT_EQ(copied(), 0);
}

// ---------------------------------------------------------------- a copy cut by a kill

// The copy goes on until this many bytes are copied; the program is then killed.
struct KillAt {
    // Statics read and updated by hooks without captures; changes made in the death test's child
    // never reach the parent, so copied starts at 0 in every case.
    static inline off64_t bytes = 0;
    static inline off64_t copied = 0;
};

TEST_F(MusicFileCopyTest, ACopyKilledInTheMiddleOfAFileLeavesNoCutSongAndTheNextCopyMakesItWhole) {
    // Four megabytes of successive 4-byte integers, so every offset holds different bytes and any
    // cut or misplaced piece fails the comparison.
    QByteArray big;
    for (int i = 0; i < (4 << 20) / 4; ++i)
        big.append(reinterpret_cast<const char *>(&i), 4);
    const QStringList names{QStringLiteral("a.mp3"), QStringLiteral("big.mp3"), QStringLiteral("c.mp3")};
    const long id = addList(QStringLiteral("Trip"));
    for (int i = 0; i < names.size(); ++i) {
        // Each song's contents are its own name, except big.mp3.
        song(names[i], QStringLiteral("one"), names[i], names[i] == QLatin1String("big.mp3") ? big : names[i].toUtf8());
        // The play list holds the three songs in the order a, big, c.
        db().execute(QStringLiteral("Insert Into tblPlayListDetail (ListID, ListTrackID, SongTitle, FileName) "
                                    "Values (?, ?, 'T', ?)"),
                     {qlonglong(id), qlonglong(i + 1), music + QStringLiteral("one/") + names[i]});
    }
    openPlayLists();
    w->show();
    pl->show();
    chooseList(QStringLiteral("Trip"));
    // The usual stick: FAT, with neither the no-replace rename nor hard links.
    testenv::FatMount fat(tmp.path(), 64 << 20);
    const QString stick = fat.path() + QStringLiteral("/");
    QString into;
    // Both copy actions read `into` when they run, so changing `into` retargets them.
    const auto playList = [&] {
        prompts.answerFolder(into);
        pl->mnuFileCopyMusic_Click();
    };
    const auto displayed = [&] {
        prompts.answerFolder(into);
        // Only the displayed-songs copy needs Yes for its confirmation; the play-list copy asks
        // none.
        prompts.answer(ui::Answer::Yes);
        w->mnuFileCopy_Click();
    };
    struct Case {
        const char *what;
        QString folder;
        std::function<void()> copy;
    };
    // Both first cases use target; it is emptied at the start of each case.
    std::vector<Case> cases{{"play list", target, playList}, {"displayed songs", target, displayed}};
    if (fat.mounted())
        cases.push_back({"play list onto a FAT stick", stick, playList});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        into = c.folder;
        // Removes everything the previous case left, hidden names included.
        for (const QString &name : QDir(into).entryList(QDir::Files | QDir::Hidden))
            QFile::remove(into + name);
        // Killed when 2 MB of the large file are copied, in a child process: by the kernel, or
        // (between file systems) in pieces read and written.
        const auto killedInTheMiddle = [&] {
            ScopedSystemCalls calls;
            // 2 << 20 bytes: a.mp3 is done and big.mp3 half copied when the kill comes.
            KillAt::bytes = 2 << 20;
            // Each call is capped at 1 << 20 bytes: after a.mp3's 5 bytes and two 1 MiB pieces of
            // big.mp3 the count is 2 MiB + 5, so the third call kills and the cut copy holds
            // exactly 2 MiB.
            calls->copy_file_range = [](int in, off64_t *inAt, int out, off64_t *outAt, size_t n, unsigned flags) {
                if (KillAt::copied >= KillAt::bytes)
                    ::raise(SIGKILL);
                const ssize_t done = ::copy_file_range(in, inAt, out, outAt, std::min(n, size_t(1) << 20), flags);
                // A failed call returns a negative count, which adds nothing.
                KillAt::copied += std::max<ssize_t>(done, 0);
                return done;
            };
            calls->write = [](int fd, const void *bytes, size_t n) {
                if (KillAt::copied >= KillAt::bytes)
                    ::raise(SIGKILL);
                const ssize_t done = ::write(fd, bytes, n);
                KillAt::copied += std::max<ssize_t>(done, 0);
                return done;
            };
            c.copy();
        };
        // Death test: the copy runs in a child that must end by SIGKILL; the empty pattern accepts
        // any output.
        EXPECT_EXIT(killedInTheMiddle(), ::testing::KilledBySignal(SIGKILL), "");

        // Under a real name only whole songs; the cut one lies under a hidden temporary name.
        EXPECT_EQ(QDir(into).entryList(QDir::Files), QStringList{QStringLiteral("a.mp3")});
        EXPECT_EQ(readAll(into + QStringLiteral("a.mp3")), QByteArray("a.mp3"));
        const QStringList left = QDir(into).entryList(QDir::Files | QDir::Hidden);
        // Two names: a.mp3 and the cut copy's temporary name.
        ASSERT_EQ(left.size(), 2) << left.join(u' ').toStdString();
        // The first entry of the listing is the cut copy.
        EXPECT_TRUE(core::NoReplaceFiles::isCutCopyName(left[0])) << left[0].toStdString();
        // It holds exactly the 2 << 20 bytes written before the kill.
        EXPECT_EQ(QFileInfo(into + left[0]).size(), 2 << 20);

        // The next copy, into any folder, removes what the kill left.
        const QString elsewhere = tmp.file(QStringLiteral("elsewhere")) + QLatin1Char('/');
        // Removed and made again so each case starts with an empty folder.
        QDir(elsewhere).removeRecursively();
        QDir().mkpath(elsewhere);
        into = elsewhere;
        prompts.clear();
        c.copy();
        // All three songs arrive whole in the new folder.
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::Files | QDir::Hidden), names);
        // The original folder now holds only a.mp3: a copy into another folder removed the cut
        // temporary file there.
        EXPECT_EQ(QDir(c.folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("a.mp3")});
        // No copy under way stays on record afterwards.
        EXPECT_TRUE(core::CopiesUnderWay::noted().isEmpty());

        // Copied again: the cut song arrives whole.
        into = c.folder;
        prompts.clear();
        c.copy();
        // 2 = big.mp3 and c.mp3; the a.mp3 already there is not counted.
        EXPECT_EQ(prompts.lastMessage(),
                  QStringLiteral("Number of files copied to folder\r\n") + into + QStringLiteral(" = 2"));
        EXPECT_EQ(readAll(into + QStringLiteral("big.mp3")), big);
        EXPECT_EQ(readAll(into + QStringLiteral("c.mp3")), QByteArray("c.mp3"));
        EXPECT_EQ(QDir(into).entryList(QDir::Files | QDir::Hidden), names);
    }
    // The skip comes after the FAT-free cases have run.
    if (!fat.mounted())
        GTEST_SKIP() << "no FAT file system: " << fat.whyNot().toStdString();
}

TEST_F(MusicFileCopyTest, EmptyPlayListHasNoFilesToCopy) {
    addList(QStringLiteral("Empty"));
    openPlayLists();
    chooseList(QStringLiteral("Empty"));
    prompts.clear();
    // An empty list gives one message and no folder prompt.
    pl->mnuFileCopyMusic_Click();
    EXPECT_EQ(prompts.messageTexts(), QStringList{QStringLiteral("No files to copy")});
}

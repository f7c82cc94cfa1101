// The two windows that rewrite stored folders and play-list paths: literal, exact-case
// matching with every occurrence replaced, the rows changed counted, the texts shown as typed,
// the refusals, the folder pickers, and a failed change that leaves every row as it was.
#include "CleanupFixture.h"

#include "core/StartFolders.h"
#include "core/frmDatabaseLocation.h"
#include "reports/frmChangeFileNamePath.h"
#include "reports/frmChangeFilePath.h"
#include "reports/frmReplace.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

using reports::frmChangeFileNamePath;
using reports::frmChangeFilePath;
using reports::frmReplace;
namespace ui = platform::ui;

// Fixture whose six song folders test matching: a plain match, one with two occurrences, a longer
// folder sharing the prefix, a case variant, literal brackets and a look-alike; the three
// play-list tracks repeat the plain, doubled and case cases.
class ChangePathsTest : public CleanupTest {
protected:
    void SetUp() override {
        CleanupTest::SetUp();
        songAt(QStringLiteral("Plain"), QStringLiteral("/music/Old/"), QStringLiteral("a.mp3"));
        // Holds "/music/Old/" twice without overlap, at the start and after "Old", so both
        // occurrences become "/media/New/" and the row gives "/media/New/Old/media/New/".
        songAt(QStringLiteral("Twice"), QStringLiteral("/music/Old/Old/music/Old/"), QStringLiteral("b.mp3"));
        // Matches only when the search text has no trailing "/".
        songAt(QStringLiteral("Longer"), QStringLiteral("/music/OldTwo/"), QStringLiteral("c.mp3"));
        // Differs only in case, so no search in these tests changes it.
        songAt(QStringLiteral("Other case"), QStringLiteral("/Music/Old/"), QStringLiteral("d.mp3"));
        songAt(QStringLiteral("Brackets"), QStringLiteral("/music/Live [2019]/"), QStringLiteral("e.mp3"));
        // Would match "Live [2019]" if the brackets were read as a LIKE character class; it must
        // stay untouched.
        songAt(QStringLiteral("Look-alike"), QStringLiteral("/music/Live 2/"), QStringLiteral("f.mp3"));
        track(QStringLiteral("/music/Old/a.mp3"));
        track(QStringLiteral("/music/Old/x/music/Old/y.mp3"));
        track(QStringLiteral("/MUSIC/OLD/z.mp3"));
        open();
    }
    // Rows come joined with '|' and ordered by id, so the expected strings list the songs in the
    // order SetUp added them.
    QString folders() { return raw(QStringLiteral("SELECT PathName FROM tblContacts ORDER BY RecordID")); }
    QString paths() { return raw(QStringLiteral("SELECT FileName FROM tblPlayListDetail ORDER BY ListTrackID")); }
    // Fills both text boxes without pressing OK, so the caller chooses when the change runs.
    frmChangeFilePath *folderWindow(const QString &orig, const QString &repl) {
        auto *f = ui::form<frmChangeFilePath>();
        f->txtOrigPath->setText(orig);
        f->txtNewPath->setText(repl);
        return f;
    }
};

TEST_F(ChangePathsTest, FoldersAndTracksChangeInExactCaseEveryOccurrence) {
    const QString before = paths();
    // Yes is queued for the confirmation box.
    prompts.answer(ui::Answer::Yes);
    // Leading and trailing spaces are kept in the texts shown in the box, but the change itself
    // uses the trimmed texts: the folders become "/media/New/", not "/media/New/  ".
    auto *f = folderWindow(QStringLiteral(" /music/Old/ "), QStringLiteral("/media/New/  "));
    f->OKButton_Click();

    // The counts are rows, not occurrences: two folders (Plain, Twice) and two tracks, which gives
    // the total of 4 replacements.
    EXPECT_EQ(
        prompts.asked().first().text,
        QStringLiteral("Number of music file names that contain \" /music/Old/ \" is: 2.\r\n\r\nNumber of songs in "
                       "your play lists that contain \" /music/Old/ \" is: 2.\r\n\r\nAre you sure you want to "
                       "replace this part of the file name with \"/media/New/  \" for every one of these file "
                       "names?"));
    // The second button, No, is the default, so just pressing Enter changes nothing.
    EXPECT_EQ(prompts.asked().first().defaultButton, ui::DefaultButton::Second);
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Update completed. Total number of replacements made: 4"));
    EXPECT_EQ(lastTitle(), QStringLiteral("Finished"));
    EXPECT_EQ(folders(), QStringLiteral("/media/New/|/media/New/Old/media/New/|/music/OldTwo/|/Music/Old/|"
                                        "/music/Live [2019]/|/music/Live 2/"));
    EXPECT_EQ(paths(), QStringLiteral("/media/New/a.mp3|/media/New/x/media/New/y.mp3|/MUSIC/OLD/z.mp3"));
    // The rewrite leaves DateUpdated empty in every song row.
    EXPECT_EQ(raw(QStringLiteral("SELECT count(*) FROM tblContacts WHERE DateUpdated IS NOT NULL")),
              QStringLiteral("0"));
    // A finished change unloads the window.
    EXPECT_FALSE(ui::isLoaded(f));
    EXPECT_NE(before, paths());
}

TEST_F(ChangePathsTest, WildcardsAndQuotesAreTextAndOnlyChangedRowsCount) {
    struct Case {
        const char *orig, *repl;
        const char *message;
        const char *folders;
    } cases[] = {
        // No trailing "/": the longer folder name changes too.
        {"/music/Old", "/m/N", "Update completed. Total number of replacements made: 5",
         "/m/N/|/m/N/Old/m/N/|/m/NTwo/|/Music/Old/|/music/Live [2019]/|/music/Live 2/"},
        {"Live [2019]", "Live \"2019\"", "Update completed. Total number of replacements made: 1",
         "/music/Old/|/music/Old/Old/music/Old/|/music/OldTwo/|/Music/Old/|/music/Live \"2019\"/|/music/Live 2/"},
        {"*", "x", "The characters you specified were not found in any file names.", nullptr},
        {"/music/Old/", "/music/Old/", "Update completed. Total number of replacements made: 0", nullptr},
    };
    const QString original = folders();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.orig);
        // Rows 1, 2, 3 and 5 go back to their first folders before each case, since an earlier
        // case may have rewritten them; row 5 goes through a bound parameter because its value
        // holds brackets.
        core::g().Db->execute(QStringLiteral("Update tblContacts Set PathName = ? Where RecordID = 5"),
                              {"/music/Live [2019]/"});
        core::g().Db->execute(QStringLiteral("Update tblContacts Set PathName = '/music/Old/' Where RecordID = 1"));
        core::g().Db->execute(
            QStringLiteral("Update tblContacts Set PathName = '/music/Old/Old/music/Old/' Where RecordID = 2"));
        core::g().Db->execute(QStringLiteral("Update tblContacts Set PathName = '/music/OldTwo/' Where RecordID = 3"));
        prompts.answer(ui::Answer::Yes);
        folderWindow(QString::fromUtf8(c.orig), QString::fromUtf8(c.repl))->OKButton_Click();
        EXPECT_EQ(prompts.lastMessage(), QString::fromUtf8(c.message));
        // A null folders entry means the table must be exactly as it was before any case ran.
        EXPECT_EQ(folders(), c.folders ? QString::fromUtf8(c.folders) : original);
        // Forms are unloaded so each case opens a fresh window.
        unloadForms();
    }
}

TEST_F(ChangePathsTest, RefusalsAndNoLeaveEverythingAndTheWindowOpen) {
    const QString songs = folders(), tracks = paths();
    // An empty original, a replacement of only spaces, a text found nowhere, and a confirmation
    // left at its default No; each shows exactly one box and changes nothing.
    const struct {
        const char *orig, *repl;
        const char *title;
    } cases[] = {
        {"", "/x/", "String not specified"},
        {"/music/", "   ", "String not specified"},
        {"/nowhere/", "/x/", "Not found"},
        {"/music/", "/x/", "Confirmation"}, // No, the default
    };
    for (const auto &c : cases) {
        prompts.clear();
        auto *f = folderWindow(QString::fromUtf8(c.orig), QString::fromUtf8(c.repl));
        f->OKButton_Click();
        EXPECT_EQ(lastTitle(), QString::fromUtf8(c.title));
        EXPECT_TRUE(ui::isLoaded(f));
        // The replacement box keeps what was typed, even the three spaces.
        EXPECT_EQ(f->txtNewPath->text(), QString::fromUtf8(c.repl));
        EXPECT_EQ(prompts.asked().size(), 1);
    }
    EXPECT_EQ(folders(), songs);
    EXPECT_EQ(paths(), tracks);
}

TEST_F(ChangePathsTest, AFailedChangeRollsBackBothTables) {
    const QString songs = folders();
    // Updates to the play-list table are refused, so the change fails after the song folders could
    // already have been written; the unchanged folders show both tables were rolled back.
    refuse("tblPlayListDetail", "UPDATE");
    prompts.answer(ui::Answer::Yes);
    auto *f = folderWindow(QStringLiteral("/music/Old/"), QStringLiteral("/new/"));
    f->OKButton_Click();
    EXPECT_EQ(prompts.lastMessage(), Refused);
    EXPECT_EQ(lastTitle(), QStringLiteral("Orvalis"));
    EXPECT_EQ(prompts.lastAsked()->icon, ui::Icon::None);
    EXPECT_EQ(folders(), songs);
    EXPECT_TRUE(ui::isLoaded(f));
    // The busy pointer is restored even though the change failed.
    EXPECT_EQ(ui::mousePointer(), ui::MousePointer::Default);
}

TEST_F(ChangePathsTest, BrowseStartsInTheMusicFolderAndFillsItsRow) {
    // With no last folder set, the picker starts in the music folder and then records it as the
    // last folder.
    core::g().LastCopyFolder.clear();
    auto *f = folderWindow(QStringLiteral("typed"), QStringLiteral("typed too"));
    prompts.answerFolder(QStringLiteral("/media/disk/"));
    f->cmdBrowseNew_Click();
    const auto &asked = prompts.asked().last().folder;
    EXPECT_EQ(asked.prompt, QStringLiteral("Select a Folder"));
    EXPECT_EQ(asked.caption, QStringLiteral("Pick the new Folder"));
    // The start folder is compared without any trailing "/".
    EXPECT_EQ(asked.startFolder.chopped(asked.startFolder.endsWith(u'/') ? 1 : 0), core::StartFolders::music());
    EXPECT_EQ(core::g().LastCopyFolder, core::StartFolders::music());
    EXPECT_EQ(f->txtNewPath->text(), QStringLiteral("/media/disk/"));
    // nullopt answers the picker as cancelled, so the original box keeps "typed".
    prompts.answerFolder(std::nullopt);
    f->cmdBrowseOrig_Click();
    EXPECT_EQ(prompts.asked().last().folder.caption, QStringLiteral("Pick the original Folder"));
    EXPECT_EQ(f->txtOrigPath->text(), QStringLiteral("typed"));
}

TEST_F(ChangePathsTest, PlayListPathsAloneChangeFromThePlayListWindow) {
    const QString songs = folders();
    auto *f = ui::form<frmChangeFileNamePath>();
    f->txtOrig->setText(QStringLiteral(" /music/Old/"));
    // An empty replacement is refused, and the original box is then shown trimmed of its leading
    // space.
    f->txtNew->setText(QStringLiteral(""));
    f->cmdOK_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("Both the original text and the new replacement text must be specified."));
    EXPECT_EQ(lastTitle(), QStringLiteral("Text not specified"));
    EXPECT_EQ(f->txtOrig->text(), QStringLiteral("/music/Old/"));

    f->txtOrig->setText(QStringLiteral("/music/Gone/"));
    f->txtNew->setText(QStringLiteral("/x/"));
    f->cmdOK_Click();
    EXPECT_EQ(prompts.lastMessage(),
              QStringLiteral("The text you specified was not found in the FileName in any PlayList."));

    f->txtOrig->setText(QStringLiteral("/music/Old/ "));
    f->txtNew->setText(QStringLiteral("/new/"));
    prompts.answer(ui::Answer::Yes);
    f->cmdOK_Click();
    // The third box, after the two refusals; the texts appear with their spaces between double
    // spaces, and the count 2 covers only the tracks.
    EXPECT_EQ(
        prompts.asked()[2].text,
        QStringLiteral("The number of records that contain  /music/Old/   is: 2.  Are you sure you want to replace "
                       "this part of the FileName with  /new/  for every one of these records in all your "
                       "PlayLists?"));
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("Update completed."));
    EXPECT_EQ(paths(), QStringLiteral("/new/a.mp3|/new/x/new/y.mp3|/MUSIC/OLD/z.mp3"));
    // This window changes play-list paths alone; the song folders stay as they were.
    EXPECT_EQ(folders(), songs);
    EXPECT_FALSE(ui::isLoaded(f));
}

TEST_F(CleanupTest, TheMenusAndThePlayListWindowOpenTheCleanUpCommands) {
    open();
    QStringList shown;
    // Each window is recorded by object name and closed at once, so the order of openings can be
    // checked.
    ui::ScopedModalHook hook([&](QDialog *d) {
        shown << d->objectName();
        d->close();
    });
    w->mnuChangePaths->trigger();
    w->mnuReplace->trigger();
    songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::frmChangeFileNamePath));
    EXPECT_EQ(shown, QStringList({"frmChangeFilePath", "frmReplace", "frmChangeFileNamePath"}));
    w->OphanedPictures->trigger();
    EXPECT_EQ(prompts.lastMessage(), QStringLiteral("No pictures exist."));
    // Adds a song whose path and file do not exist, so the invalid-name filter has a record to
    // find.
    song(QStringLiteral("Gone"), QStringLiteral("A"));
    w->ShowAllMenu_Click();
    w->mnuFindInvalidFilenames->trigger();
    EXPECT_EQ(w->lblFilterMsg->text(), QStringLiteral("Records with invalid path/file names"));
}

// Escape must unload each window, so the second opening shows the same text, and for the replace
// window the same field, as the first did.
TEST_F(CleanupTest, EscapeUnloadsTheWindowSoTheNextOpeningStartsAfresh) {
    open();
    // Each window's text box, and for the replace window its field choice too.
    const struct {
        const char *window;
        std::function<void()> show;
        std::function<QLineEdit *(QDialog *)> box;
    } cases[] = {
        {"frmReplace", [&] { w->mnuReplace->trigger(); },
         [](QDialog *d) { return static_cast<frmReplace *>(d)->txtOrig; }},
        {"frmChangeFilePath", [&] { w->mnuChangePaths->trigger(); },
         [](QDialog *d) { return static_cast<frmChangeFilePath *>(d)->txtOrigPath; }},
        {"frmChangeFileNamePath",
         [] { songlist::OtherWindows::open(QString::fromLatin1(songlist::OtherWindows::frmChangeFileNamePath)); },
         [](QDialog *d) { return static_cast<frmChangeFileNamePath *>(d)->txtOrig; }},
        {"frmDatabaseLocation", [&] { w->DataBaseLocation_Click(); },
         [](QDialog *d) { return static_cast<core::frmDatabaseLocation *>(d)->txtPathName; }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.window);
        QStringList seen;
        ui::ScopedModalHook hook([&](QDialog *d) {
            // Any other dialog the opening brings up is ignored.
            if (d->objectName() != QLatin1String(c.window))
                return;
            QLineEdit *box = c.box(d);
            auto *replace = qobject_cast<frmReplace *>(d);
            // Records the box text and, for the replace window only, the chosen field, before both
            // are changed.
            seen << box->text() + u'|' + (replace ? replace->chosenField() : QString());
            box->setText(QStringLiteral("typed before Escape"));
            if (replace)
                replace->optSongName->setChecked(true);
            // Escape is pressed after new text and a different field were set, so a window that
            // only hid itself would show them on reopening.
            QTest::keyClick(box, Qt::Key_Escape);
        });
        c.show();
        EXPECT_FALSE(ui::isLoaded(QString::fromLatin1(c.window)));
        c.show();
        ASSERT_EQ(seen.size(), 2);
        // The second opening matches the first, so nothing typed before Escape survived.
        EXPECT_EQ(seen[1], seen[0]);
    }
}

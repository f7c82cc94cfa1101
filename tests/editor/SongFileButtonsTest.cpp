// The Rename, Move and Edit tags buttons: the file dialog's start folder, the rename prompt and
// its extension rule, the folder browser with the move warning, and the folder handed to the
// file manager.
#include "EditorFixture.h"

#include "core/StartFolders.h"
#include "core/frmMessage.h"
#include "editor/SongFileButtons.h"

using editor::NameEdit;
using editor::SongFileButtons;
namespace ui = platform::ui;
using Kind = ui::ScriptedPrompts::Asked::Kind;

namespace {

// The cases show the renaming rule: the current file's extension is added to the answer unless the
// answer already ends with it, compared without regard to case. So "new.MP3" against "song.mp3"
// stays as typed, while "song.wav" becomes "song.wav.mp3". "a.b" with "x.longext" shows the
// extension is whatever follows the last dot, whatever its length.
TEST(SongFileButtonsRules, TheRenamedFileKeepsTheCurrentExtension) {
    struct Case {
        const char *answer, *current, *result;
    };
    const Case cases[] = {
        {"new", "song.mp3", "new.mp3"},           {"new.MP3", "song.mp3", "new.MP3"},
        {"song.wav", "song.mp3", "song.wav.mp3"}, {"new", "song.flac", "new.flac"},
        {"new.flac", "song.FLAC", "new.flac"},    {"new", "mysong", "new"}, // no extension: nothing appended
        {"a.b", "x.longext", "a.b.longext"},
    };
    // Streaming the two inputs after the check makes a failing case name itself in the output.
    for (const Case &c : cases)
        EXPECT_EQ(SongFileButtons::renamedFileName(QString::fromLatin1(c.answer), QString::fromLatin1(c.current)),
                  QString::fromLatin1(c.result))
            << c.answer << " " << c.current;
}

// With a song that already has a file name, the Browse button asks for a new name instead of
// opening a file dialog.
TEST_F(EditorTest, RenameAsksForTheNewNameWithTheSongNameAsDefault) {
    edit(idOf(QStringLiteral("Full Song")));
    // The answer is queued before the click, since the click asks at once and takes the scripted
    // reply.
    prompts.answerInput(QStringLiteral("Better Name"));
    e->cmdBrowseFile_Click();
    const auto &asked = lastBox();
    EXPECT_EQ(asked.kind, Kind::Input);
    EXPECT_EQ(asked.inputRequest.prompt,
              QStringLiteral("Enter the new name for this file, then press the OK button.\r\n\r\nFile will not be "
                             "renamed until you Save this record.\r\n\r\nTo rename to the Song Name, just press OK."));
    EXPECT_EQ(asked.inputRequest.title, QStringLiteral("Rename existing file"));
    EXPECT_EQ(asked.inputRequest.defaultText, QStringLiteral("Full Song"));
    // "Better Name" takes ".mp3" from the current "full.mp3", by the rule tested above.
    EXPECT_EQ(e->txtFileName->text(), QStringLiteral("Better Name.mp3"));
    EXPECT_EQ(e->focusWidget(), e->txtFileName);
    EXPECT_TRUE(QFile::exists(music + QStringLiteral("full.mp3"))); // renamed only by a save

    // No answer, as from Cancel, leaves the box with the name from the first round.
    prompts.answerInput(std::nullopt);
    e->cmdBrowseFile_Click();
    EXPECT_EQ(e->txtFileName->text(), QStringLiteral("Better Name.mp3"));
}

// The cases cover three start folders. An existing folder is used as it stands. A folder that is
// not on disk falls back to DataFolder. An empty box falls back to the music start folder.
TEST_F(EditorTest, BrowseForAMusicFileStartsWhereTheFolderBoxSays) {
    auto &s = core::g();
    // DataFolder gets a trailing slash so the fallback case can be compared exactly with the
    // dialog's start folder.
    s.DataFolder = tmp.path() + QStringLiteral("/");
    struct Case {
        QString folder, start;
    };
    const Case cases[] = {
        {music, music}, {QStringLiteral("/no/such/"), s.DataFolder}, {QString(), core::StartFolders::music()}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        edit(0);
        NameEdit::setBoxText(e->txtPathName, c.folder);
        // The dialog is cancelled, so the folder box must still hold what was typed (checked
        // below).
        prompts.answerFile(std::nullopt);
        e->cmdBrowseFile_Click();
        const auto &asked = lastBox();
        ASSERT_EQ(asked.kind, Kind::OpenFile);
        EXPECT_EQ(asked.file.title, QStringLiteral("Select a music file"));
        EXPECT_EQ(asked.file.initialDir, c.start);
        EXPECT_EQ(asked.file.filter, SongFileButtons::musicFilter());
        EXPECT_EQ(asked.file.filterIndex, 1);
        EXPECT_TRUE(asked.file.fileMustExist);
        EXPECT_FALSE(asked.file.multiSelect);
        EXPECT_EQ(e->txtPathName->text(), c.folder);
        // Each round closes the editor, so edit(0) starts again from a new, empty record.
        closeEditor();
    }
    edit(0);
    // A picked file is split into folder and name: music + "full.mp3" gives the folder box music,
    // trailing slash included, and the name box "full.mp3".
    prompts.answerFile(music + QStringLiteral("full.mp3"));
    e->cmdBrowseFile_Click();
    EXPECT_EQ(e->txtPathName->text(), music);
    EXPECT_EQ(e->txtFileName->text(), QStringLiteral("full.mp3"));
    EXPECT_EQ(e->focusWidget(), e->txtFileName);

    // The name box is emptied so the button opens the file dialog again rather than the rename
    // prompt. Picking gone.mp3 then brings the warning, and the box stays empty.
    NameEdit::setBoxText(e->txtFileName, QString());
    prompts.answerFile(music + QStringLiteral("gone.mp3"));
    e->cmdBrowseFile_Click();
    EXPECT_EQ(lastBox().text,
              QStringLiteral("The file name you selected cannot be displayed in Orvalis, likely because "
                             "it contains invalid characters in the file name.\r\nRename this file on "
                             "your computer first."));
    EXPECT_EQ(lastBox().title, QStringLiteral("File name not changed"));
    EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
    EXPECT_EQ(e->txtFileName->text(), QString());
}

TEST_F(EditorTest, MovePicksAFolderFromTheLastOneAndWarnsForAnExistingSong) {
    auto &s = core::g();
    const QString other = music + QStringLiteral("other/");
    QDir().mkpath(other);
    // LastCopyFolder is cleared so the first case shows where it gets filled. A song with no
    // folder starts the browser in the music folder and stores that folder, even though the
    // browser is cancelled.
    s.LastCopyFolder.clear();
    edit(idOf(QStringLiteral("Plain Two"))); // no folder: the browser starts in the music folder
    prompts.answerFolder(std::nullopt);
    e->cmdBrowsePath_Click();
    EXPECT_EQ(s.LastCopyFolder, core::StartFolders::music());
    EXPECT_EQ(lastBox().folder.prompt, QStringLiteral("Select a Folder"));
    EXPECT_EQ(lastBox().folder.caption, QStringLiteral("Pick a folder to move this file into"));
    EXPECT_EQ(lastBox().folder.startFolder, core::StartFolders::music());
    closeEditor();

    // Cancel in the warning puts the stored folder back; OK keeps the choice.
    for (bool cancel : {true, false}) {
        SCOPED_TRACE(cancel);
        edit(idOf(QStringLiteral("Full Song")));
        prompts.answerFolder(other);
        int warnings = 0;
        // The hook is handed each window while it lives. Only frmMessage windows are counted and
        // answered, so the warning is closed by the test rather than waiting for a user.
        ui::ScopedModalHook hook([&](QWidget *wnd) {
            if (auto *m = qobject_cast<core::frmMessage *>(wnd)) {
                ++warnings;
                EXPECT_EQ(m->windowTitle(), QStringLiteral("Warning"));
                EXPECT_EQ(m->lblMessage->text(),
                          ui::displayText(QStringLiteral(
                              "Changing the Path name here will move this file to the specified Path/Folder on your "
                              "computer disk when you save this record.\r\n\r\nYou can change this behavior in the "
                              "Options menu.")));
                // The case decides which button closes the warning.
                cancel ? m->cmdCancel_Click() : m->cmdOK_Click();
            }
        });
        e->cmdBrowsePath_Click();
        // One move gives exactly one warning.
        EXPECT_EQ(warnings, 1);
        EXPECT_EQ(lastBox().folder.startFolder, music); // the song's own folder
        EXPECT_EQ(s.LastCopyFolder, music);             // the choice does not change it
        // Cancel restores the song's stored folder in the box, while OK leaves the picked one.
        EXPECT_EQ(e->txtPathName->text(), cancel ? music : other);
        closeEditor();
    }
}

// The button opens the song's folder as a local file URL.
TEST_F(EditorTest, EditTagsOpensTheSongsFolderInTheFileManager) {
    edit(idOf(QStringLiteral("Full Song")));
    e->cmdEditTags_Click();
    ASSERT_EQ(prompts.openedUrls.size(), 1);
    EXPECT_EQ(prompts.openedUrls[0], QUrl::fromLocalFile(music));
    closeEditor();
    edit(idOf(QStringLiteral("Plain One"))); // its folder is gone
    e->cmdEditTags_Click();
    // The count stays 1 because the list still holds the first song's URL. The missing folder
    // added nothing.
    EXPECT_EQ(prompts.openedUrls.size(), 1);
}

// Without a browser or a file manager on the desktop, a look-up and Edit tags did nothing on
// screen: the address or the folder is shown for copying instead.
TEST_F(EditorTest, AnAddressOrFolderTheDesktopCannotOpenIsShownForCopying) {
    edit(idOf(QStringLiteral("Full Song")));
    // With urlsOpen false, every open attempt fails, which leads each command to its copy message.
    prompts.urlsOpen = false;
    struct Case {
        std::function<void()> command;
        QString title, text;
    };
    // The look-up address carries the song's words in its query, with spaces written as '+'.
    const Case cases[] = {
        {[this] { e->cmdWebLookup_Click(); }, "Address not opened",
         "The address could not be opened: this desktop has no web browser or other program set up to open it. "
         "You can select it here and copy it.\r\n\r\n"
         "https://www.google.com/search?newwindow=1&q=The+Artist+Full+Song"},
        {[this] { e->cmdEditTags_Click(); }, "Folder not opened",
         "The folder could not be opened: this desktop has no file manager set up to open it. You can select its "
         "path here and copy it.\r\n\r\n" +
             music},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Clearing the prompts first makes the size check count only this command's message.
        prompts.clear();
        c.command();
        ASSERT_EQ(prompts.messageTexts().size(), 1);
        EXPECT_EQ(lastBox().text, c.text);
        EXPECT_EQ(lastBox().title, c.title);
        EXPECT_EQ(lastBox().icon, ui::Icon::Exclamation);
        // The text can be selected, so the address or folder can be copied from the box.
        EXPECT_TRUE(lastBox().message.selectableText);
    }
    closeEditor();
}

} // namespace
